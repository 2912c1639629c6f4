/*
 * Builds the sections and rows of a resort's columns from the store's arrays and the items held in
 * the slots. column() picks the builder by depth: locations first, then the areas or categories of
 * one location, then points of interest. Slot 0 supplies the location and slot 1 the area or
 * category, so a deeper column depends on what the slots before it hold. Nothing is kept between
 * calls: an index that comes with the arrays is used when it fits them, otherwise one is built for
 * that call alone.
 */
#include "navigation/core/ResortColumnRows.h"

#include "navigation/core/POIListRules.h"
#include "navigation/core/SelectionManager.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace ResortColumnRows {

namespace {

// An empty slot gives no identifier, which the columns treat as nothing chosen. The index itself
// is not checked, so it must lie within the slots.
std::optional<QString> slotID(const Slots &slots, int index)
{
    if (!slots[index])
        return std::nullopt;
    return (*slots[index]).id;
}

QString key(const QString &id)
{
    return SelectionManager::identityKey(id);
}

// The first record of `records` with `id`, like the store's find operations
// (canonically equivalent identifiers match).
template <typename Record>
const Record *findByID(const QList<Record> &records, const QString &id)
{
    const QString wanted = key(id);
    for (const Record &record : records) {
        // The plain comparison goes first, so that a record's key is worked out only when the
        // texts differ.
        if (record.id == id || key(record.id) == wanted)
            return &record;
    }
    return nullptr;
}

ContentListRow makeRow(ItemRepresentable item, const std::optional<QString> &prefix,
                   const std::optional<QString> &suffix, int index)
{
    ContentListRow row(std::move(item), index);
    row.titlePrefix = prefix;
    row.titleSuffix = suffix;
    return row;
}

// The index of the store's points of interest: the one given with them, else one
// built here.
std::shared_ptr<const POIPlaceIndex> placeIndex(const StoreArrays &store)
{
    // Only the sizes are compared, so whoever fills the arrays must pair the index with this very
    // list of points of interest: its positions are later used directly in store.pois.
    if (store.placeIndex && store.placeIndex->size() == store.pois.size())
        return store.placeIndex;
    return std::make_shared<const POIPlaceIndex>(store.pois);
}

std::shared_ptr<const AreaIndex> areaIndex(const StoreArrays &store)
{
    if (store.areaIndex && store.areaIndex->isFor(store.areas))
        return store.areaIndex;
    return std::make_shared<const AreaIndex>(store.areas);
}

QString areasSectionTitle()
{
    return QCoreApplication::translate("ResortContentList", "Areas");
}

} // namespace

AssetColor locationColor(const Location &location)
{
    return location.color();
}

ContentListContents locationsColumn(const StoreArrays &store, const Resort &resort)
{
    // Locations that some area refers to by an equal copy.
    QMultiHash<QString, const Location *> referenced;
    // Keyed by identifier, so that a location is compared only with the areas that could refer to
    // it. The pointers lead into records held by store.areas, which must stay unchanged while the
    // hash is in use.
    for (const Area &area : store.areas)
        referenced.insert(area.location->id, &area.location.get());
    const auto isEmpty = [&referenced](const Location &location) {
        // Entries with equal keys lie next to each other in the hash, so the walk ends at the
        // first different key. An area whose location has the same identifier but differs in
        // another field does not count as a reference.
        for (auto it = referenced.constFind(location.id);
             it != referenced.cend() && it.key() == location.id; ++it) {
            if (*it.value() == location)
                return false;
        }
        return true;
    };

    ContentListContents contents;
    for (const LocationType type : LocationType::allCases()) {
        ContentListSection section;
        // Going over all locations once per type puts the sections in the order of the types and
        // keeps the store's order within each section.
        for (const Location &location : store.locations) {
            if (location.type != type || !(location.resort == resort))
                continue;
            ContentListRow row = makeRow(toItem(location), location.titlePrefix, location.titleSuffix, 0);
            row.hideDisclosureIndicator = isEmpty(location);
            section.rows.append(std::move(row));
        }
        if (section.rows.isEmpty())
            continue;
        section.header = ContentListHeader{type.pluralTitle()};
        contents.sections.append(std::move(section));
    }
    return contents;
}

