#include "model/Area.h"

#include "model/RecordHash.h"

#include <algorithm>

AssetColor Area::color() const
{
    return backgroundColor ? backgroundColor->color() : ColorResource::themeInterface();
}

Area Area::makeNew(const QList<Resort> &resorts, const QList<Location> &locations)
{
    Area area;
    area.id = RecordDefaults::newIdentifier();
    area.icon = RecordDefaults::parkIcon();
    if (resorts.isEmpty()) {
        area.resort = Resort::placeholder();
        area.location = Location::placeholder();
    } else {
        area.resort = resorts.first();
        const auto match = std::find_if(locations.cbegin(), locations.cend(), [&](const Location &location) {
            return location.resort == area.resort;
        });
        area.location = match != locations.cend() ? *match : Location::placeholder();
    }
    return area;
}

Area Area::placeholder()
{
    Area area;
    area.id = RecordDefaults::newIdentifier();
    area.title = placeholderTitle();
    area.icon = RecordDefaults::parkIcon();
    area.resort = Resort::placeholder();
    area.location = Location::placeholder();
    return area;
}

QString Area::placeholderTitle()
{
    return QStringLiteral("Unknown Area");
}

QString Area::noAreaGroupAssigned()
{
    return QStringLiteral("NoAreaGroupAssigned");
}

size_t qHash(const Area &area, size_t seed)
{
    using namespace RecordHash;
    seed = combine(seed, qHash(area.id));
    seed = combine(seed, qHash(area.title));
    seed = combine(seed, ofOptional(area.titlePrefix));
    seed = combine(seed, ofOptional(area.titleSuffix));
    seed = combine(seed, qHash(area.icon));
    seed = combine(seed, ofOptional(area.backgroundColor));
    seed = combine(seed, qHash(area.order));
    seed = combine(seed, qHash(area.resort));
    seed = combine(seed, qHash(area.location));
    seed = combine(seed, qHash(area.groupID));
    seed = combine(seed, qHash(area.isAreaGroup));
    seed = combine(seed, qHash(area.type));
    seed = combine(seed, ofOptional(area.latitude));
    seed = combine(seed, ofOptional(area.longitude));
    return seed;
}
