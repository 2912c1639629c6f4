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
        // A delivery that names the records it changed moves the index along; any other
        // lets go of it until it is needed again.
        connect(&store, &FirestoreManager::poisChanged, this, [this] {
            if (!m_index || m_generation == m_store.poiGeneration())
                return;
            if (m_store.lastPOIChange().whole || m_generation + 1 != m_store.poiGeneration()) {
                m_index.reset();
                return;
            }
            m_index = std::make_shared<const POIPlaceIndex>(m_index->updated(m_store.pois(), m_store.lastPOIChange()));
            m_generation = m_store.poiGeneration();
        });
    }

    std::shared_ptr<const POIPlaceIndex> current()
    {
        if (!m_index || m_generation != m_store.poiGeneration()) {
            m_index = std::make_shared<const POIPlaceIndex>(m_store.pois());
            m_generation = m_store.poiGeneration();
        }
        return m_index;
    }

private:
    FirestoreManager &m_store;
    std::shared_ptr<const POIPlaceIndex> m_index;
    quint64 m_generation = 0; // the store's generation the index was built for
};

} // namespace

template<typename Record>
void POIPlaceIndex::Groups<Record>::add(const SharedValue<Record> &record, qsizetype position, bool sorted)
{
    auto found = groupOf.constFind(&record.get());
    if (found == groupOf.cend()) {
        found = groupOf.insert(&record.get(), groups.size());
        groups.append(Group{record, {}});
        byID[record->id].append(*found);
    }
    QList<qsizetype> &positions = groups[*found].positions;
    if (sorted) {
        const auto at = std::lower_bound(positions.begin(), positions.end(), position);
        if (at == positions.end() || *at != position)
            positions.insert(at, position);
        return;
    }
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
        if (!(groups.at(group).record.get() == wanted))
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
        if (!groups.at(group).positions.isEmpty() && groups.at(group).record.get() == wanted)
            return true;
    }
    return false;
}

POIPlaceIndex::POIPlaceIndex(const QList<POI> &pois)
{
    m_entries.reserve(pois.size());
    for (qsizetype position = 0; position < pois.size(); ++position) {
        m_entries.append(entryOf(pois.at(position)));
        add(pois.at(position), position, false);
    }
}

POIPlaceIndex::Entry POIPlaceIndex::entryOf(const POI &poi)
{
    // The instances stay alive as long as the index holds them in its groups, so an
    // address stands for one instance.
    size_t places = qHash(poi.locations.size());
    for (const POILocation &place : poi.locations)
        places = qHashMulti(places, &place.area.get(), &place.location.get());
    return Entry{poi.id, poi.locations.toList().constData(), places};
}

void POIPlaceIndex::add(const POI &poi, qsizetype position, bool sorted)
{
    for (const POILocation &place : poi.locations) {
        m_areas.add(place.area, position, sorted);
        m_locations.add(place.location, position, sorted);
    }
}

POIPlaceIndex POIPlaceIndex::updated(const QList<POI> &pois, const ArrayChange &change) const
{
    // Changes of many records are cheaper read whole.
    const QStringList touched = change.changed + change.added + change.removed;
    if (change.whole || touched.size() > 64)
        return POIPlaceIndex(pois);
    const auto isTouched = [&touched](const QString &id) { return touched.contains(id); };

    // The records the change does not name keep their order: pair them up, old with new.
    // A record the change left alone still holds the very identifier and places it
    // had, so most pairs are told by their addresses, without comparing text.
    QList<qsizetype> moved(m_entries.size(), -1); // old position -> new position, -1 when named
    QList<qsizetype> named;                       // new positions of the records named
    POIPlaceIndex result;
    result.m_entries.reserve(pois.size());
    const auto addNamed = [&](qsizetype position) {
        result.m_entries.append(entryOf(pois.at(position)));
        named.append(position);
    };
    qsizetype before = 0;
    qsizetype after = 0;
    while (before < m_entries.size() && after < pois.size()) {
        const Entry &old = m_entries.at(before);
        const POI &now = pois.at(after);
        if (old.id.constData() != now.id.constData() || old.id.size() != now.id.size()) {
            if (isTouched(old.id)) {
                ++before;
                continue;
            }
            if (isTouched(now.id)) {
                addNamed(after++);
                continue;
            }
            if (old.id != now.id)
                return POIPlaceIndex(pois);
        }
        const POILocation *places = now.locations.toList().constData();
        Entry entry = places && places == old.placesData ? Entry{now.id, places, old.places} : entryOf(now);
        if (entry.places != old.places)
            return POIPlaceIndex(pois);
        result.m_entries.append(std::move(entry));
        moved[before++] = after++;
    }
    for (; before < m_entries.size(); ++before) {
        if (!isTouched(m_entries.at(before).id))
            return POIPlaceIndex(pois);
    }
    for (; after < pois.size(); ++after) {
        if (!isTouched(pois.at(after).id))
            return POIPlaceIndex(pois);
        addNamed(after);
    }

    result.m_areas = m_areas;
    result.m_locations = m_locations;
    const auto follow = [&moved](auto &groups) {
        for (auto &group : groups.groups) {
            QList<qsizetype> positions;
            positions.reserve(group.positions.size());
            for (const qsizetype position : std::as_const(group.positions)) {
                if (moved.at(position) >= 0)
                    positions.append(moved.at(position));
            }
            group.positions = std::move(positions);
        }
    };
    follow(result.m_areas);
    follow(result.m_locations);
    for (const qsizetype position : std::as_const(named))
        result.add(pois.at(position), position, true);
    return result;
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

namespace {

StoreIndexHolder &holderOf(FirestoreManager &store)
{
    // The holder is the store's only child of that name.
    auto *holder = static_cast<StoreIndexHolder *>(
        store.findChild<QObject *>(QStringLiteral("poiPlaceIndex"), Qt::FindDirectChildrenOnly));
    return holder ? *holder : *new StoreIndexHolder(store);
}

} // namespace

std::shared_ptr<const POIPlaceIndex> POIPlaceIndex::of(FirestoreManager &store)
{
    return holderOf(store).current();
}

void POIPlaceIndex::watch(FirestoreManager &store)
{
    holderOf(store);
}
