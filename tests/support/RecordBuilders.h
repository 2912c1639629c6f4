#pragma once

// Builders of small linked records, one naming for every test and benchmark: a
// record's title is its kind and its identifier ("Resort R1", "Location P1",
// "Area A1", "POI p1", "Category ic1"); every other field is the template's.
// Tests that need other values change the built record (`titled`, `colored`).

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace Fixture {

inline Resort resort(const QString &id, qint64 opening = 2000)
{
    Resort record = Resort::makeNew(opening);
    record.id = id;
    record.title = QStringLiteral("Resort ") + id;
    return record;
}

inline Resort resort(const QString &id, ResortType::Value type, qint64 opening = 2000)
{
    Resort record = resort(id, opening);
    record.type = type;
    return record;
}

inline Location location(const QString &id, const Resort &parent, LocationType type = LocationType::park,
                         qint64 opening = 2000)
{
    Location record = Location::makeNew({parent}, opening);
    record.id = id;
    record.title = QStringLiteral("Location ") + id;
    record.type = type;
    return record;
}

// An area of `parent` and its resort; an area group is flagged as one in its stored
// field too.
inline Area area(const QString &id, const Location &parent, AreaType type = AreaType::area,
                 const QString &groupID = Area::noAreaGroupAssigned(), qint64 order = 0)
{
    Area record = Area::makeNew({parent.resort}, {parent});
    record.id = id;
    record.title = QStringLiteral("Area ") + id;
    record.type = type;
    record.isAreaGroup = type == AreaType::areaGroup;
    record.groupID = groupID;
    record.order = order;
    return record;
}

// A place of a point of interest: the area and its location.
inline POILocation place(const Area &area, std::optional<double> latitude = std::nullopt,
                         std::optional<double> longitude = std::nullopt)
{
    POILocation record;
    record.location = area.location;
    record.area = area;
    record.latitude = latitude;
    record.longitude = longitude;
    return record;
}

// A point of interest of `parent` standing in `areas`, with its category's icon.
inline POI poi(const QString &id, const Resort &parent, const QList<Area> &areas = {},
               Category category = Category::attraction, std::optional<CategoryType> type = CategoryType::gentleRide)
{
    POI record = POI::placeholder(2000);
    record.id = id;
    record.title = QStringLiteral("POI ") + id;
    record.category = category;
    record.type = type;
    record.icon = category.defaultIcon(type);
    record.resort = parent;
    for (const Area &area : areas)
        record.locations.append(place(area));
    return record;
}

// The same, of the resort of its first place (a placeholder resort without places).
inline POI poi(const QString &id, Category category, std::optional<CategoryType> type, const QList<Area> &places)
{
    return poi(id, places.isEmpty() ? Resort::placeholder() : places.first().resort.get(), places, category, type);
}

inline IconCategory iconCategory(const QString &id, qint64 order = 0)
{
    IconCategory record = IconCategory::makeNew();
    record.id = id;
    record.title = QStringLiteral("Category ") + id;
    record.order = order;
    return record;
}

inline IconCategory iconCategory(const QString &id, const QStringList &icons, const QList<IconCategoryUsage> &usage,
                                 qint64 order = 0)
{
    IconCategory record = iconCategory(id, order);
    record.icons = QSet<QString>(icons.begin(), icons.end());
    record.usage = QSet<IconCategoryUsage>(usage.begin(), usage.end());
    return record;
}

// The identifiers of records or documents, in their order.
template <typename Record>
QStringList idsOf(const QList<Record> &records)
{
    QStringList ids;
    for (const Record &record : records)
        ids.append(record.id);
    return ids;
}

// The record with another title, and with this prefix and suffix where the kind has them.
template <typename Record>
Record titled(Record record, const QString &title, std::optional<QString> prefix = std::nullopt,
              std::optional<QString> suffix = std::nullopt)
{
    record.title = title;
    if constexpr (requires { record.titlePrefix; }) {
        record.titlePrefix = std::move(prefix);
        record.titleSuffix = std::move(suffix);
    }
    return record;
}

// The record with its own background colour.
template <typename Record>
Record colored(Record record, std::optional<Theme::ItemColor> color)
{
    record.backgroundColor = color;
    return record;
}

} // namespace Fixture
