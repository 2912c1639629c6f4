#pragma once

// A small guide for the point-of-interest editor's tests, held by a store that
// never touches a database of its own:
//
//   harbor (resort)   park    "harbor-park":  "harbor-lands" (group), "pier" (area), "cove" (hidden)
//                     park    "harbor-groups": "harbor-groups-lands" (group) only
//                     hotel   "harbor-inn":   "inn-lobby" (area)
//                     district "harbor-walk":  no areas
//   summit (resort)   park    "summit-park":  "summit-peak" (area, green)
//   quiet (resort)    park    "quiet-park":   "quiet-lands" (group) only
//   empty (resort)    no locations

#include "model/Area.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QString>

#include <memory>

namespace POIFixture {

inline Resort resort(const QString &id, std::optional<Theme::ItemColor> color = std::nullopt)
{
    Resort record = Resort::makeNew(1990);
    record.id = id;
    record.title = QStringLiteral("Resort ") + id;
    record.backgroundColor = color;
    return record;
}

inline Location location(const QString &id, const Resort &parent, LocationType type = LocationType::park,
                         std::optional<Theme::ItemColor> color = std::nullopt)
{
    Location record = Location::makeNew({parent}, 1990);
    record.id = id;
    record.title = QStringLiteral("Location ") + id;
    record.type = type;
    record.backgroundColor = color;
    return record;
}

inline Area area(const QString &id, const Location &parent, AreaType type = AreaType::area,
                 std::optional<Theme::ItemColor> color = std::nullopt)
{
    Area record = Area::makeNew({parent.resort}, {parent});
    record.id = id;
    record.title = QStringLiteral("Area ") + id;
    record.type = type;
    record.isAreaGroup = type == AreaType::areaGroup;
    record.backgroundColor = color;
    return record;
}

inline POILocation place(const Area &area, std::optional<double> latitude = std::nullopt,
                         std::optional<double> longitude = std::nullopt)
{
    POILocation place;
    place.location = area.location;
    place.area = area;
    place.latitude = latitude;
    place.longitude = longitude;
    return place;
}

inline POI poi(const QString &id, const Resort &parent, const QList<Area> &areas = {},
               Category category = Category::attraction,
               std::optional<CategoryType> type = CategoryType::gentleRide)
{
    POI record;
    record.id = id;
    record.title = QStringLiteral("POI ") + id;
    record.category = category;
    record.type = type;
    record.icon = category.defaultIcon(type);
    record.opening = 2001;
    record.resort = parent;
    for (const Area &area : areas)
        record.locations.append(place(area));
    return record;
}

// The records of the guide above, and a store holding them.
struct Guide
{
    Resort harbor = resort(QStringLiteral("harbor"), Theme::ItemColor::blue);
    Resort summit = resort(QStringLiteral("summit"));
    Resort quiet = resort(QStringLiteral("quiet"));
    Resort empty = resort(QStringLiteral("empty"));

    Location harborPark = location(QStringLiteral("harbor-park"), harbor, LocationType::park, Theme::ItemColor::orange);
    Location harborGroups = location(QStringLiteral("harbor-groups"), harbor);
    Location harborInn = location(QStringLiteral("harbor-inn"), harbor, LocationType::hotel);
    Location harborWalk = location(QStringLiteral("harbor-walk"), harbor, LocationType::district);
    Location summitPark = location(QStringLiteral("summit-park"), summit);
    Location quietPark = location(QStringLiteral("quiet-park"), quiet);

    Area harborLands = area(QStringLiteral("harbor-lands"), harborPark, AreaType::areaGroup);
    Area pier = area(QStringLiteral("pier"), harborPark, AreaType::area, Theme::ItemColor::red);
    Area cove = area(QStringLiteral("cove"), harborPark, AreaType::hiddenArea);
    Area groupsLands = area(QStringLiteral("harbor-groups-lands"), harborGroups, AreaType::areaGroup);
    Area innLobby = area(QStringLiteral("inn-lobby"), harborInn);
    Area summitPeak = area(QStringLiteral("summit-peak"), summitPark, AreaType::area, Theme::ItemColor::green);
    Area quietLands = area(QStringLiteral("quiet-lands"), quietPark, AreaType::areaGroup);

    std::unique_ptr<FirestoreManager> store;

    Guide() : store(std::make_unique<FirestoreManager>(new InMemoryDatabase, false))
    {
        store->setResorts({harbor, summit, quiet, empty});
        store->setLocations({harborPark, harborGroups, harborInn, harborWalk, summitPark, quietPark});
        store->setAreas({harborLands, pier, cove, groupsLands, innLobby, summitPeak, quietLands});
    }
};

// The guide's database, to look at the requests or to make writes fail.
inline InMemoryDatabase &database(const Guide &guide)
{
    return *static_cast<InMemoryDatabase *>(guide.store->database());
}

// Runs everything posted so far (selection blocks, store answers).
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace POIFixture
