#pragma once

#include "model/Area.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordDocuments.h"
#include "model/Resort.h"
#include "navigation/core/SelectionManager.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QCoreApplication>
#include <QTest>

// A small guide in an in-memory store that can fail its writes on demand:
//   resort R1 (locations P1 park, H1 hotel; P1 has group G1 with member A1, area A2),
//   resort R2 (only hotel H2), resort R3 (park P3), resort R4 (no locations).
struct EditingFixture
{
    InMemoryDatabase *database = new InMemoryDatabase;
    FirestoreManager store{database, false};
    SelectionManager selection;

    Resort r1 = resort(QStringLiteral("R1"), 1990);
    Resort r2 = resort(QStringLiteral("R2"), 1991);
    Resort r3 = resort(QStringLiteral("R3"), 1992);
    Resort r4 = resort(QStringLiteral("R4"), 1993);
    Location p1 = location(QStringLiteral("P1"), r1, LocationType::park);
    Location h1 = location(QStringLiteral("H1"), r1, LocationType::hotel);
    Location h2 = location(QStringLiteral("H2"), r2, LocationType::hotel);
    Location p3 = location(QStringLiteral("P3"), r3, LocationType::park);
    Area g1 = area(QStringLiteral("G1"), p1, AreaType::areaGroup);
    Area a1 = area(QStringLiteral("A1"), p1, AreaType::area, QStringLiteral("G1"));
    Area a2 = area(QStringLiteral("A2"), p1, AreaType::area);
    Area g3 = area(QStringLiteral("G3"), p3, AreaType::areaGroup);

    EditingFixture()
    {
        store.setResorts({r1, r2, r3, r4});
        store.setLocations({p1, h1, h2, p3});
        setAreas({g1, a1, a2, g3});
    }

    void setAreas(const QList<Area> &areas)
    {
        store.setAreas(areas);
        QList<Area> groups;
        for (const Area &area : areas) {
            if (area.isGroup())
                groups.append(area);
        }
        store.setAreaGroups(groups);
    }

    // Puts the guide into the database and lets the store follow it through its
    // listeners, so that its records carry revisions and another client can change
    // them meanwhile (database->putDocument and removeDocument).
    void followDatabase()
    {
        for (const Resort &resort : {r1, r2, r3, r4})
            database->putDocument(RecordDocuments::resortsCollection(), resort.id,
                                  RecordDocuments::writeResortDocument(resort));
        for (const Location &location : {p1, h1, h2, p3})
            database->putDocument(RecordDocuments::locationsCollection(), location.id,
                                  RecordDocuments::writeLocationDocument(location));
        for (const Area &area : {g1, a1, a2, g3})
            database->putDocument(RecordDocuments::areasCollection(), area.id, RecordDocuments::writeAreaDocument(area));
        store.addListeners(false);
        QTRY_VERIFY(store.areas().size() == 4 && !store.areas().first().revision.value.isNone());
    }

    void failWrites(const QString &message = QStringLiteral("disk full"))
    {
        database->setFailure(InMemoryDatabase::Operation::SetDocument, DatabaseError{message});
        database->setFailure(InMemoryDatabase::Operation::DeleteDocument, DatabaseError{message});
    }

    static Resort resort(const QString &id, qint64 opening)
    {
        Resort resort = Resort::makeNew(opening);
        resort.id = id;
        resort.title = QStringLiteral("Resort ") + id;
        return resort;
    }

    static Location location(const QString &id, const Resort &parent, LocationType type)
    {
        Location location = Location::makeNew({parent}, 2000);
        location.id = id;
        location.title = QStringLiteral("Location ") + id;
        location.type = type;
        return location;
    }

    static Area area(const QString &id, const Location &parent, AreaType type,
                     const QString &groupID = Area::noAreaGroupAssigned())
    {
        Area area = Area::placeholder();
        area.id = id;
        area.title = QStringLiteral("Area ") + id;
        area.resort = parent.resort;
        area.location = parent;
        area.type = type;
        area.isAreaGroup = type == AreaType::areaGroup;
        area.groupID = groupID;
        return area;
    }

    // Runs everything posted so far (selection blocks, store answers).
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
};
