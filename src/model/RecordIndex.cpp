#include "model/RecordIndex.h"

#include "model/Area.h"
#include "model/Location.h"
#include "model/Resort.h"

namespace {

template <typename Record>
void indexFirstMatches(QHash<QString, const Record *> &index, const QList<Record> &records)
{
    index.clear();
    index.reserve(records.size());
    for (const Record &record : records) {
        if (!index.contains(record.id))
            index.insert(record.id, &record);
    }
}

template <typename Record>
const Record *lookUp(const QHash<QString, const Record *> &index, const QString &id)
{
    return index.value(id, nullptr);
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

const Resort *RecordIndex::findResort(const QString &id) const
{
    return lookUp(m_resorts, id);
}

const Location *RecordIndex::findLocation(const QString &id) const
{
    return lookUp(m_locations, id);
}

const Area *RecordIndex::findArea(const QString &id) const
{
    return lookUp(m_areas, id);
}
