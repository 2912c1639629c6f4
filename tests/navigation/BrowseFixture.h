/*
 * Builds records from the top down: a resort goes into location(), a location into area(), and
 * areas into poi(). Each builder takes the upper links from the record it is given, so they agree
 * with each other. A parent should be complete before it is passed on, since the builder reads it
 * during the call.
 */
#pragma once

// Small builders of linked records for the browsing tests: each record's title is
// its identifier unless given.

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace BrowseFixture {

inline Resort resort(const QString &id, std::optional<Theme::ItemColor> color = std::nullopt)
{
    Resort record;
    record.id = id;
    record.title = id;
    record.icon = QStringLiteral("Icon/Park");
    record.backgroundColor = color;
    return record;
}

inline Location location(const QString &id, const Resort &resort,
                         LocationType type = LocationType::park,
                         std::optional<Theme::ItemColor> color = std::nullopt)
{
    Location record;
    record.id = id;
    record.title = id;
    record.icon = QStringLiteral("Icon/Park");
    record.type = type;
    record.resort = resort;
    record.backgroundColor = color;
    return record;
}

inline Area area(const QString &id, const Location &location, AreaType type = AreaType::area,
                 const QString &groupID = Area::noAreaGroupAssigned(),
                 std::optional<Theme::ItemColor> color = std::nullopt)
{
    Area record;
    record.id = id;
    record.title = id;
    record.icon = QStringLiteral("Icon/Park");
    record.resort = location.resort;
    record.location = location;
    record.type = type;
    // Derived from the type, so a record cannot be built as a group by one field and a plain area
    // by the other.
    record.isAreaGroup = type == AreaType::areaGroup;
    record.groupID = groupID;
    record.backgroundColor = color;
    return record;
}

inline POI poi(const QString &id, Category category, std::optional<CategoryType> type,
               const QList<Area> &places)
{
    POI record;
    record.id = id;
    record.title = id;
    record.icon = category.defaultIcon(type);
    record.category = category;
    record.type = type;
    for (const Area &place : places) {
        POILocation entry;
        entry.location = place.location;
        entry.area = place;
        // Each place overwrites the resort, so the last one decides. With no places the resort
        // stays as a new POI has it.
        record.resort = place.resort;
        record.locations.append(entry);
    }
    return record;
}

// Works on its own copy and leaves the caller's record alone. A prefix or suffix that is not given
// is cleared, not kept.
inline POI titled(POI record, const QString &title,
                  std::optional<QString> prefix = std::nullopt,
                  std::optional<QString> suffix = std::nullopt)
{
    record.title = title;
    record.titlePrefix = std::move(prefix);
    record.titleSuffix = std::move(suffix);
    return record;
}

inline IconCategory iconCategory(const QString &id, qint64 order = 0)
{
    IconCategory record;
    record.id = id;
    record.title = id;
    record.order = order;
    return record;
}

} // namespace BrowseFixture
