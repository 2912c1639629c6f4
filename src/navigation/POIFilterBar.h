#pragma once

#include "navigation/POISortMenu.h"

#include <QWidget>

class QLabel;
class SearchField;

// The bar above a list of points of interest: the search field on the left, the
// sort menu on the right. It filters nothing itself: the list owns the search
// text and the sort choice, and the bar reports what the user types and chooses.
class POIFilterBar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(POIFilterBar)

public:
    POIFilterBar(const QString &searchText, POISortMenuContext context, POISortType sortType,
                 QWidget *parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString &searchText);
    POISortMenuContext context() const { return m_sortMenu->context(); }
    void setContext(POISortMenuContext context) { m_sortMenu->setContext(context); }
    POISortType sortType() const { return m_sortMenu->sortType(); }
    void setSortType(POISortType sortType) { m_sortMenu->setSortType(sortType); }

    SearchField *searchField() const { return m_searchField; }
    POISortMenu *sortMenu() const { return m_sortMenu; }

Q_SIGNALS:
    void searchTextChanged(const QString &searchText);
    void sortTypeChanged(POISortType sortType);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SearchField *m_searchField = nullptr;
    QLabel *m_sortLabel = nullptr;
    POISortMenu *m_sortMenu = nullptr;
};
