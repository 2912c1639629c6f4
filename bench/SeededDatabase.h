#pragma once

#include "SeedData.h"
#include "platform/SqliteDatabase.h"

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
