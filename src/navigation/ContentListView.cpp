/*
 * Paints a column's headers and rows and turns clicks and keys into selections. The view's own
 * selection is switched off: activateRow() sends the record to the shared SelectionManager, whose
 * signal then repaints the rows. As that selection runs later, the view remembers the row just
 * chosen, and currentRow() reports it meanwhile so that fast key presses build on each other.
 */
#include "navigation/ContentListView.h"

#include "navigation/ContentSectionHeader.h"
#include "navigation/core/ListKeyboard.h"
#include "navigation/core/SelectionManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ContentListDelegate::ContentListDelegate(const SelectionManager &selection, QObject *parent)
    : ContentRowDelegate(selection, ContentRow::Kind::Content, parent)
{
}

void ContentListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const auto kind = index.data(ContentListModel::RowKindRole).value<ContentListModel::RowKind>();
    if (kind == ContentListModel::RowKind::Header) {
        ContentSectionHeader::paint(painter, option.rect, index.data(Qt::DisplayRole).toString(),
                                    index.data(ContentListModel::HeaderSelectedRole).toBool(),
                                    option.palette, option.font);
        return;
    }
    ContentRowDelegate::paint(painter, option, index);
    // Rows are separated by a hairline over the top edge of each row, filled as one
    // band of a device pixel (a stroked hairline is blended pixel by pixel, which
    // costs far more when many rows repaint).
    QColor divider = option.palette.color(QPalette::WindowText);
    divider.setAlphaF(0.1f);
    // One device pixel in logical units: 0.5 at a ratio of 2. A row 200 wide then gets a band
    // 199.5 wide, and at a ratio of 1 the full 200.
    const qreal pixel = 1.0 / painter->device()->devicePixelRatioF();
    painter->fillRect(QRectF(option.rect.left(), option.rect.top(), option.rect.width() - 1 + pixel, pixel), divider);
}

QSize ContentListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto kind = index.data(ContentListModel::RowKindRole).value<ContentListModel::RowKind>();
    // Before layout the option may have no width yet, so 200 stands in; the height comes from the
    // font.
    if (kind == ContentListModel::RowKind::Header)
        return {option.rect.width() > 0 ? option.rect.width() : 200,
                ContentSectionHeader::headerHeight(option.font)};
    return ContentRowDelegate::sizeHint(option, index);
}

ContentListView::ContentListView(SelectionManager &selection, int depth, QWidget *parent)
    : FocusFrameListView(parent)
    , m_selection(selection)
    , m_depth(depth)
    , m_model(new ContentListModel(this))
    , m_delegate(new ContentListDelegate(selection, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows span the whole width, also after the column is resized.
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(true);
    // Rows redraw their selection colours whenever the selection changes.
    connect(&m_selection, &SelectionManager::selectionChanged, viewport(),
            qOverload<>(&QWidget::update));
}

void ContentListView::setContents(ContentListContents contents)
{
    m_model->setContents(std::move(contents));
}

void ContentListView::setContentFocused(bool focused)
{
    // The flag is kept in the delegate alone, so it is compared and set there, and an unchanged
    // value costs no repaint.
    if (m_delegate->contentFocused() == focused)
        return;
    m_delegate->setContentFocused(focused);
    viewport()->update();
}

QList<int> ContentListView::selectableRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto [section, position] = m_model->location(row);
        // The header is dereferenced only for position -1, which the model creates only for
        // sections that have one.
        if (position >= 0 || m_model->contents().sections.at(section).header->item)
            rows.append(row);
    }
    return rows;
}

int ContentListView::currentRow() const
{
    // The shared selection is still the old one here. Without this, a second Down pressed quickly
    // would start from the old row and land on the same target again.
    if (m_pendingSelections > 0)
        return m_pendingRow;
    const SelectionManager::Content &content = m_selection.content();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto [section, position] = m_model->location(row);
        const ContentListSection &entry = m_model->contents().sections.at(section);
        int depth = m_depth;
        const ItemRepresentable *item = nullptr;
        if (position >= 0) {
            const ContentListRow *shown = m_model->row(row);
            // A row is matched at its own depth, a header at the column's. A depth outside the
            // selection's slots matches nothing, and of several matching rows the first one wins.
            depth = shown->index;
            item = &shown->item;
        } else if (entry.header->item) {
            item = &*entry.header->item;
        }
        if (item && depth >= 0 && depth < SelectionManager::depthCount && content[depth]
            && SelectionManager::hasSameID(*content[depth], *item))
            return row;
    }
    return -1;
}

void ContentListView::activateRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const auto [section, position] = m_model->location(row);
    const ContentListSection &entry = m_model->contents().sections.at(section);
    if (position < 0) {
        // A header without a record is only a label: no selection and no request for focus.
        if (!entry.header->item)
            return;
        m_selection.select(*entry.header->item, m_depth);
    } else {
        const ContentListRow *content = m_model->row(row);
        m_selection.select(content->item, content->index);
    }
    // Until the selection posted above has run, this row is the current one for the
    // keys; the marker is posted after it, so it runs right after it.
    m_pendingRow = row;
    // Counts activations still waiting. After two quick ones it is 2; the first marker lowers it
    // to 1 and keeps the second row, and the second marker reaches 0 and clears it. A plain reset
    // would drop the newer row too early.
    ++m_pendingSelections;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (--m_pendingSelections == 0)
                m_pendingRow = -1;
        },
        Qt::QueuedConnection);
    Q_EMIT contentFocusRequested();
}

void ContentListView::mousePressEvent(QMouseEvent *event)
{
    // Remembers where a left press began. Pressing another button sets -1 and so cancels a click
    // in progress.
    m_pressedRow = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
    QListView::mousePressEvent(event);
}

void ContentListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int row = indexAt(event->position().toPoint()).row();
    // Counts as a click only if press and release hit the same row, so dragging to another row
    // selects nothing. Empty space gives -1 and is ruled out first.
    if (row >= 0 && row == m_pressedRow)
        activateRow(row);
    m_pressedRow = -1;
}

void ContentListView::keyPressEvent(QKeyEvent *event)
{
    if (!ListKeyboard::movesSelection(event)) {
        // Left and Right go on as if the list did not handle them.
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            // An ignored key event travels on to the parent widget, whereas the base class might
            // use it to move its own current index.
            event->ignore();
            return;
        }
        QListView::keyPressEvent(event);
        return;
    }
    // Accepted even if no row can be reached, so a movement key at the end of the list does not
    // wander off to the parent.
    event->accept();
    // Paging keeps one row of overlap: a viewport ten rows high moves by 9. One lower than two
    // rows still moves by 1, never by 0 or backwards.
    const int pageStep = std::max(1, viewport()->height() / ContentRow::rowHeight - 1);
    // Only selectable rows are offered, so the keys step over plain headers. currentRow() may be
    // -1 here, when nothing in this column is selected.
    const int row = ListKeyboard::target(event->key(), selectableRows(), currentRow(), pageStep);
    if (row < 0)
        return;
    scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
    activateRow(row);
}
