#include "navigation/ResortContentList.h"

#include "icons/ContentUnavailableLabel.h"
#include "navigation/AreaFilterBar.h"
#include "navigation/ContentListView.h"
#include "navigation/POIFilterBar.h"
#include "navigation/core/SelectionManager.h"
#include "store/FirestoreManager.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

QString primaryID(const SelectionManager &selection)
{
    return selection.primaryContent() ? selection.primaryContent()->id : QString();
}

} // namespace

ResortContentList::ResortContentList(FirestoreManager &store, SelectionManager &selection,
                                     const Resort &resort, int depth, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_selection(selection)
    , m_resort(resort)
    , m_depth(depth)
    , m_primaryID(primaryID(selection))
    , m_list(new ContentListView(selection, depth, this))
{
    setObjectName(QStringLiteral("resortColumn%1").arg(depth));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (depth == 1) {
        m_areaFilterBar = new AreaFilterBar(m_state.areaFilterType, this);
        layout->addWidget(m_areaFilterBar);
        connect(m_areaFilterBar, &AreaFilterBar::filterTypeChanged, this,
                [this](AreaFilterType filterType) {
                    m_state.areaFilterType = filterType;
                    refresh();
                });
    } else if (depth == 2) {
        m_poiFilterBar = new POIFilterBar(m_state.searchText, m_state.poiSortMenuContext,
                                          m_state.poiSortType, this);
        layout->addWidget(m_poiFilterBar);
        connect(m_poiFilterBar, &POIFilterBar::searchTextChanged, this,
                [this](const QString &searchText) {
                    m_state.searchText = searchText;
                    refresh();
                });
        connect(m_poiFilterBar, &POIFilterBar::sortTypeChanged, this, [this](POISortType sortType) {
            m_state.poiSortType = sortType;
            refresh();
        });
        m_emptyState = new ContentUnavailableView(
            new ContentUnavailableLabel(tr("No Points of Interest"),
                                        QStringLiteral("Icon/CircleQuestion")),
            QString(), this);
        m_emptyState->setMinimumHeight(200);
        m_emptyState->hide();
        layout->addWidget(m_emptyState);
    }
    layout->addWidget(m_list, 1);
    applyStateToBars();

    connect(m_list, &ContentListView::contentFocusRequested, this,
            &ResortContentList::contentFocusRequested);
    connect(&m_selection, &SelectionManager::selectionChanged, this,
            &ResortContentList::selectionChanged);
    // The index of places follows a delivery before the columns read it.
    POIPlaceIndex::watch(m_store);
    if (depth == 0) {
        connect(&m_store, &FirestoreManager::locationsChanged, this, [this] { refresh(); });
        connect(&m_store, &FirestoreManager::areasChanged, this, [this] { refresh(); });
    } else {
        for (const auto signal : {&FirestoreManager::locationsChanged, &FirestoreManager::areasChanged,
                                  &FirestoreManager::areaGroupsChanged})
            connect(&m_store, signal, this, [this] { refresh(); });
        // A delivery of single records updates the rows that show them.
        connect(&m_store, &FirestoreManager::poisChanged, this, &ResortContentList::poisChanged);
    }
    refresh();
}

void ResortContentList::setResort(const Resort &resort)
{
    if (resort == m_resort)
        return;
    m_resort = resort;
    if (m_depth == 0)
        refresh();
}

void ResortContentList::setContentFocused(bool focused)
{
    m_list->setContentFocused(focused);
}

void ResortContentList::selectionChanged()
{
    // Only a whole change counts: not a sidebar entry whose records are still to come.
    if (m_selection.isBetweenSteps())
        return;
    // The change hook runs when the identifier of the deepest selection changes.
    const QString id = primaryID(m_selection);
    const ResortColumnState before = m_state;
    if (id != m_primaryID) {
        m_primaryID = id;
        m_state.applyPrimaryKind(m_store.itemKind(id));
        applyStateToBars();
    }
    // The deeper columns follow the first two slots.
    const std::array<SelectionManager::Slot, 2> parents{m_selection.content()[0],
                                                         m_selection.content()[1]};
    if (m_depth > 0 && (parents != m_parents || !(before == m_state)))
        refresh();
}

void ResortContentList::poisChanged()
{
    const ArrayChange &change = m_store.lastPOIChange();
    if (change.whole) {
        refresh();
        return;
    }
    // The points of interest of one area or category: records it does not show and
    // that do not belong to it leave it as it is. (A record the search hides may still
    // be its last member, so a removal under a search counts.)
    if (m_depth == 2 && !m_list->contentModel()->contents().showsAnyOf(change.changed)
        && !m_list->contentModel()->contents().showsAnyOf(change.removed)
        && (change.removed.isEmpty() || m_state.searchText.isEmpty())) {
        const SelectionManager::Slot &location = m_selection.content()[0];
        const SelectionManager::Slot &parent = m_selection.content()[1];
        const std::optional<Category> category = parent ? Category::fromString(parent->id) : std::nullopt;
        // Whether the record may belong to the list (identifiers only: a record that
        // turns out not to belong updates nothing).
        const auto mayBelong = [&](const QString &id) {
            const std::optional<POI> poi = parent ? m_store.findPOI(id) : std::nullopt;
            if (!poi)
                return false;
            return std::any_of(poi->locations.begin(), poi->locations.end(), [&](const POILocation &place) {
                return place.area->id == parent->id
                       || (category && poi->category == *category && location && place.location->id == location->id);
            });
        };
        if (std::none_of(change.changed.begin(), change.changed.end(), mayBelong)
            && std::none_of(change.added.begin(), change.added.end(), mayBelong))
            return;
    }
    refresh(Update::Rows);
}

void ResortContentList::applyStateToBars()
{
    if (m_areaFilterBar) {
        m_areaFilterBar->setFilterType(m_state.areaFilterType);
        m_areaFilterBar->setVisible(m_state.showFilterBar);
    }
    if (m_poiFilterBar) {
        // The sort choice first, so that the menu's own context correction finds
        // nothing left to change.
        m_poiFilterBar->setSortType(m_state.poiSortType);
        m_poiFilterBar->setContext(m_state.poiSortMenuContext);
        m_poiFilterBar->setSearchText(m_state.searchText);
        m_poiFilterBar->setVisible(m_state.showFilterBar);
    }
}

void ResortContentList::refresh(Update update)
{
    m_parents = {m_selection.content()[0], m_selection.content()[1]};
    // Only the columns that list points of interest need the index of their places.
    const ResortColumnRows::StoreArrays arrays{
        m_store.locations(), m_store.areas(), m_store.pois(),
        m_depth > 0 ? POIPlaceIndex::of(m_store) : nullptr, m_depth > 0 ? AreaIndex::of(m_store) : nullptr};
    ContentListContents contents =
        ResortColumnRows::column(arrays, m_resort, m_depth, m_selection.content(), m_state);
    if (m_emptyState) {
        m_emptyState->setDescription(contents.emptyStateDescription.value_or(QString()));
        m_emptyState->setVisible(contents.emptyStateDescription.has_value());
    }
    if (update == Update::Rows)
        m_list->contentModel()->updateContents(std::move(contents));
    else
        m_list->setContents(std::move(contents));
}
