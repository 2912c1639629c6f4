#pragma once

#include "model/DocumentValue.h"
#include "platform/DocumentDatabase.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class SqliteDatabase;

// The documents of a data set, by collection.
struct SeedData
{
    QList<Document> resorts;
    QList<Document> locations;
    QList<Document> areas;
    QList<Document> pois;
    QList<Document> iconCategories;

    // The collections with their stored names, in load order.
    QList<std::pair<QString, const QList<Document> *>> collections() const;

    qsizetype documentCount() const
    {
        return resorts.size() + locations.size() + areas.size() + pois.size() + iconCategories.size();
    }
};

namespace SeedGenerator {

// A theme-park guide with `poiCount` points of interest and proportionate parents:
// about one resort per 750 points of interest (at least three), five locations per
// resort (parks, a district, hotels), one area per ten points of interest (at least
// six per location) with area groups and hidden areas, and eight icon categories
// made of catalog icons. The same count always gives the same documents.
SeedData generate(int poiCount);

// The small set the README's run command starts on.
SeedData demo();

// A data set from a JSON file: an object whose keys are collection names ("resorts",
// "locations", "areas", "pois", "iconCategories"), each an object of documents by
// identifier, each document an object of fields. Whole numbers written without a
// fraction or exponent become integers, other numbers doubles. Text must be valid
// UTF-8 without half surrogate pairs, and every document must keep the limits of
// DocumentLimits (identifier, nesting, size); otherwise nothing is taken and *error
// lists the documents at fault.
std::optional<SeedData> fromJson(const QByteArray &json, QString *error);

// Writes every collection in one transaction each; documents of the same identifier
// are replaced.
std::optional<DatabaseError> write(SqliteDatabase &database, const SeedData &data);

} // namespace SeedGenerator
