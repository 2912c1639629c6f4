#include "navigation/core/POIPlaceIndex.h"

#include "store/FirestoreManager.h"

#include <QObject>

#include <algorithm>
#include <optional>
#include <vector>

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
void POIPlaceIndex::Groups<Record>::add(const SharedValue<Record> &record, qsizetype position, bool sorted,
                                       const Shifts &shifts)
{
    auto found = groupOf.constFind(&record.get());
    if (found == groupOf.cend()) {
        found = groupOf.insert(&record.get(), groups.size());
        groups.append(Group{record, {}, shifts.size()});
        byID[record->id].append(*found);
    }
    bringUpToDate(*found, shifts);
    QList<qsizetype> &positions = groups[*found].positions;
    if (sorted) {
        const auto at = std::lower_bound(positions.begin(), positions.end(), position);
        if (at == positions.end() || *at != position)
            positions.insert(at, position);
    } else if (positions.isEmpty() || positions.constLast() != position) {
        // Two places of one point of interest in the same instance list it once.
        positions.append(position);
    }
}

template<typename Record>
QList<qsizetype> POIPlaceIndex::Groups<Record>::matching(const Record &wanted, const Shifts &shifts) const
{
    QList<qsizetype> result;
    int matched = 0;
    for (const qsizetype index : byID.value(wanted.id)) {
        const Group &group = groups.at(index);
        if (!(group.record.get() == wanted))
            continue;
        result += group.shifts == shifts.size() ? group.positions : shifted(group.positions, shifts, group.shifts);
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
    // A group never holds a position of a record taken out (see follow()), so one
    // with positions lists some point of interest, whatever its shifts.
    for (const qsizetype group : byID.value(wanted.id)) {
        if (!groups.at(group).positions.isEmpty() && groups.at(group).record.get() == wanted)
            return true;
    }
    return false;
}

template<typename Record>
void POIPlaceIndex::Groups<Record>::bringUpToDate(qsizetype index, const Shifts &shifts)
{
    Group &group = groups[index];
    if (group.shifts == shifts.size())
        return;
    group.positions = shifted(group.positions, shifts, group.shifts);
    group.shifts = shifts.size();
}

template<typename Record>
void POIPlaceIndex::Groups<Record>::bringAllUpToDate(const Shifts &shifts)
{
    // No group holds a position of a record taken out (see follow()), so the groups
    // that last changed at the same shift all move by one map.
    std::vector<std::optional<PositionShifts::Map>> maps(shifts.size());
    for (Group &group : groups) {
        if (group.shifts < shifts.size() && !group.positions.isEmpty()) {
            std::optional<PositionShifts::Map> &map = maps[group.shifts];
            if (!map)
                map = shifts.mapSince(group.shifts);
            for (qsizetype &position : group.positions)
                position = (*map)(position);
        }
        group.shifts = 0;
    }
}

QList<qsizetype> POIPlaceIndex::shifted(const QList<qsizetype> &positions, const Shifts &shifts, size_t from)
{
    QList<qsizetype> result;
    result.reserve(positions.size());
    for (const qsizetype position : positions) {
        if (const std::optional<qsizetype> now = shifts.apply(position, from))
            result.append(*now);
    }
    return result;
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
        m_areas.add(place.area, position, sorted, m_shifts);
        m_locations.add(place.location, position, sorted, m_shifts);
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
        if (!samePlaces(old.places, now.locations.toList())) {
            // A record named that kept its identifier's very text.
            if (!isTouched(now.id))
                return false;
            gone->append(before++);
            named->append(after++);
            continue;
        }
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
    // The groups the records named were in lose their old positions, every other group
    // keeps its positions as they are: the shifts below tell how they moved, and are
    // applied when the group is next changed or read.
    QList<qsizetype> reachedAreas;
    QList<qsizetype> reachedLocations;
    for (const qsizetype position : std::as_const(gone)) {
        for (const POILocation &place : std::as_const(m_entries.at(position).places)) {
            if (const auto group = m_areas.groupOf.constFind(&place.area.get()); group != m_areas.groupOf.cend())
                reachedAreas.append(*group);
            if (const auto group = m_locations.groupOf.constFind(&place.location.get());
                group != m_locations.groupOf.cend())
                reachedLocations.append(*group);
        }
    }

    // The entries: the records named leave, then come in again at their new positions
    // (in ascending order, each position before them is final already). One record
    // moves the entries in between by one place; when more come and as many go, the
    // entries between the first and the last record named are those of the records
    // there now.
    if (gone.size() == 1 && named.size() == 1) {
        m_entries.move(gone.constFirst(), named.constFirst());
        m_entries[named.constFirst()] = entryOf(pois.at(named.constFirst()));
    } else if (gone.size() == named.size() && !gone.isEmpty()) {
        const qsizetype first = std::min(gone.constFirst(), named.constFirst());
        const qsizetype last = std::max(gone.constLast(), named.constLast());
        for (qsizetype position = first; position <= last; ++position)
            m_entries[position] = entryOf(pois.at(position));
    } else {
        for (auto it = gone.crbegin(); it != gone.crend(); ++it)
            m_entries.remove(*it);
        for (const qsizetype position : std::as_const(named))
            m_entries.insert(position, entryOf(pois.at(position)));
    }

    // The records named taken out (from the last, so that each position is still the
    // old one), then put in at their new positions (from the first, so that each is
    // already final). Records that are all back where they were move no other: they
    // only leave their old groups.
    const bool moves = gone != named;
    if (moves) {
        for (auto it = gone.crbegin(); it != gone.crend(); ++it)
            m_shifts.takenOut(*it);
        for (const qsizetype position : std::as_const(named))
            m_shifts.putIn(position);
    }
    const auto leave = [&](auto &groups, const QList<qsizetype> &reached) {
        for (const qsizetype group : reached) {
            groups.bringUpToDate(group, m_shifts);
            if (moves)
                continue;
            QList<qsizetype> &positions = groups.groups[group].positions;
            for (const qsizetype position : std::as_const(gone)) {
                if (const auto at = std::lower_bound(positions.cbegin(), positions.cend(), position);
                    at != positions.cend() && *at == position)
                    positions.erase(at);
            }
        }
    };
    leave(m_areas, reachedAreas);
    leave(m_locations, reachedLocations);
    for (const qsizetype position : std::as_const(named))
        add(pois.at(position), position, true);
    if (m_shifts.size() > kMostShifts) {
        m_areas.bringAllUpToDate(m_shifts);
        m_locations.bringAllUpToDate(m_shifts);
        m_shifts.clear();
    }
    return true;
}

QList<qsizetype> POIPlaceIndex::inArea(const Area &area) const
{
    return m_areas.matching(area, m_shifts);
}

QList<qsizetype> POIPlaceIndex::atLocation(const Location &location) const
{
    return m_locations.matching(location, m_shifts);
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
