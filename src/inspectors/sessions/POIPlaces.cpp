/*
 * Edits the places of a point of interest and works out what its pickers offer. The edits check
 * the index and look up what they need first, and change the copy last, so a refused edit leaves
 * it as it was. Replacing a place goes through replaceAt, which keeps its position in the list.
 * The offers are worked out from the store's lists at every call, with nothing cached here.
 */
#include "inspectors/sessions/POIPlaces.h"

#include "inspectors/sessions/CoordinatesText.h"
#include "store/FirestoreManager.h"

#include <QHash>

#include <algorithm>

namespace {

bool validIndex(const POI &poi, qsizetype index)
{
    return index >= 0 && index < poi.locations.size();
}

// Puts `place` where the place at `index` was.
void replaceAt(POI &poi, qsizetype index, const POILocation &place)
{
    // Removing first and inserting at the same index keeps the order: replacing index 1 of three
    // places leaves those at 0 and 2 where they were.
    poi.locations.removeAt(index);
    poi.locations.insert(index, place);
}

std::optional<Area> firstNonGroupArea(const Location &location, const FirestoreManager &store)
{
    const QList<Area> &areas = store.areas();
    // The first match in the store's order wins, so that order decides which area a place gets by
    // default.
    const auto it = std::find_if(areas.begin(), areas.end(),
                                 [&](const Area &area) { return !area.isGroup() && area.location == location; });
    if (it == areas.end())
        return std::nullopt;
    return *it;
}

struct AreaCount
{
    int all = 0;
    int nonGroup = 0;
};

// The number of areas of each location, in one walk over the store's areas.
QHash<Location, AreaCount> areaCounts(const FirestoreManager &store)
{
    QHash<Location, AreaCount> counts;
    for (const Area &area : store.areas()) {
        // operator[] inserts a zero count the first time a location appears. Locations without
        // areas get no entry; callers read them with value(), which then yields zeros.
        AreaCount &count = counts[area.location];
        ++count.all;
        if (!area.isGroup())
            ++count.nonGroup;
    }
    return counts;
}

} // namespace

