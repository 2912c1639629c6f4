#pragma once

// A store over an in-memory database, for tests that need records in a store: handed
// over as if loaded (setResorts, setAreas, ...), or put into the database for the
// store to follow through its listeners.

#include "RecordBuilders.h"

#include "model/RecordDocuments.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QList>
#include <QString>

namespace Fixture {

// The record as the document that stores it.
inline Document document(const Resort &record)
{
    return {record.id, RecordDocuments::writeResortDocument(record)};
}
inline Document document(const Location &record)
{
    return {record.id, RecordDocuments::writeLocationDocument(record)};
}
inline Document document(const Area &record)
{
    return {record.id, RecordDocuments::writeAreaDocument(record)};
}
inline Document document(const POI &record)
{
    return {record.id, RecordDocuments::writePOIDocument(record)};
}
inline Document document(const IconCategory &record)
{
    return {record.id, RecordDocuments::writeIconCategoryDocument(record)};
}

// The collection that holds records of the kind.
inline QString collectionOf(const Resort &)
{
    return RecordDocuments::resortsCollection();
}
inline QString collectionOf(const Location &)
{
    return RecordDocuments::locationsCollection();
}
inline QString collectionOf(const Area &)
{
    return RecordDocuments::areasCollection();
}
inline QString collectionOf(const POI &)
{
    return RecordDocuments::poisCollection();
}
inline QString collectionOf(const IconCategory &)
{
    return RecordDocuments::iconCategoriesCollection();
}

// Writes the record's document into the database, past any store.
template <typename Record>
void put(InMemoryDatabase &database, const Record &record)
{
    database.putDocument(collectionOf(record), record.id, document(record).fields);
}
template <typename Record>
void put(InMemoryDatabase &database, const QList<Record> &records)
{
    for (const Record &record : records)
        put(database, record);
}

// One record of each collection, linked: resort r1, location l1, area a1 (in no
// group), point of interest p1 ("Ride") standing in a1, icon category ic1.
inline void fillSmallDataSet(InMemoryDatabase &database)
{
    const Resort r1 = resort(QStringLiteral("r1"));
    const Location l1 = location(QStringLiteral("l1"), r1);
    const Area a1 = area(QStringLiteral("a1"), l1);
    put(database, r1);
    put(database, l1);
    put(database, a1);
    put(database, titled(poi(QStringLiteral("p1"), r1, {a1}), QStringLiteral("Ride")));
    put(database, iconCategory(QStringLiteral("ic1"), {QStringLiteral("Icon/Park")}, {IconCategoryUsage::resorts}));
}

// The store and its database; the store loads nothing until told to.
struct FixtureStore
{
    InMemoryDatabase *database = new InMemoryDatabase; // owned by the store
    FirestoreManager store{database, false};

    // The areas as if loaded, and the area groups among them.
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

    // Writes and deletes fail from now on with `message`.
    void failWrites(const QString &message = QStringLiteral("disk full"))
    {
        database->setFailure(InMemoryDatabase::Operation::SetDocument, DatabaseError{message});
        database->setFailure(InMemoryDatabase::Operation::DeleteDocument, DatabaseError{message});
    }
};

} // namespace Fixture
