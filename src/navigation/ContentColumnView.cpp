/*
 * Keeps the columns of the content area in step with the sidebar selection. Changes of the
 * selection or of the resorts run updateColumns(), which derives a layout, calls rebuild() only if
 * that differs from m_layout, and then pushes the current resort or icon category into the
 * columns. m_columns lists them left to right, and its order and types must match m_layout, since
 * updateColumns() casts by them. A second path carries the content-focus flag: a list asks for it,
 * and setContentFocused() spreads it to the other lists and to the window.
 */
#include "navigation/ContentColumnView.h"

#include "icons/IconCategoryGrid.h"
#include "navigation/CategoriesContentList.h"
#include "navigation/ContentListView.h"
#include "navigation/IconCategoriesContentList.h"
#include "navigation/POIFilterBar.h"
#include "navigation/ResortContentList.h"
#include "navigation/core/SelectionManager.h"
#include "store/FirestoreManager.h"

#include <QApplication>
#include <QSplitter>
#include <QVBoxLayout>

ContentColumnView::Layout ContentColumnView::layoutFor(const std::optional<SidebarItem> &sidebar,
                                                       bool resortFound)
{
    if (!sidebar)
        return Layout::None;
    switch (sidebar->type) {
    case SidebarItemType::resorts:
        // A resort entry can be selected before its record is loaded; the area then stays empty
        // until resortsChanged runs updateColumns() again.
        return resortFound ? Layout::Resort : Layout::None;
    case SidebarItemType::categories:
        return Layout::Categories;
    case SidebarItemType::icons:
        return Layout::Icons;
    default:
        return Layout::Spacer;
    }
}

int ContentColumnView::poiColumnMinimumWidth(int minColumnWidth)
{
    // The filter bar shows its search field, its label and the longest sort entry.
    const POIFilterBar probe(QString(), POISortMenuContext::category, POISortType::type);
    return std::max(minColumnWidth, probe.minimumSizeHint().width());
}

ContentColumnView::ContentColumnView(FirestoreManager &store, SelectionManager &selection,
                                     int minColumnWidth, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_selection(selection)
    , m_minColumnWidth(minColumnWidth)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    m_poiColumnMinimumWidth = poiColumnMinimumWidth(m_minColumnWidth);
    // Uses the width computed just above, so the order matters. With a minimum of 200, a
    // filter-bar column of 260 and handles of 5, the sum is 400 + 260 + 10 = 670.
    m_columnsMinimumWidth = 2 * m_minColumnWidth + m_poiColumnMinimumWidth + 2 * m_splitter->handleWidth();
    setMinimumWidth(m_columnsMinimumWidth);
    connect(&m_selection, &SelectionManager::selectionChanged, this, &ContentColumnView::updateColumns);
    connect(&m_store, &FirestoreManager::resortsChanged, this, &ContentColumnView::updateColumns);
    updateColumns();
}

void ContentColumnView::setContentFocused(bool focused)
{
    // Each activated row asks for the focus again; this check keeps such repeats from signalling
    // the window.
    if (m_contentFocused == focused)
        return;
    m_contentFocused = focused;
    // The list classes are told apart by cast. The icon grid and the spacer match none of them and
    // are passed over, so a new kind of list column needs its own branch here.
    for (QWidget *column : std::as_const(m_columns)) {
        if (auto *list = qobject_cast<ResortContentList *>(column))
            list->setContentFocused(focused);
        else if (auto *categories = qobject_cast<CategoriesContentList *>(column))
            categories->setContentFocused(focused);
        else if (auto *icons = qobject_cast<IconCategoriesContentList *>(column))
            icons->setContentFocused(focused);
    }
    Q_EMIT contentFocusedChanged(focused);
}

void ContentColumnView::updateColumns()
{
    const std::optional<SidebarItem> &sidebar = m_selection.sidebar();
    std::optional<Resort> resort;
    if (sidebar && sidebar->type == SidebarItemType::resorts)
        resort = m_store.findResort(sidebar->id);
    const Layout layout = layoutFor(sidebar, resort.has_value());
    // At construction m_layout is None, so an empty selection builds nothing and leaves m_columns
    // empty.
    if (layout != m_layout)
        rebuild(layout);
    // The resort columns stay, with their state, and show the resort now selected.
    if (layout == Layout::Resort) {
        // The static cast relies on rebuild() putting nothing but ResortContentList columns into
        // this layout. Columns just built receive the same resort once more.
        for (QWidget *column : std::as_const(m_columns))
            static_cast<ResortContentList *>(column)->setResort(*resort);
    }
    // The grid shows the icon category of the first column; under "Icons" that slot
    // holds nothing else.
    if (layout == Layout::Icons) {
        const SelectionManager::Slot &slot = m_selection.content()[0];
        // Position 1 is the grid because rebuild() adds the icon list first. An empty slot is
        // passed on as no category, which clears the earlier one.
        static_cast<IconCategoryGrid *>(m_columns.at(1))->setCategoryID(slot ? std::optional(slot->id) : std::nullopt);
    }
}