ContentListContents locationContentColumn(const StoreArrays &store, const Slots &slots,
                                          AreaFilterType filterType)
{
    ContentListContents contents;
    const std::optional<QString> locationID = slotID(slots, 0);
    const Location *location = locationID ? findByID(store.locations, *locationID) : nullptr;
    // An empty slot and an identifier no longer found in the store both give a column without
    // sections.
    if (!location)
        return contents;

    const std::shared_ptr<const POIPlaceIndex> index = placeIndex(store);
    if (filterType == AreaFilterType::categories) {
        // The category's value is used as an array index, so the values must run from 0 to
        // categoryCount - 1. A point of interest with two places at the location is counted once,
        // because the index lists its position once. Three points of interest with values 0, 2 and
        // 2 give the counts 1, 0, 2, and a category with count 0 still gets its row.
        std::array<int, categoryCount> counts{};
        for (const qsizetype row : index->atLocation(*location))
            ++counts[std::size_t(Category::Value(store.pois.at(row).category))];
        ContentListSection section;
        for (const Category category : Category::allCases()) {
            ContentListRow row = makeRow(toItem(category), std::nullopt, std::nullopt, 1);
            row.showCount = true;
            row.count = counts[std::size_t(Category::Value(category))];
            section.rows.append(std::move(row));
        }
        section.iconBackgroundOverride = locationColor(*location);
        contents.sections.append(std::move(section));
        return contents;
    }

    // Area rows, with their hidden mark and chevron, read from the index of the areas.
    const std::shared_ptr<const AreaIndex> areas = areaIndex(store);

    struct PendingSection
    {
        const Area *group = nullptr;
        QList<const Area *> areas;
    };
    // The groups of the location, in the order of the areas.
    QList<PendingSection> pending;
    const QList<qsizetype> atLocation = areas->atLocation(location->id);
    for (const qsizetype position : atLocation) {
        const Area &group = store.areas.at(position);
        // The look-up goes by identifier alone; comparing the whole location then drops groups
        // that hold a differing record under the same identifier.
        if (!group.isGroup() || !(group.location == *location))
            continue;
        PendingSection section{&group, {}};
        // Members come by the group's identifier, without a look at their own location. A group
        // with no members is kept and shows as a header without rows.
        for (const qsizetype member : areas->membersOf(group.id))
            section.areas.append(&store.areas.at(member));
        pending.append(section);
    }
    PendingSection ungrouped;
    for (const qsizetype position : atLocation) {
        const Area &area = store.areas.at(position);
        // An area whose group identifier the index does not contain is listed here, so that it
        // still gets a row.
        if (area.isGroup() || !(area.location == *location) || areas->contains(area.groupID))
            continue;
        ungrouped.areas.append(&area);
    }

    const auto hasMembers = [&](const Area &area) {
        if (!area.isGroup())
            return false;
        for (const qsizetype position : areas->naming(area.id)) {
            // A record equal to the area itself is passed over, so a group named only by itself
            // has no members.
            if (!(store.areas.at(position) == area))
                return true;
        }
        return false;
    };
    const auto areaRow = [&](const Area &area) {
        ContentListRow row = makeRow(toItem(area), area.titlePrefix, area.titleSuffix, 1);
        // The chevron goes only when there is nothing to open: no member areas and no point of
        // interest placed directly in the area.
        row.hideDisclosureIndicator = !hasMembers(area) && !index->hasPlaceIn(area);
        row.hiddenStatus = area.type == AreaType::hiddenArea;
        return row;
    };

    const std::optional<ItemRepresentable> &ownSlot = slots[1];
    for (const PendingSection &pendingSection : std::as_const(pending)) {
        ContentListSection section;
        ContentListHeader header{pendingSection.group->title};
        // Whole items are compared, not just identifiers, and an empty slot leaves the header
        // unselected.
        header.selected = ownSlot && *ownSlot == toItem(*pendingSection.group);
        header.item = toItem(*pendingSection.group);
        section.header = std::move(header);
        for (const Area *area : pendingSection.areas)
            section.rows.append(areaRow(*area));
        contents.sections.append(std::move(section));
    }
    if (!ungrouped.areas.isEmpty()) {
        ContentListSection section;
        section.header = ContentListHeader{areasSectionTitle()};
        for (const Area *area : std::as_const(ungrouped.areas))
            section.rows.append(areaRow(*area));
        contents.sections.append(std::move(section));
    }
    return contents;
}

