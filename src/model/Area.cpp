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
        // Whole resorts are compared, not just their ids: a location whose copy of the resort
        // differs, say in its title, is passed over, and the area may end up with the placeholder
        // location.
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
    // The revision is left out. Equal areas still hash alike, because they agree on each field
    // listed here; areas that differ in revision alone merely collide.
    return RecordHash::fields(seed,
                              area.id, area.title, area.titlePrefix, area.titleSuffix, area.icon,
                              area.backgroundColor, area.order, area.resort, area.location, area.groupID,
                              area.isAreaGroup, area.type, area.latitude, area.longitude);
}
