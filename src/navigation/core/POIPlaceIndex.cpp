#include "navigation/core/POIPlaceIndex.h"

#include "store/FirestoreManager.h"

#include <QObject>

#include <algorithm>
#include <limits>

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
            // Followed in place while no view holds it, else as a new one.
            if (m_index.use_count() > 1)
                m_index = std::make_shared<POIPlaceIndex>(m_index->updated(m_store.pois(), m_store.lastPOIChange()));
            else if (!m_index->follow(m_store.pois(), m_store.lastPOIChange()))
                m_index.reset();
            m_generation = m_store.poiGeneration();
        });
    }

    std::shared_ptr<const POIPlaceIndex> current()
    {
        if (!m_index || m_generation != m_store.poiGeneration()) {
            m_index = std::make_shared<POIPlaceIndex>(m_store.pois());
            m_generation = m_store.poiGeneration();
        }
        return m_index;
    }

private:
    FirestoreManager &m_store;
    std::shared_ptr<POIPlaceIndex> m_index;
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
        lastPositions.append(-1);
        byID[record->id].append(*found);
    }
    QList<qsizetype> &positions = groups[*found].positions;
    if (sorted) {
        const auto at = std::lower_bound(positions.begin(), positions.end(), position);
        if (at == positions.end() || *at != position)
            positions.insert(at, position);
    } else if (positions.isEmpty() || positions.constLast() != position) {
        // Two places of one point of interest in the same instance list it once.
        positions.append(position);
    }
    lastPositions[*found] = positions.constLast();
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
    POIPlaceIndex result = *this;
    if (!result.follow(pois, change))
        return POIPlaceIndex(pois);
    return result;
}

template<typename IsTouched>
bool POIPlaceIndex::pair(const QList<POI> &pois, const IsTouched &isTouched, QList<qsizetype> *gone,
                         QList<qsizetype> *named)
{
    // A record the change left alone still holds the very identifier and places it
    // had, so most pairs are told by their addresses, without comparing text.
    qsizetype before = 0;
    qsizetype after = 0;
    while (before < m_entries.size() && after < pois.size()) {
        Entry &old = m_entries[before];
        const POI &now = pois.at(after);
        if (old.id.constData() != now.id.constData() || old.id.size() != now.id.size()) {
            if (isTouched(old.id)) {
                gone->append(before++);
                continue;
            }
            if (isTouched(now.id)) {
                named->append(after++);
                continue;
            }
            if (old.id != now.id)
                return false;
            old.id = now.id;
        }
        const POILocation *places = now.locations.toList().constData();
        if (!places || places != old.placesData) {
            const Entry entry = entryOf(now);
            if (entry.places != old.places)
                return false;
            old.placesData = entry.placesData;
        }
        ++before;
        ++after;
    }
    for (; before < m_entries.size(); ++before) {
        if (!isTouched(m_entries.at(before).id))
            return false;
        gone->append(before);
    }
    for (; after < pois.size(); ++after) {
        if (!isTouched(pois.at(after).id))
            return false;
        named->append(after);
    }

    return true;
}

bool POIPlaceIndex::follow(const QList<POI> &pois, const ArrayChange &change)
{
    // Changes of many records are cheaper read whole.
    const QStringList touched = change.changed + change.added + change.removed;
    if (change.whole || touched.size() > 64)
        return false;
    const auto isTouched = [&touched](const QString &id) { return touched.contains(id); };

    QList<qsizetype> gone;  // old positions of the records named, ascending
    QList<qsizetype> named; // new positions of the records named, ascending
    if (!change.from.isEmpty() || !change.to.isEmpty()) {
        // The store says where they were and are.
        if (change.from.size() != change.changed.size() + change.removed.size()
            || change.to.size() != change.changed.size() + change.added.size()
            || pois.size() != m_entries.size() - change.removed.size() + change.added.size())
            return false;
        gone = change.from;
        named = change.to;
    } else if (!pair(pois, isTouched, &gone, &named)) {
        return false;
    }
    // The entries: the records named leave, then come in again at their new positions
    // (in ascending order, each position before them is final already).
    for (auto it = gone.crbegin(); it != gone.crend(); ++it)
        m_entries.remove(*it);
    for (const qsizetype position : std::as_const(named))
        m_entries.insert(position, entryOf(pois.at(position)));

    // The positions of the others move by the records named before them.
    const auto moved = [&](qsizetype position) {
        qsizetype rank = position - (std::lower_bound(gone.cbegin(), gone.cend(), position) - gone.cbegin());
        for (const qsizetype taken : std::as_const(named)) {
            if (taken > rank)
                break;
            ++rank;
        }
        return rank;
    };
    // Positions before the first record named stay; so do all of them when every
    // record named is back where it was.
    constexpr qsizetype none = std::numeric_limits<qsizetype>::max();
    const qsizetype firstMoved = std::min(gone.isEmpty() ? none : gone.constFirst(),
                                          named.isEmpty() ? none : named.constFirst());
    const bool shifts = gone != named;
    const auto follow = [&](auto &groups) {
        for (qsizetype index = 0; index < groups.lastPositions.size(); ++index) {
            if (groups.lastPositions.at(index) < firstMoved)
                continue;
            QList<qsizetype> &positions = groups.groups[index].positions;
            const auto from = std::lower_bound(positions.begin(), positions.end(), firstMoved);
            const auto end = std::remove_if(from, positions.end(), [&](qsizetype position) {
                return std::binary_search(gone.cbegin(), gone.cend(), position);
            });
            positions.erase(end, positions.end());
            if (shifts) {
                for (auto it = std::lower_bound(positions.begin(), positions.end(), firstMoved); it != positions.end();
                     ++it)
                    *it = moved(*it);
            }
            groups.lastPositions[index] = positions.isEmpty() ? -1 : positions.constLast();
        }
    };
    follow(m_areas);
    follow(m_locations);
    for (const qsizetype position : std::as_const(named))
        add(pois.at(position), position, true);
    return true;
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