ContentListContents poiColumn(const StoreArrays &store, const Slots &slots,
                              const QString &searchText, POISortType sortType)
{
    ContentListContents contents;
    std::optional<POIListRules::Parent> parent;
    std::optional<AssetColor> override;
    const std::optional<QString> areaID = slotID(slots, 1);
    const std::shared_ptr<const AreaIndex> areas = areaID ? areaIndex(store) : nullptr;
    // Slot 1 may hold an area or a category. The area is tried first, so an identifier that fits
    // both is read as an area, and this branch does not need slot 0.
    if (const Area *area = areas ? areas->find(*areaID) : nullptr) {
        parent = POIListRules::AreaParent{*area};
        override = area->color();
        contents.emptyStateDescription = QCoreApplication::translate(
            "ResortContentList", "There are no points of interest in this area.");
    } else {
        const std::optional<QString> locationID = slotID(slots, 0);
        const Location *location =
            locationID ? findByID(store.locations, *locationID) : nullptr;
        const std::optional<Category> category =
            areaID ? Category::fromString(*areaID) : std::nullopt;
        // A category list needs the location as well; if either is missing, the column has neither
        // sections nor an empty-state text.
        if (!location || !category)
            return contents;
        parent = POIListRules::CategoryParent{*location, *category};
        // Under any other sort the override stays empty for a category list, while an area list
        // has its color under every sort.
        if (sortType == POISortType::type)
            override = locationColor(*location);
        contents.emptyStateDescription = QCoreApplication::translate(
            "ResortContentList", "There are no points of interest in this category.");
    }

    const POIListRules::Result result =
        POIListRules::evaluate(*parent, store.pois, *placeIndex(store), searchText, sortType);
    // The base holds the members before the search text is applied. With five members and a search
    // that matches none, the text is cleared and no section is added, so the column does not claim
    // that the area or category is empty.
    if (!result.base.isEmpty())
        contents.emptyStateDescription.reset();

    const auto poiRow = [&store](qsizetype position) {
        const POI &poi = store.pois.at(position);
        ContentListRow row = makeRow(toItem(poi), poi.titlePrefix, poi.titleSuffix, 2);
        row.hideDisclosureIndicator = true;
        return row;
    };
    // Grouped results give one headed section per group; a flat run gives a single section without
    // a header, or none at all when no row matches.
    if (result.grouped) {
        for (const POIListRules::Section &group : result.sections) {
            ContentListSection section;
            section.header = ContentListHeader{group.header};
            section.iconBackgroundOverride = override;
            for (const qsizetype position : group.rows)
                section.rows.append(poiRow(position));
            contents.sections.append(std::move(section));
        }
    } else if (!result.rows.isEmpty()) {
        ContentListSection section;
        section.iconBackgroundOverride = override;
        for (const qsizetype position : result.rows)
            section.rows.append(poiRow(position));
        contents.sections.append(std::move(section));
    }
    return contents;
}

ContentListContents column(const StoreArrays &store, const Resort &resort, int depth,
                           const Slots &slots, const ResortColumnState &state)
{
    switch (depth) {
    case 0:
        return locationsColumn(store, resort);
    case 1:
        return locationContentColumn(store, slots, state.areaFilterType);
    case 2:
        return poiColumn(store, slots, state.searchText, state.poiSortType);
    default:
        return {};
    }
}

} // namespace ResortColumnRows
