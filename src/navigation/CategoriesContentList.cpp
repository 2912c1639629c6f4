/*
 * Shows one Categories column: it turns the store's records and the window's selection into list
 * contents and hands them to a child ContentListView. Store deliveries, selection changes and the
 * filter bar's edits all end in refresh(), which reads the current state afresh, so the handlers
 * only record what changed before calling it. Only depth 1 has a filter bar and depends on the
 * selected category; depth 0 reacts to the store alone.
 */
#include "navigation/CategoriesContentList.h"

#include "navigation/ContentListView.h"
#include "navigation/POIFilterBar.h"
#include "navigation/core/CategoriesColumnRows.h"
#include "navigation/core/ResortColumnState.h"
#include "navigation/core/SelectionManager.h"
#include "store/FirestoreManager.h"

#include <QVBoxLayout>

CategoriesContentList::CategoriesContentList(FirestoreManager &store, SelectionManager &selection,
                                             int depth, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_selection(selection)
    , m_depth(depth)
    , m_primaryID(selection.primaryContent() ? selection.primaryContent()->id : QString())
    , m_list(new ContentListView(selection, depth, this))
{
    setObjectName(QStringLiteral("categoriesColumn%1").arg(depth));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (depth == 1) {
        m_poiFilterBar = new POIFilterBar(m_searchText, POISortMenuContext::category, m_poiSortType, this);
        layout->addWidget(m_poiFilterBar);
        connect(m_poiFilterBar, &POIFilterBar::searchTextChanged, this, [this](const QString &text) {
            m_searchText = text;
            refresh();
        });
        connect(m_poiFilterBar, &POIFilterBar::sortTypeChanged, this, [this](POISortType sortType) {
            m_poiSortType = sortType;
            refresh();
        });
    }
    layout->addWidget(m_list, 1);

    connect(m_list, &ContentListView::contentFocusRequested, this,
            &CategoriesContentList::contentFocusRequested);
    // m_primaryID was seeded from the selection at construction, so the first signal touches the
    // filter bar only if the deepest selection has really moved since then.
    connect(&m_selection, &SelectionManager::selectionChanged, this,
            &CategoriesContentList::selectionChanged);
    // A delivery of single records updates the rows that show them.
    connect(&m_store, &FirestoreManager::poisChanged, this, &CategoriesContentList::poisChanged);
    // Runs last because it fills m_list and records m_category, which later selection changes are
    // compared with.
    refresh();
}

void CategoriesContentList::setContentFocused(bool focused)
{
    m_list->setContentFocused(focused);
}

void CategoriesContentList::selectionChanged()
{
    // Only a whole change counts: not a sidebar entry whose records are still to come.
    if (m_selection.isBetweenSteps())
        return;
    // The filter bar follows the kind of the deepest selection once it changes.
    const QString id = m_selection.primaryContent() ? m_selection.primaryContent()->id : QString();
    if (id != m_primaryID) {
        m_primaryID = id;
        // The previous visibility is an input, so this must run once per change of id; the
        // comparison above keeps repeated signals from feeding the result back in.
        m_showFilterBar = categoriesFilterBarAfter(m_store.itemKind(id), m_showFilterBar);
        if (m_poiFilterBar)
            m_poiFilterBar->setVisible(m_showFilterBar);
    }
    // Selecting a point of interest in slot 1 leaves slot 0 as it was, so the rows stay. Depth 0
    // counts over all records and never needs a refresh here.
    if (m_depth == 1 && m_selection.content()[0] != m_category)
        refresh();
}

void CategoriesContentList::poisChanged()
{
    const ArrayChange &change = m_store.lastPOIChange();
    if (change.whole) {
        refresh();
        return;
    }
    refresh(Update::Rows);
}

void CategoriesContentList::refresh(Update update)
{
    m_category = m_selection.content()[0];
    // Depth 1 goes through m_poiColumn, which also takes the store's generation number; depth 0
    // goes straight to the row function.
    ContentListContents contents =
        m_depth == 1 ? m_poiColumn.contents(m_store.pois(), m_store.poiGeneration(), m_selection.content(), m_searchText,
                                           m_poiSortType)
                     : CategoriesColumnRows::column(m_store.pois(), m_depth, m_selection.content(), m_searchText,
                                                      m_poiSortType);
    if (update == Update::Rows)
        m_list->contentModel()->updateContents(std::move(contents));
    else
        m_list->setContents(std::move(contents));
}
