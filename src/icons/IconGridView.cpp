/*
 * Shows icon names as a grid of tiles that takes its full height instead of scrolling. The model
 * holds the names, the delegate paints each one through IconTile, and the view turns clicks and
 * context-menu requests on a cell into signals that carry the name. Tile colour and selected icon
 * live in the delegate and are the same for the whole grid, so changing them leaves the model
 * untouched.
 */
#include "icons/IconGridView.h"

#include "icons/IconSearch.h"

#include <QPainter>

IconListModel::IconListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void IconListModel::setIcons(const QStringList &icons)
{
    // An equal list skips the reset, which would make attached views discard their layout and
    // state.
    if (icons == m_icons)
        return;
    beginResetModel();
    m_icons = icons;
    endResetModel();
}

int IconListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is an icon, and icons have no children.
    return parent.isValid() ? 0 : int(m_icons.size());
}

QVariant IconListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is out of range, has a parent or belongs to another model, so at()
    // below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &icon = m_icons.at(index.row());
    switch (role) {
    case IconNameRole:
        return icon;
    case Qt::ToolTipRole:
        return IconSearch::shortIconName(icon);
    case Qt::AccessibleTextRole:
        return tr("Icon");
    case Qt::AccessibleDescriptionRole:
        return icon;
    default:
        return {};
    }
}

IconTileDelegate::IconTileDelegate(qreal iconSize, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_iconSize(iconSize)
{
}

void IconTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QString icon = index.data(IconListModel::IconNameRole).toString();
    if (icon.isEmpty())
        icon = index.data(Qt::DisplayRole).toString();
    const QColor fill = m_tileColor.isValid() ? m_tileColor : IconTile::Background().resolvedIconBackgroundColor();
    // Without the empty check, a row with no name would be drawn as selected whenever no icon is
    // selected.
    IconTile::paint(painter, QRectF(option.rect), icon, fill, m_iconSize, !icon.isEmpty() && icon == m_selectedIcon);
}

QSize IconTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Rounded up to whole pixels in the same way as cellSide(), so that the tile fits its grid
    // cell.
    const int side = qCeil(IconTile::tileSide(m_iconSize));
    return {side, side};
}

IconGridView::IconGridView(int columnCount, qreal iconSize, QWidget *parent)
    : QListView(parent)
    , m_columnCount(columnCount)
    , m_model(new IconListModel(this))
    , m_delegate(new IconTileDelegate(iconSize, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Fixed);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    const int grid = cellSide() + spacing;
    setGridSize(QSize(grid, grid));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The list wraps an item that would touch its right edge: one pixel of slack.
    setFixedWidth(gridWidth() + 1);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        Q_EMIT iconClicked(index.data(IconListModel::IconNameRole).toString());
    });
    // For a scroll area this position is in viewport coordinates, which is what indexAt() expects
    // and why the viewport maps it to the screen.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = indexAt(pos);
        if (index.isValid())
            Q_EMIT iconContextMenuRequested(index.data(IconListModel::IconNameRole).toString(),
                                            viewport()->mapToGlobal(pos));
    });
}

int IconGridView::cellSide() const
{
    return qCeil(IconTile::tileSide(m_delegate->iconSize()));
}

int IconGridView::gridWidth() const
{
    return gridWidthFor(m_columnCount, m_delegate->iconSize());
}

int IconGridView::gridWidthFor(int columnCount, qreal iconSize)
{
    return columnCount * (qCeil(IconTile::tileSide(iconSize)) + spacing);
}

void IconGridView::setIcons(const QStringList &icons)
{
    // The model must change first, because the height is computed from its icon count.
    m_model->setIcons(icons);
    updateHeight();
}

QPoint IconGridView::cellCenter(int row) const
{
    return visualRect(m_model->index(row)).center();
}

QSize IconGridView::sizeHint() const
{
    // Division rounded up: 15 icons in 7 columns give (15 + 6) / 7 = 3 rows, and no icons give 0
    // rows and no height. The column count must not be 0.
    const int rows = int((m_model->icons().size() + m_columnCount - 1) / m_columnCount);
    return {gridWidth(), rows * (cellSide() + spacing)};
}

void IconGridView::updateHeight()
{
    setFixedHeight(sizeHint().height());
}
