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

#include "support/EventLoop.h"
#include "support/FixtureStore.h"

#include <QList>
#include <QString>

#include <memory>

namespace POIFixture {

using namespace Fixture;

// The records of the guide above, and a store holding them.
struct Guide
{
    Resort harbor = colored(resort(QStringLiteral("harbor"), 1990), Theme::ItemColor::blue);
    Resort summit = resort(QStringLiteral("summit"), 1990);
    Resort quiet = resort(QStringLiteral("quiet"), 1990);
    Resort empty = resort(QStringLiteral("empty"), 1990);

    Location harborPark =
        colored(location(QStringLiteral("harbor-park"), harbor, LocationType::park, 1990), Theme::ItemColor::orange);
    Location harborGroups = location(QStringLiteral("harbor-groups"), harbor, LocationType::park, 1990);
    Location harborInn = location(QStringLiteral("harbor-inn"), harbor, LocationType::hotel, 1990);
    Location harborWalk = location(QStringLiteral("harbor-walk"), harbor, LocationType::district, 1990);
    Location summitPark = location(QStringLiteral("summit-park"), summit, LocationType::park, 1990);
    Location quietPark = location(QStringLiteral("quiet-park"), quiet, LocationType::park, 1990);

    Area harborLands = area(QStringLiteral("harbor-lands"), harborPark, AreaType::areaGroup);
    Area pier = colored(area(QStringLiteral("pier"), harborPark), Theme::ItemColor::red);
    Area cove = area(QStringLiteral("cove"), harborPark, AreaType::hiddenArea);
    Area groupsLands = area(QStringLiteral("harbor-groups-lands"), harborGroups, AreaType::areaGroup);
    Area innLobby = area(QStringLiteral("inn-lobby"), harborInn);
    Area summitPeak = colored(area(QStringLiteral("summit-peak"), summitPark), Theme::ItemColor::green);
    Area quietLands = area(QStringLiteral("quiet-lands"), quietPark, AreaType::areaGroup);

    // Held apart so that a guide can be assigned afresh.
    std::unique_ptr<FixtureStore> fixture = std::make_unique<FixtureStore>();
    FirestoreManager *store = &fixture->store;

    Guide()
    {
        store->setResorts({harbor, summit, quiet, empty});
        store->setLocations({harborPark, harborGroups, harborInn, harborWalk, summitPark, quietPark});
        store->setAreas({harborLands, pier, cove, groupsLands, innLobby, summitPeak, quietLands});
    }
};

// The guide's database, to look at the requests or to make writes fail.
inline InMemoryDatabase &database(const Guide &guide)
{
    return *guide.fixture->database;
}

} // namespace POIFixture
