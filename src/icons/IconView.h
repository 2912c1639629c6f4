#pragma once

#include "icons/IconTile.h"

#include <QWidget>

// An icon on its coloured tile (see IconTile). The view's size is that of the tile,
// 1.125 x the image side. Decorative: it has no accessible name of its own.
class IconView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconView)
public:
    explicit IconView(QWidget *parent = nullptr);
    IconView(const QString &icon, const QColor &background, qreal size, bool selected, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    QColor background() const { return m_background; }
    void setBackground(const QColor &background);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The icon background environment of the place where the view is shown.
    IconTile::Background iconBackground() const { return m_environment; }
    void setIconBackground(const IconTile::Background &environment);

    // The colour the tile shows now.
    QColor tileColor() const { return m_environment.tileColor(m_background); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_background;
    qreal m_size = 64;
    bool m_selected = false;
    IconTile::Background m_environment;
};
