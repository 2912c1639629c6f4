#pragma once

#include "model/Area.h"
#include "model/Location.h"
#include "model/LocationType.h"
#include "model/POI.h"
#include "model/Resort.h"

#include <QList>
#include <QString>
#include <QStringView>

class FirestoreManager;

// The rules of the places editor of a point of interest. Each edit changes only
// the given edited copy, keeps the other places where they are and returns
// whether it changed anything. A place at `index` counts among the shown places
// (`POI::locations`); the entries the store could not resolve are never touched.
namespace POIPlaces {

// "48.100000, 11.500000" when the place has both coordinates, else "".
QString coordinatesText(const POILocation &place);

// The place at `index` moves to `location`, at its first plain or hidden area,
// with a new id and its coordinates kept. A location without such an area
// changes nothing.
bool changeLocation(POI &poi, qsizetype index, const Location &location, const FirestoreManager &store);

// The place at `index` moves to `area` (and the area's location), with a new id
// and its coordinates kept.
bool changeArea(POI &poi, qsizetype index, const Area &area);

// The place at `index` keeps its id, location and area and takes the coordinates
// of `text`: two numbers separated by ", ", or none for an empty text. Anything else
// is no coordinates at all and changes nothing (see CoordinatesText::parse).
bool setCoordinates(POI &poi, qsizetype index, QStringView text);

// Removes the place at `index`.
bool removeLocation(POI &poi, qsizetype index);

// Appends a place at the first plain or hidden area of the resort's locations
// that no place uses yet; nothing when every such area is used.
bool addLocation(POI &poi, const FirestoreManager &store);

// Whether "+ Location / Area" is enabled: a location of the resort has a plain or
// hidden area (whether one is still free does not matter).
bool canAddLocation(const Resort &resort, const FirestoreManager &store);

// The Location picker's entries: one section per location type (parks,
// districts, hotels, each present even when empty) with the resort's locations
// that have at least one area, groups included, in the store's order.
struct LocationSection
{
    LocationType type;
    QList<Location> locations;

    bool operator==(const LocationSection &) const = default;
};
QList<LocationSection> locationSections(const Resort &resort, const FirestoreManager &store);

// The Area picker's entries: the plain and hidden areas of the location.
QList<Area> areaChoices(const Location &location, const FirestoreManager &store);

// The "Resort" picker's choices: the resorts that a location refers to.
QList<Resort> resortChoices(const FirestoreManager &store);

// The resort picked in the editor: the copy moves to the store's record of that
// resort, with one place at its first location and that location's first area
// (of any kind). Nothing changes when the store does not hold the resort, its
// first location has no area, or it has no location.
bool changeResort(POI &poi, const Resort &picked, const FirestoreManager &store);

} // namespace POIPlaces