void ContentColumnView::rebuild(Layout layout)
{
    m_layout = layout;
    // The keyboard focus stays in the content area while its columns are replaced,
    // and moves on to the first new list.
    QWidget *focus = QApplication::focusWidget();
    // Covers the area itself and any widget nested in it. Focus held elsewhere, such as in the
    // sidebar, is left alone.
    const bool hadFocus = focus && (focus == this || isAncestorOf(focus));
    // Taking the focus in the next step triggers focusInEvent(); without this flag it would pass
    // the focus on to a list that is about to be deleted.
    m_rebuilding = true;
    if (hadFocus && focus != this)
        setFocus(Qt::OtherFocusReason);
    // Deletes the columns at once, which also takes them out of the splitter. The list is cleared
    // right after so that no dangling pointer stays in it.
    qDeleteAll(m_columns);
    m_columns.clear();

    // Generic because the signal is declared in each list class, so connect() needs the concrete
    // type. New lists start with the current flag, since setContentFocused() would return early
    // for an unchanged value.
    const auto wire = [this](auto *list) {
        list->setContentFocused(m_contentFocused);
        connect(list, &std::remove_pointer_t<decltype(list)>::contentFocusRequested, this,
                [this] { setContentFocused(true); });
    };
    switch (layout) {
    case Layout::None:
        break;
    case Layout::Resort: {
        // Both dereferences rest on updateColumns(): it passes Resort only when a sidebar entry is
        // set and findResort() has just found its record.
        const Resort resort = *m_store.findResort(m_selection.sidebar()->id);
        for (int depth = 0; depth < 3; ++depth) {
            auto *list = new ResortContentList(m_store, m_selection, resort, depth);
            wire(list);
            addColumn(list);
        }
        break;
    }
    case Layout::Categories:
        for (int depth = 0; depth < 2; ++depth) {
            auto *list = new CategoriesContentList(m_store, m_selection, depth);
            wire(list);
            addColumn(list);
        }
        break;
    case Layout::Icons: {
        auto *list = new IconCategoriesContentList(m_store, m_selection);
        wire(list);
        addColumn(list);
        auto *grid = new IconCategoryGrid(m_store);
        grid->setObjectName(QStringLiteral("iconCategoryGrid"));
        addColumn(grid);
        break;
    }
    case Layout::Spacer: {
        auto *spacer = new QWidget;
        spacer->setObjectName(QStringLiteral("contentSpacer"));
        addColumn(spacer);
        break;
    }
    }
    m_rebuilding = false;
    // Comes after the flag is cleared and the new columns exist. With no list to take it, as under
    // None or Spacer, the focus stays on the area itself.
    if (hadFocus)
        focusFirstList();
}

void ContentColumnView::focusFirstList()
{
    for (QWidget *column : std::as_const(m_columns)) {
        // The search covers all descendants, because the list is a child of the column and not the
        // column itself.
        if (auto *list = column->findChild<ContentListView *>()) {
            list->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void ContentColumnView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The area itself takes no keys: its first list does.
    if (!m_rebuilding)
        focusFirstList();
}

void ContentColumnView::addColumn(QWidget *column)
{
    // Looks for the filter bar among the column's children, so the column must be fully built
    // before it is passed in.
    const bool searches = column->findChild<POIFilterBar *>() != nullptr;
    // A column that needs more (the icon grid's bars) keeps its own minimum.
    column->setMinimumWidth(std::max(searches ? m_poiColumnMinimumWidth : m_minColumnWidth, column->minimumWidth()));
    // The splitter becomes the parent, which is why rebuild() creates columns without one. The
    // equal stretch factors share out extra width evenly.
    m_splitter->addWidget(column);
    m_splitter->setStretchFactor(m_splitter->count() - 1, 1);
    m_columns.append(column);
}
