/*
 * Resolves record ids through one hash per record kind. Each setter rebuilds its own hash, and the
 * finders compose the requested id just as the keys were composed, so the two sides must keep
 * using the same form.
 */
#include "model/RecordIndex.h"

#include "model/Area.h"
#include "model/Location.h"
#include "model/Resort.h"

namespace {

// Canonically equivalent identifiers name the same record: keys are composed.
QString composed(const QString &id)
{
    // For example, "e" followed by U+0301 becomes the single character U+00E9.
    return id.normalized(QString::NormalizationForm_C);
}

template <typename Record>
void indexFirstMatches(QHash<QString, SharedValue<Record>> &index, const QList<Record> &records)
{
    // Records absent from the new list must stop being found.
    index.clear();
    index.reserve(records.size());
    for (const Record &record : records) {
        const QString key = composed(record.id);
        // insert() would replace an earlier entry: with ids "a", "b", "a", the third record is
        // skipped.
        if (!index.contains(key))
            index.insert(key, record);
    }
}

template <typename Record>
const SharedValue<Record> *lookUp(const QHash<QString, SharedValue<Record>> &index, const QString &id)
{
    const auto found = index.constFind(composed(id));
    // The pointer refers into the hash, so refilling that hash invalidates it.
    return found == index.cend() ? nullptr : &found.value();
}

} // namespace

void RecordIndex::setResorts(const QList<Resort> &resorts)
{
    indexFirstMatches(m_resorts, resorts);
}

void RecordIndex::setLocations(const QList<Location> &locations)
{
    indexFirstMatches(m_locations, locations);
}

void RecordIndex::setAreas(const QList<Area> &areas)
{
    indexFirstMatches(m_areas, areas);
}

const SharedValue<Resort> *RecordIndex::findResort(const QString &id) const
{
    return lookUp(m_resorts, id);
}

const SharedValue<Location> *RecordIndex::findLocation(const QString &id) const
{
    return lookUp(m_locations, id);
}

const SharedValue<Area> *RecordIndex::findArea(const QString &id) const
{
    return lookUp(m_areas, id);
}
