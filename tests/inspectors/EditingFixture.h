#pragma once

#include "support/EventLoop.h"
#include "support/FixtureStore.h"

#include "navigation/core/SelectionManager.h"

#include <QList>
#include <QTest>

// The identifiers in the selection's content slots, "" for an empty one.
inline QStringList contentIDs(const SelectionManager &selection)
{
    QStringList ids;
    for (const SelectionManager::Slot &slot : selection.content())
        ids.append(slot ? slot->id : QString());
    return ids;
}

// A small guide in an in-memory store that can fail its writes on demand:
//   resort R1 (locations P1 park, H1 hotel; P1 has group G1 with member A1, area A2),
//   resort R2 (only hotel H2), resort R3 (park P3), resort R4 (no locations).
struct EditingFixture : Fixture::FixtureStore
{
    SelectionManager selection;

    Resort r1 = Fixture::resort(QStringLiteral("R1"), 1990);
    Resort r2 = Fixture::resort(QStringLiteral("R2"), 1991);
    Resort r3 = Fixture::resort(QStringLiteral("R3"), 1992);
    Resort r4 = Fixture::resort(QStringLiteral("R4"), 1993);
    Location p1 = Fixture::location(QStringLiteral("P1"), r1, LocationType::park);
    Location h1 = Fixture::location(QStringLiteral("H1"), r1, LocationType::hotel);
    Location h2 = Fixture::location(QStringLiteral("H2"), r2, LocationType::hotel);
    Location p3 = Fixture::location(QStringLiteral("P3"), r3, LocationType::park);
    Area g1 = Fixture::area(QStringLiteral("G1"), p1, AreaType::areaGroup);
    Area a1 = Fixture::area(QStringLiteral("A1"), p1, AreaType::area, QStringLiteral("G1"));
    Area a2 = Fixture::area(QStringLiteral("A2"), p1, AreaType::area);
    Area g3 = Fixture::area(QStringLiteral("G3"), p3, AreaType::areaGroup);

    EditingFixture()
    {
        store.setResorts({r1, r2, r3, r4});
        store.setLocations({p1, h1, h2, p3});
        setAreas({g1, a1, a2, g3});
    }

    // Puts the guide into the database and lets the store follow it through its
    // listeners, so that its records carry revisions and another client can change
    // them meanwhile (database->putDocument and removeDocument).
    void followDatabase()
    {
        Fixture::put(*database, QList<Resort>{r1, r2, r3, r4});
        Fixture::put(*database, QList<Location>{p1, h1, h2, p3});
        Fixture::put(*database, QList<Area>{g1, a1, a2, g3});
        store.addListeners(false);
        QTRY_VERIFY(store.areas().size() == 4 && !store.areas().first().revision.value.isNone());
    }
};
