#pragma once

#include "SeedData.h"

#include "platform/InMemoryDatabase.h"
#include "platform/SqliteDatabase.h"
#include "store/FirestoreManager.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>

// One seeded database file per size, made on first use and kept for the whole run.
inline QString seededDatabase(int pois)
{
    static QTemporaryDir directory;
    static QHash<int, QString> paths;
    if (auto found = paths.find(pois); found != paths.end())
        return *found;
    const QString path = directory.filePath(QStringLiteral("seed-%1.sqlite").arg(pois));
    SqliteDatabase database(path);
    if (auto error = SeedGenerator::write(database, SeedGenerator::generate(pois)))
        qFatal("cannot seed the benchmark database: %s", qPrintable(error->description));
    paths.insert(pois, path);
    return path;
}

// A store over the in-memory database holding the generated data set of a size, as
// delivered by its listeners; made on first use and kept for the whole run.
inline FirestoreManager &seededStore(int pois)
{
    static QHash<int, FirestoreManager *> stores;
    FirestoreManager *&store = stores[pois];
    if (!store) {
        store = new FirestoreManager(new InMemoryDatabase, false);
        const SeedData data = SeedGenerator::generate(pois);
        store->handleResortsSnapshot({data.resorts});
        store->handleLocationsSnapshot({data.locations});
        store->handleAreasSnapshot({data.areas});
        store->handlePOIsSnapshot({data.pois});
        store->handleIconCategoriesSnapshot({data.iconCategories});
    }
    return *store;
}