namespace POIPlaces {

QString coordinatesText(const POILocation &place)
{
    return CoordinatesText::format(place.latitude, place.longitude);
}

bool changeLocation(POI &poi, qsizetype index, const Location &location, const FirestoreManager &store)
{
    if (!validIndex(poi, index))
        return false;
    // Looked up before anything is touched, because a place must not be left with the new location
    // and an area of the old one.
    const std::optional<Area> area = firstNonGroupArea(location, store);
    if (!area)
        return false;
    // A reference into the list, which replaceAt invalidates by removing the entry. The
    // coordinates must therefore be copied into the new place before that call.
    const POILocation &old = poi.locations.at(index);
    POILocation place;
    place.location = location;
    place.area = *area;
    place.latitude = old.latitude;
    place.longitude = old.longitude;
    replaceAt(poi, index, place);
    return true;
}

bool changeArea(POI &poi, qsizetype index, const Area &area)
{
    if (!validIndex(poi, index))
        return false;
    const POILocation &old = poi.locations.at(index);
    POILocation place;
    // The location is taken from the area, so the pair cannot disagree. As in changeLocation, a
    // fresh POILocation is built instead of editing the old one, which is what gives the place a
    // new id.
    place.location = area.location;
    place.area = area;
    place.latitude = old.latitude;
    place.longitude = old.longitude;
    replaceAt(poi, index, place);
    return true;
}

bool setCoordinates(POI &poi, qsizetype index, QStringView text)
{
    if (!validIndex(poi, index))
        return false;
    // Copies the whole place, unlike changeLocation and changeArea, so that its id survives the
    // replacement.
    POILocation place = poi.locations.at(index);
    const std::optional<CoordinatesText::Coordinates> pair = CoordinatesText::parse(text.toString());
    // Two cases change nothing: text that does not parse, and coordinates equal to the present
    // ones. Retyping the same pair thus returns false and does not touch the list.
    if (!pair || (place.latitude == pair->latitude && place.longitude == pair->longitude))
        return false;
    place.latitude = pair->latitude;
    place.longitude = pair->longitude;
    replaceAt(poi, index, place);
    return true;
}

bool removeLocation(POI &poi, qsizetype index)
{
    if (!validIndex(poi, index))
        return false;
    poi.locations.removeAt(index);
    return true;
}

bool addLocation(POI &poi, const FirestoreManager &store)
{
    const QHash<Location, AreaCount> counts = areaCounts(store);
    // Walk the qualifying locations in the store's order and, for each, its free
    // plain or hidden areas in the store's order.
    for (const Location &location : store.locations()) {
        // The count lets locations with no area, or with groups only, be passed over without
        // another walk through the areas.
        if (!(location.resort == poi.resort) || counts.value(location).nonGroup == 0)
            continue;
        for (const Area &area : store.areas()) {
            // With a location's areas in the order A (already used), G (a group), B (free), A and
            // G are skipped and B gets the new place. If B were used too, the search would go on
            // to the next location.
            if (area.isGroup() || !(area.location == location) || poi.hasArea(area))
                continue;
            POILocation place;
            place.location = location;
            place.area = area;
            return poi.locations.append(place);
        }
    }
    return false;
}

bool canAddLocation(const Resort &resort, const FirestoreManager &store)
{
    const QHash<Location, AreaCount> counts = areaCounts(store);
    const QList<Location> &locations = store.locations();
    // Does not look at the record's places, so this can be true while addLocation finds no free
    // area and returns false.
    return std::any_of(locations.begin(), locations.end(), [&](const Location &location) {
        return location.resort == resort && counts.value(location).nonGroup > 0;
    });
}

QList<LocationSection> locationSections(const Resort &resort, const FirestoreManager &store)
{
    const QHash<Location, AreaCount> counts = areaCounts(store);
    QList<LocationSection> sections;
    for (LocationType type : LocationType::allCases()) {
        LocationSection section{type, {}};
        for (const Location &location : store.locations()) {
            // Counts groups as well, unlike canAddLocation. A location whose single area is a
            // group has all = 1 and nonGroup = 0: it is listed here, but changeLocation refuses
            // it.
            if (location.type == type && location.resort == resort && counts.value(location).all > 0)
                section.locations.append(location);
        }
        sections.append(section);
    }
    return sections;
}

QList<Area> areaChoices(const Location &location, const FirestoreManager &store)
{
    QList<Area> choices;
    for (const Area &area : store.areas()) {
        // Groups must be left out here, since changeArea takes the area it is given without
        // checking its kind.
        if (!area.isGroup() && area.location == location)
            choices.append(area);
    }
    return choices;
}

QList<Resort> resortChoices(const FirestoreManager &store)
{
    QList<Resort> choices;
    for (const Resort &resort : store.resorts()) {
        if (!store.isResortEmpty(resort))
            choices.append(resort);
    }
    return choices;
}

bool changeResort(POI &poi, const Resort &picked, const FirestoreManager &store)
{
    // Looks the resort up again by id, so the copy receives the store's record and not a possibly
    // older one held by the picker.
    const std::optional<Resort> resort = store.findResort(picked.id);
    if (!resort)
        return false;
    const QList<Location> &locations = store.locations();
    // Only the first location of the resort is tried. If it has no area the change is refused,
    // even when a later location has one.
    const auto location = std::find_if(locations.begin(), locations.end(),
                                       [&](const Location &candidate) { return candidate.resort == *resort; });
    if (location == locations.end())
        return false;
    const QList<Area> &areas = store.areas();
    const auto area = std::find_if(areas.begin(), areas.end(),
                                   [&](const Area &candidate) { return candidate.location == *location; });
    if (area == areas.end())
        return false;
    // All lookups have succeeded by now; resort and places change together, so the old places do
    // not stay under the new resort.
    POILocation place;
    place.location = *location;
    place.area = *area;
    poi.resort = *resort;
    poi.locations.clear();
    poi.locations.append(place);
    return true;
}

} // namespace POIPlaces
