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
    return Entry{poi.id, poi.locations.toList()};
}

bool POIPlaceIndex::samePlaces(const QList<POILocation> &a, const QList<POILocation> &b)
{
    if (a.size() != b.size())
        return false;
    if (a.constData() == b.constData())
        return true;
    // The instances stay alive as long as the index holds them in its groups, so an
    // address stands for one instance.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (&a.at(i).area.get() != &b.at(i).area.get() || &a.at(i).location.get() != &b.at(i).location.get())
            return false;
    }
    return true;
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
        if (!samePlaces(old.places, now.locations.toList()))
            return false;
        old.places = now.locations.toList();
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
    // Positions before the first record named stay; so do all of them when every
    // record named is back where it was. When as many records come as go, the
    // positions after the last record named stay too: only those in between move, and
    // only the groups of the records that stood in between are reached.
    constexpr qsizetype none = std::numeric_limits<qsizetype>::max();
    const qsizetype firstMoved = std::min(gone.isEmpty() ? none : gone.constFirst(),
                                          named.isEmpty() ? none : named.constFirst());
    const qsizetype lastMoved = gone.size() != named.size()
                                    ? none
                                    : std::max(gone.isEmpty() ? -1 : gone.constLast(),
                                               named.isEmpty() ? -1 : named.constLast());
    QList<qsizetype> reachedAreas;
    QList<qsizetype> reachedLocations;
    if (lastMoved != none) {
        for (qsizetype position = firstMoved; position <= lastMoved && position < m_entries.size(); ++position) {
            for (const POILocation &place : std::as_const(m_entries.at(position).places)) {
                if (const auto group = m_areas.groupOf.constFind(&place.area.get()); group != m_areas.groupOf.cend())
                    reachedAreas.append(*group);
                if (const auto group = m_locations.groupOf.constFind(&place.location.get());
                    group != m_locations.groupOf.cend())
                    reachedLocations.append(*group);
            }
        }
        for (QList<qsizetype> *reached : {&reachedAreas, &reachedLocations}) {
            std::sort(reached->begin(), reached->end());
            reached->erase(std::unique(reached->begin(), reached->end()), reached->end());
        }
    }

    // The entries: the records named leave, then come in again at their new positions
    // (in ascending order, each position before them is final already). When as many
    // come as go, the entries in between are simply those of the records there now.
    if (lastMoved != none) {
        for (qsizetype position = firstMoved; position <= lastMoved; ++position)
            m_entries[position] = entryOf(pois.at(position));
    } else {
        for (auto it = gone.crbegin(); it != gone.crend(); ++it)
            m_entries.remove(*it);
        for (const qsizetype position : std::as_const(named))
            m_entries.insert(position, entryOf(pois.at(position)));
    }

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
    const bool shifts = gone != named;
    const auto followGroup = [&](auto &groups, qsizetype index) {
        if (groups.lastPositions.at(index) < firstMoved)
            return;
        QList<qsizetype> &positions = groups.groups[index].positions;
        qsizetype *const begin = positions.data();
        qsizetype *const end = begin + positions.size();
        qsizetype *const from = std::lower_bound(begin, end, firstMoved);
        qsizetype *const to = lastMoved == none ? end : std::upper_bound(from, end, lastMoved);
        if (from == to)
            return;
        qsizetype *const kept = std::remove_if(from, to, [&](qsizetype position) {
            return std::binary_search(gone.cbegin(), gone.cend(), position);
        });
        if (shifts)
            std::transform(from, kept, from, moved);
        if (kept != to)
            positions.erase(positions.begin() + (kept - begin), positions.begin() + (to - begin));
        groups.lastPositions[index] = positions.isEmpty() ? -1 : positions.constLast();
    };
    const auto follow = [&](auto &groups, const QList<qsizetype> &reached) {
        if (lastMoved == none) {
            for (qsizetype index = 0; index < groups.lastPositions.size(); ++index)
                followGroup(groups, index);
        } else {
            for (const qsizetype index : reached)
                followGroup(groups, index);
        }
    };
    follow(m_areas, reachedAreas);
    follow(m_locations, reachedLocations);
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
