/*
 * Shows icons as a wrapping grid of tiles with an optional mark that fades in and out over all of
 * them. The model supplies the names, the delegate paints each cell, and the view turns clicks and
 * context-menu requests into icon names. The mark's icon and opacity live in the delegate, which
 * does not repaint by itself, so the view changes them and then updates its viewport. One
 * animation at most drives the opacity, and a new request stops the one before it.
 */
#include "icons/IconTileListView.h"

#include "icons/IconGridView.h"
#include "icons/IconSearch.h"
#include "icons/IconTile.h"
#include "style/VisualStyle.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

IconCellDelegate::IconCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRectF IconCellDelegate::tileRect(const QRect &cell)
{
    return IconTile::tileRect(QRectF(cell), iconSize);
}

QRectF IconCellDelegate::badgePlateRect(const QRect &cell)
{
    const QPointF corner = tileRect(cell).topLeft() + QPointF(badgeOffset, badgeOffset);
    // For a cell at (0, 0) the tile starts at 8, the frame at about -3.6, and the plate runs from
    // about 0.9 to 23.8. The inset thus brings the plate back inside the cell although the frame
    // reaches past it.
    return QRectF(corner, QSizeF(badgeFrame, badgeFrame)).adjusted(badgeInset, badgeInset, -badgeInset, -badgeInset);
}

void IconCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString icon = index.data(IconListModel::IconNameRole).toString();
    IconTile::paint(painter, QRectF(option.rect), icon, VisualStyle::interfaceColor(), iconSize, false);
    if (m_badgeIcon.isEmpty())
        return;

    // The mark's plate: a circle of the window colour, slightly translucent, like a
    // material behind the mark; the mark in the secondary style over it.
    if (m_badgeOpacity <= 0)
        return;
    const QRectF plate = badgePlateRect(option.rect);
    const qreal opacity = painter->opacity();
    // Set before save(), so restore() leaves it in force and the glyph fades together with the
    // plate. Multiplying keeps any opacity the painter already had, which the last line puts back.
    painter->setOpacity(opacity * m_badgeOpacity);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor material = option.palette.color(QPalette::Window);
    material.setAlphaF(0.92f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(material);
    painter->drawEllipse(plate);
    painter->restore();
    const QRectF glyph(plate.center() - QPointF(badgeGlyph / 2, badgeGlyph / 2), QSizeF(badgeGlyph, badgeGlyph));
    IconTile::paintGlyph(painter, glyph, m_badgeIcon, VisualStyle::secondaryColor());
    painter->setOpacity(opacity);
}

QSize IconCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {cellSide, cellSide};
}

IconTileListView::IconTileListView(QWidget *parent)
    : QListView(parent)
    , m_model(new IconListModel(this))
    , m_delegate(new IconCellDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    // Equal to the delegate's size hint, so the tile's centre is also the centre of its grid cell.
    setGridSize(QSize(IconCellDelegate::cellSide, IconCellDelegate::cellSide));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicking a tile leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling is per pixel, so this step is 22 pixels, a quarter of a row.
    verticalScrollBar()->setSingleStep(IconCellDelegate::cellSide / 4);
    setViewportMargins(padding, padding, padding, padding);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        Q_EMIT iconClicked(index.data(IconListModel::IconNameRole).toString());
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = indexAt(pos);
        // The position is in viewport coordinates, which the margins shift from the view's own, so
        // the viewport must do the mapping. A request between or below the items opens no menu.
        if (index.isValid())
            showIconMenu(index.data(IconListModel::IconNameRole).toString(), viewport()->mapToGlobal(pos));
    });
}

void IconTileListView::setIcons(const QStringList &icons)
{
    m_model->setIcons(icons);
}

const QStringList &IconTileListView::icons() const
{
    return m_model->icons();
}

QPoint IconTileListView::cellCenter(int row) const
{
    return visualRect(m_model->index(row)).center();
}

void IconTileListView::showIconMenu(const QString &icon, const QPoint &globalPos)
{
    // popup() returns at once, so the menu has to outlive this call; it deletes itself on closing.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Copy Name"), this, [icon] { IconSearch::copyIconName(icon); });
    menu->popup(globalPos);
}

void IconTileListView::setBadgeShown(const QString &icon, bool shown)
{
    // Stopping a fade before its end does not emit finished(), so an interrupted fade-out cannot
    // later clear the icon set below.
    if (m_badgeFade)
        m_badgeFade->stop();
    const qreal target = shown ? 1.0 : 0.0;
    if (shown) {
        // A fresh mark starts from transparent. One still fading out keeps its opacity, so a
        // reversal at 0.4 runs from 0.4 to 1 without a jump.
        if (m_delegate->badgeIcon().isEmpty())
            m_delegate->setBadgeOpacity(0.0);
        m_delegate->setBadgeIcon(icon);
    }
    // With no mark to fade, or nobody to see it, the end state is applied directly.
    if (m_delegate->badgeIcon().isEmpty() || !isVisible()) {
        m_delegate->setBadgeOpacity(target);
        if (!shown)
            m_delegate->setBadgeIcon(QString());
        viewport()->update();
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(m_delegate->badgeOpacity());
    fade->setEndValue(target);
    fade->setDuration(badgeFadeMilliseconds);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_delegate->setBadgeOpacity(value.toReal());
        viewport()->update();
    });
    connect(fade, &QVariantAnimation::finished, this, [this, shown] {
        // The icon is kept until the fade-out ends, because the delegate paints no mark without
        // one.
        if (!shown)
            m_delegate->setBadgeIcon(QString());
        viewport()->update();
    });
    // The animation deletes itself when stopped, and the guarded pointer then becomes null, so the
    // next call does not touch a dead object.
    m_badgeFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
