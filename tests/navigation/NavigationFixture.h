/*
 * Builds records by taking the model's own new or placeholder record and overwriting the fields
 * set here; the other fields keep what the model gives them. Titles are made from the kind and the
 * identifier, so X as a resort is titled "Resort X".
 */
#pragma once

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"

// Small records for the navigation tests.
namespace Fixture {

inline Resort resort(const QString &id, ResortType type = ResortType::themeParkResort, qint64 opening = 2000)
{
    Resort resort = Resort::makeNew(opening);
    resort.id = id;
    resort.title = QStringLiteral("Resort ") + id;
    resort.type = type;
    return resort;
}

inline Location location(const QString &id, const Resort &parent, LocationType type = LocationType::park)
{
    Location location = Location::makeNew({parent});
    location.id = id;
    location.title = QStringLiteral("Location ") + id;
    location.type = type;
    return location;
}

inline Area area(const QString &id, const Location &parent, AreaType type = AreaType::area)
{
    Area area = Area::placeholder();
    area.id = id;
    area.title = QStringLiteral("Area ") + id;
    area.resort = parent.resort;
    area.location = parent;
    area.type = type;
    // Kept in step with the type, since the placeholder knows nothing of the type asked for.
    area.isAreaGroup = type == AreaType::areaGroup;
    return area;
}

inline POI poi(const QString &id, const Resort &parent, Category category)
{
    POI poi = POI::placeholder();
    poi.id = id;
    poi.title = QStringLiteral("POI ") + id;
    poi.resort = parent;
    poi.category = category;
    // Clears the type so that none from the placeholder stays beside the category given.
    poi.type.reset();
    return poi;
}

inline IconCategory iconCategory(const QString &id)
{
    IconCategory category = IconCategory::makeNew();
    category.id = id;
    category.title = QStringLiteral("Icons ") + id;
    return category;
}

} // namespace Fixture
