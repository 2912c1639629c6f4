#include "navigation/POIPlaceIndex.h"

#include "store/FirestoreManager.h"

#include <QObject>

#include <algorithm>

namespace {

// The index of one store's array, kept as a child of the store. It lets go of an
// array as soon as a new one is delivered, so that the store stays the last holder of
// the old records and releases them as it does.
class StoreIndexHolder : public QObject
{
public:
    explicit StoreIndexHolder(FirestoreManager &store)
        : QObject(&store)
        , m_store(store)
    {
        setObjectName(QStringLiteral("poiPlaceIndex"));
        connect(&store, &FirestoreManager::poisChanged, this, [this] {
            if (m_index && !m_index->isFor(m_store.pois()))
                m_index.reset();
        });
    }

    std::shared_ptr<const POIPlaceIndex> current()
    {
        if (!m_index || !m_index->isFor(m_store.pois()))
            m_index = std::make_shared<const POIPlaceIndex>(m_store.pois());
        return m_index;
    }

private:
    FirestoreManager &m_store;
    std::shared_ptr<const POIPlaceIndex> m_index;
};

} // namespace

template<typename Record>
void POIPlaceIndex::Groups<Record>::add(const Record *record, qsizetype position,
                                        QHash<const Record *, qsizetype> &groupOf)
{
    auto found = groupOf.constFind(record);
    if (found == groupOf.cend()) {
        found = groupOf.insert(record, groups.size());
        groups.append(Group{record, {}});
        byID[record->id].append(*found);
    }
    QList<qsizetype> &positions = groups[*found].positions;
    // Two places of one point of interest in the same instance list it once.
    if (positions.isEmpty() || positions.constLast() != position)
        positions.append(position);
}

template<typename Record>
QList<qsizetype> POIPlaceIndex::Groups<Record>::matching(const Record &wanted) const
{
    QList<qsizetype> result;
    int matched = 0;
    for (const qsizetype group : byID.value(wanted.id)) {
        if (!(*groups.at(group).record == wanted))
            continue;
        result += groups.at(group).positions;
        ++matched;
    }
    // Equal instances that are not one: their positions interleave and may repeat.
    if (matched > 1) {
        std::sort(result.begin(), result.end());
        result.erase(std::unique(result.begin(), result.end()), result.end());
    }
    return result;
}

template<typename Record>
bool POIPlaceIndex::Groups<Record>::any(const Record &wanted) const
{
    for (const qsizetype group : byID.value(wanted.id)) {
        if (*groups.at(group).record == wanted)
            return true;
    }
    return false;
}

POIPlaceIndex::POIPlaceIndex(QList<POI> pois)
    : m_pois(std::move(pois))
{
    QHash<const Area *, qsizetype> areaGroups;
    QHash<const Location *, qsizetype> locationGroups;
    for (qsizetype position = 0; position < m_pois.size(); ++position) {
        for (const POILocation &place : m_pois.at(position).locations) {
            m_areas.add(&place.area.get(), position, areaGroups);
            m_locations.add(&place.location.get(), position, locationGroups);
        }
    }
}

QList<qsizetype> POIPlaceIndex::inArea(const Area &area) const
{
    return m_areas.matching(area);
}

QList<qsizetype> POIPlaceIndex::atLocation(const Location &location) const
{
    return m_locations.matching(location);
}

bool POIPlaceIndex::hasPlaceIn(const Area &area) const
{
    return m_areas.any(area);
}

std::shared_ptr<const POIPlaceIndex> POIPlaceIndex::of(FirestoreManager &store)
{
    // The holder is the store's only child of that name.
    auto *holder = static_cast<StoreIndexHolder *>(
        store.findChild<QObject *>(QStringLiteral("poiPlaceIndex"), Qt::FindDirectChildrenOnly));
    if (!holder)
        holder = new StoreIndexHolder(store);
    return holder->current();
}
