#pragma once

#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

class IconListModel;

// Paints one icon cell of the icon-category grid: the icon's tile on the interface
// colour, with an optional mark ("Icon/CircleRemove", "Icon/CircleAdd") on a round
// plate over its top-leading corner. Tiles and marks come from the tile cache, so
// repainting renders no artwork again.
class IconCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconCellDelegate)
public:
    explicit IconCellDelegate(QObject *parent = nullptr);

    // The mark laid over each tile; empty for none.
    QString badgeIcon() const { return m_badgeIcon; }
    void setBadgeIcon(const QString &icon) { m_badgeIcon = icon; }
    // The mark's opacity, 0 to 1 (it fades in and out).
    qreal badgeOpacity() const { return m_badgeOpacity; }
    void setBadgeOpacity(qreal opacity) { m_badgeOpacity = opacity; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Geometry, in points: a 64-point image on a 72-point tile, columns 72 wide with
    // 16 between them and between rows. The mark's 32-point frame sits 128/11
    // points up and left of the tile's corner; its plate is a circle inset 32/7.
    static constexpr qreal iconSize = 64;
    static constexpr int tileSide = 72;
    static constexpr int spacing = 16;
    static constexpr int cellSide = tileSide + spacing;
    static constexpr qreal badgeFrame = 32;
    static constexpr qreal badgeOffset = -128.0 / 11.0;
    static constexpr qreal badgeInset = 32.0 / 7.0;
    static constexpr qreal badgeGlyph = 20;

    // The tile of a cell, and the mark's plate, for a cell rectangle.
    static QRectF tileRect(const QRect &cell);
    static QRectF badgePlateRect(const QRect &cell);

private:
    QString m_badgeIcon;
    qreal m_badgeOpacity = 1.0;
};

// A scrolling grid of icon tiles over an IconListModel: as many 72-point columns as
// fit, 16 points apart, filled from the leading edge. Only visible cells are
// painted. A click on a tile reports its icon; its context menu offers
// "Copy Name".
class IconTileListView : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconTileListView)
public:
    explicit IconTileListView(QWidget *parent = nullptr);

    IconListModel *iconModel() const { return m_model; }
    IconCellDelegate *cellDelegate() const { return m_delegate; }
    void setIcons(const QStringList &icons);
    const QStringList &icons() const;

    // The centre of an icon's tile, in viewport coordinates.
    QPoint cellCenter(int row) const;
    // Opens the context menu of a tile ("Copy Name") at a global position.
    void showIconMenu(const QString &icon, const QPoint &globalPos);
    // Shows (or hides) the mark over every tile, fading it in (or out).
    void setBadgeShown(const QString &icon, bool shown);

    static constexpr int badgeFadeMilliseconds = 150;

    // Padding around the cells: with the cells' own margins, the standard 16 points.
    static constexpr int padding = 8;

Q_SIGNALS:
    void iconClicked(const QString &icon);

private:
    IconListModel *m_model;
    IconCellDelegate *m_delegate;
    QPointer<QVariantAnimation> m_badgeFade;
};
