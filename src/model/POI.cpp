#include "model/POI.h"

#include "model/RecordHash.h"

#include <algorithm>

AssetColor POI::color() const
{
    if (locations.isEmpty())
        return ColorResource::themeInterface();
    return locations.first().area->color();
}

bool POI::hasLocation(const Location &location) const
{
    // An equal id is not enough: a location that differs only in title does not match.
    return std::any_of(locations.begin(), locations.end(),
                       [&](const POILocation &place) { return place.location == location; });
}

bool POI::hasArea(const Area &area) const
{
    return std::any_of(locations.begin(), locations.end(),
                       [&](const POILocation &place) { return place.area == area; });
}

QString POI::searchableString() const
{
    // Without prefix and suffix the title "Carousel" gives " Carousel ".
    return titlePrefix.value_or(QString()) + u' ' + title + u' ' + titleSuffix.value_or(QString());
}

POI POI::placeholder(qint64 openingYear)
{
    POI poi;
    poi.id = RecordDefaults::newIdentifier();
    poi.title = placeholderTitle();
    poi.icon = QStringLiteral("Icon/GentleRide");
    poi.category = Category::attraction;
    poi.type = CategoryType::gentleRide;
    poi.status = POIStatus::available;
    poi.opening = openingYear;
    poi.resort = Resort::placeholder();
    return poi;
}

QString POI::placeholderTitle()
{
    return QStringLiteral("Unknown Point of Interest");
}

size_t qHash(const POI &poi, size_t seed)
{
    // unresolvedLocations and revision take part in equality but not here; equal records still
    // hash alike.
    return RecordHash::fields(seed,
                              poi.id, poi.title, poi.titlePrefix, poi.titleSuffix, poi.icon, poi.category, poi.type,
                              poi.status, poi.opening, poi.resort, poi.locations);
}
