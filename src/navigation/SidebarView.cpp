/*
 * Lists section headings and entries from a SidebarModel and turns clicks and movement keys into a
 * selection. Both ways end in activate, which hands the entry to the SelectionManager; that
 * applies it later from the event loop. Until then m_pendingRow stands in for the current row, so
 * quick key presses step on from the latest choice. Each selectionChanged repaints the rows, since
 * the view keeps no selection of its own.
 */
#include "navigation/SidebarView.h"

#include "navigation/ContentRowDelegate.h"
#include "navigation/core/ListKeyboard.h"
#include "navigation/core/SelectionManager.h"
#include "navigation/core/SidebarModel.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int headerHeight = 28;

// Paints section headings and entry rows of the sidebar.
class SidebarDelegate : public ContentRowDelegate
{
public:
    SidebarDelegate(const SelectionManager &selection, QObject *parent)
        : ContentRowDelegate(selection, ContentRow::Kind::Sidebar, parent)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!index.data(SidebarModel::IsHeaderRole).toBool()) {
            ContentRowDelegate::paint(painter, option, index);
            return;
        }
        // The painter is shared by the rows, so font and pen are put back afterwards.
        painter->save();
        QFont font = option.font;
        font.setBold(true);
        // A 10 point list font gives an 8.5 point heading.
        font.setPointSizeF(option.font.pointSizeF() * 0.85);
        painter->setFont(font);
        QColor color = option.palette.color(QPalette::Text);
        color.setAlphaF(0.55f);
        painter->setPen(color);
        // Shown verbatim, 8 points from either side.
        painter->drawText(option.rect.adjusted(8, 0, -8, -2), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(SidebarModel::IsHeaderRole).toBool())
            return {option.rect.width(), headerHeight};
        return ContentRowDelegate::sizeHint(option, index);
    }
};

} // namespace

SidebarView::SidebarView(const FirestoreManager &store, SelectionManager &selection, QWidget *parent)
    : FocusFrameListView(parent)
    , m_selection(selection)
    , m_model(new SidebarModel(store, this))
{
    setObjectName(QStringLiteral("SidebarView"));
    setModel(m_model);
    setItemDelegate(new SidebarDelegate(selection, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Headings have a height of their own, so the view must ask for the size of each row.
    setUniformItemSizes(false);
    setMinimumWidth(minimumColumnWidth);
    setFrameShape(QFrame::NoFrame);
    // Rows take the column's width and cut their texts: never a horizontal scroll bar,
    // also once a long list brings its vertical one.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);

    connect(this, &QListView::clicked, this, &SidebarView::activate);
    connect(&m_selection, &SelectionManager::selectionChanged, viewport(), qOverload<>(&QWidget::update));
}

SidebarView::~SidebarView() = default;

void SidebarView::activate(const QModelIndex &index)
{
    if (!index.isValid() || index.data(SidebarModel::IsHeaderRole).toBool())
        return;
    m_selection.select(index.data(SidebarModel::SidebarItemRole).value<SidebarItem>());
    // Until the selection posted above has run, this entry is the current one for
    // the keys; the marker runs right after it.
    m_pendingRow = index.row();
    // One count per queued marker: choosing rows 4 and 5 before the event loop runs makes it 2,
    // the first marker lowers it to 1 and keeps row 5, the second reaches 0 and clears the row.
    ++m_pendingSelections;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (--m_pendingSelections == 0)
                m_pendingRow = -1;
        },
        Qt::QueuedConnection);
}

int SidebarView::currentRow() const
{
    if (m_pendingSelections > 0)
        return m_pendingRow;
    if (!m_selection.sidebar())
        return -1;
    return m_model->rowOf(m_selection.sidebar()->id);
}

void SidebarView::keyPressEvent(QKeyEvent *event)
{
    if (!ListKeyboard::movesSelection(event)) {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            // Left unhandled, so that the parent widget gets the sideways keys instead of the
            // list's own cursor movement.
            event->ignore();
            return;
        }
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
    // Headings are left out, so the keys step over them.
    QList<int> entries;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->rowAt(row).isHeader)
            entries.append(row);
    }
    // A page is one row less than fits, and at least 1: room for 10 entry rows gives 9, room for
    // one gives 1.
    const int pageStep = std::max(1, viewport()->height() / ContentRow::rowHeight - 1);
    const int row = ListKeyboard::target(event->key(), entries, currentRow(), pageStep);
    // There is nothing to move to; the key stays accepted and goes no further.
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    activate(index);
}
