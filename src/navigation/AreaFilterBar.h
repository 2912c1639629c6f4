#pragma once

#include "navigation/core/AreaFilterType.h"

#include <QWidget>

class QButtonGroup;

// The segmented control "Filter content by" with which a location's column
// switches between its areas and its point-of-interest categories. The list owns
// the choice; the bar shows it and reports every choice the user makes.
class AreaFilterBar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AreaFilterBar)

public:
    explicit AreaFilterBar(AreaFilterType filterType = AreaFilterType::areas,
                           QWidget *parent = nullptr);

    AreaFilterType filterType() const { return m_filterType; }
    void setFilterType(AreaFilterType filterType);

Q_SIGNALS:
    void filterTypeChanged(AreaFilterType filterType);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QButtonGroup *m_group = nullptr;
    AreaFilterType m_filterType;
};
