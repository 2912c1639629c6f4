/*
 * Builds the starting record of a new point of interest from the selection and the store.
 * makeNew() first settles the resort from the sidebar, then lets chosenPlace() narrow the place
 * down from the columns, going from the selected area to the location and then to the whole
 * resort. Group areas are passed over throughout, and a record without a place is a valid result.
 */
#include "inspectors/sessions/POITemplate.h"

#include "navigation/core/SelectionManager.h"
#include "store/FirestoreManager.h"

#include <algorithm>
#include <functional>

namespace {

std::optional<Area> firstNonGroupArea(const FirestoreManager &store, const std::function<bool(const Area &)> &accept)
{
    const QList<Area> &areas = store.areas();
    const auto it = std::find_if(areas.begin(), areas.end(),
                                 [&](const Area &area) { return !area.isGroup() && accept(area); });
    if (it == areas.end())
        return std::nullopt;
    return *it;
}

POILocation placeAt(const Location &location, const Area &area)
{
    POILocation place;
    place.location = location;
    place.area = area;
    return place;
}

// The place of a new point of interest of `resort`, chosen from the columns.
std::optional<POILocation> chosenPlace(const SelectionManager &selection, const FirestoreManager &store,
                                       const Resort &resort)
{
    const SelectionManager::Content &content = selection.content();
    // The column holds an item, so the record is looked up by its id; an empty column or an
    // unknown id both end in the resort-wide search below.
    const std::optional<Location> location = content[0] ? store.findLocation(content[0]->id) : std::nullopt;
    if (location) {
        if (content[1]) {
            const std::optional<Area> area = store.findArea(content[1]->id);
            // The second column may hold a group or an area of another location. With location L
            // and a group selected, this test fails and L's first plain or hidden area is used
            // instead.
            if (area && !area->isGroup() && area->location == *location)
                return placeAt(*location, *area);
        }
        if (const auto area = firstNonGroupArea(store, [&](const Area &a) { return a.location == *location; }))
            return placeAt(*location, *area);
    }
    // Takes the location from the area found, so the two belong together even though the selected
    // location gave no place.
    if (const auto area = firstNonGroupArea(store, [&](const Area &a) { return a.resort == resort; }))
        return placeAt(area->location, *area);
    return std::nullopt;
}

} // namespace

namespace POITemplate {

POI makeNew(const SelectionManager &selection, const FirestoreManager &store, qint64 openingYear)
{
    // The stand-in's values, without its title.
    POI poi = POI::placeholder(openingYear);
    // itemValidFor rejects an empty title, so the user has to enter one before the record counts
    // as valid.
    poi.title.clear();

    if (!selection.sidebar())
        return poi;

    // Whether the sidebar entry is a resort is decided by this lookup: an id that matches no
    // resort is handled as a fixed section.
    if (const std::optional<Resort> resort = store.findResort(selection.sidebar()->id)) {
        poi.resort = *resort;
        if (const auto place = chosenPlace(selection, store, *resort))
            poi.locations.append(*place);
        return poi;
    }

    // A fixed section (such as the categories): the store's first plain or hidden
    // area decides; the columns are not read.
    if (const auto area = firstNonGroupArea(store, [](const Area &) { return true; })) {
        // Resort, location and area all come from the same area record. If the store has no such
        // area, the placeholder resort stays and no place is added.
        poi.resort = area->resort;
        poi.locations.append(placeAt(area->location, *area));
    }
    return poi;
}

} // namespace POITemplate
