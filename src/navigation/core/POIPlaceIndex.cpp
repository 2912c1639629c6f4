#include "navigation/core/POIPlaceIndex.h"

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
            if (!m_index || m_index->isFor(m_store.pois()))
                return;
            if (m_store.lastPOIChange().whole)
                m_index.reset();
            else
                m_index = std::make_shared<const POIPlaceIndex>(m_index->updated(m_store.pois(), m_store.lastPOIChange()));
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

POIPlaceIndex::POIPlaceIndex(QList<POI> pois)
    : m_pois(std::move(pois))
{
    for (qsizetype position = 0; position < m_pois.size(); ++position)
        add(position, false);
}

void POIPlaceIndex::add(qsizetype position, bool sorted)
{
    for (const POILocation &place : m_pois.at(position).locations) {
        m_areas.add(place.area, position, sorted);
        m_locations.add(place.location, position, sorted);
    }
}

namespace {

// Whether two versions of a record stand at the same places, held by the same instances.
bool samePlaces(const POI &a, const POI &b)
{
    if (a.locations.size() != b.locations.size())
        return false;
    for (qsizetype i = 0; i < a.locations.size(); ++i) {
        if (!a.locations.at(i).area.isSharedWith(b.locations.at(i).area)
            || !a.locations.at(i).location.isSharedWith(b.locations.at(i).location))
            return false;
    }
    return true;
}

} // namespace

POIPlaceIndex POIPlaceIndex::updated(QList<POI> pois, const ArrayChange &change) const
{
    // Changes of many records are cheaper read whole.
    const QStringList touched = change.changed + change.added + change.removed;
    if (change.whole || touched.size() > 64)
        return POIPlaceIndex(std::move(pois));
    const auto isTouched = [&touched](const POI &poi) { return touched.contains(poi.id); };

    // The records the change does not name keep their order: pair them up, old with new.
    QList<qsizetype> moved(m_pois.size(), -1); // old position -> new position, -1 when named
    QList<qsizetype> named;                    // new positions of the records named
    qsizetype before = 0;
    qsizetype after = 0;
    for (;;) {
        while (before < m_pois.size() && isTouched(m_pois.at(before)))
            ++before;
        while (after < pois.size() && isTouched(pois.at(after)))
            named.append(after++);
        if (before == m_pois.size() || after == pois.size())
            break;
        const POI &old = m_pois.at(before);
        const POI &now = pois.at(after);
        if (old.id != now.id || !samePlaces(old, now))
            return POIPlaceIndex(std::move(pois));
        moved[before++] = after++;
    }
    if (before != m_pois.size() || after != pois.size())
        return POIPlaceIndex(std::move(pois));

    POIPlaceIndex result;
    result.m_pois = std::move(pois);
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
        result.add(position, true);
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
