#include "model/POI.h"

#include "model/RecordHash.h"

#include <algorithm>

AssetColor POI::color() const
{
    if (locations.isEmpty())
        return ColorResource::themeInterface();
    return locations.first().area.color();
}

bool POI::hasLocation(const Location &location) const
{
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
    using namespace RecordHash;
    seed = combine(seed, qHash(poi.id));
    seed = combine(seed, qHash(poi.title));
    seed = combine(seed, ofOptional(poi.titlePrefix));
    seed = combine(seed, ofOptional(poi.titleSuffix));
    seed = combine(seed, qHash(poi.icon));
    seed = combine(seed, qHash(poi.category));
    seed = combine(seed, ofOptional(poi.type));
    seed = combine(seed, qHash(poi.status));
    seed = combine(seed, qHash(poi.opening));
    seed = combine(seed, qHash(poi.resort));
    seed = combine(seed, qHash(poi.locations));
    return seed;
}
