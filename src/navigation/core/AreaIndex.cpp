/*
 * Sorts the positions of an array's areas into hash tables in one pass, so that lookups by
 * identifier, group or location need no search. The tables hold positions in m_areas, which is not
 * changed after construction. One holder object per store keeps the current index, drops it when
 * the array changes and builds the next one on demand.
 */
#include "navigation/core/AreaIndex.h"

#include "navigation/core/SelectionManager.h"
#include "store/FirestoreManager.h"

#include <QObject>

namespace {

QString key(const QString &id)
{
    return SelectionManager::identityKey(id);
}

// The index of one store's areas, kept as a child of the store; it lets go of an array
// as soon as a new one is delivered.
class AreaIndexHolder : public QObject
{
public:
    explicit AreaIndexHolder(FirestoreManager &store)
        : QObject(&store)
        , m_store(store)
    {
        setObjectName(QStringLiteral("areaIndex"));
        connect(&store, &FirestoreManager::areasChanged, this, [this] {
            if (m_index && !m_index->isFor(m_store.areas()))
                m_index.reset();
        });
    }

    std::shared_ptr<const AreaIndex> current()
    {
        // The check is repeated here so that the result is right even if the store's array changed
        // before the signal arrived.
        if (!m_index || !m_index->isFor(m_store.areas()))
            m_index = std::make_shared<const AreaIndex>(m_store.areas());
        // Callers share ownership, so an index they still hold outlives the reset after a new
        // delivery.
        return m_index;
    }

private:
    FirestoreManager &m_store;
    std::shared_ptr<const AreaIndex> m_index;
};

} // namespace

AreaIndex::AreaIndex(QList<Area> areas)
    : m_areas(std::move(areas))
{
    for (qsizetype i = 0; i < m_areas.size(); ++i) {
        const Area &area = m_areas.at(i);
        const QString idKey = key(area.id);
        // Keeps the first of several areas with the same identifier; a plain insert would leave
        // the last.
        if (!m_firstByID.contains(idKey))
            m_firstByID.insert(idKey, i);
        const QString groupKey = key(area.groupID);
        m_naming[groupKey].append(i);
        if (!area.isGroup())
            m_members[groupKey].append(i);
        // The location's identifier goes in as it stands, without key(), and atLocation() looks it
        // up the same way.
        m_byLocation[area.location->id].append(i);
    }
}

const Area *AreaIndex::find(const QString &id) const
{
    const auto found = m_firstByID.constFind(key(id));
    // The pointer leads into m_areas, so the caller must keep the index alive while using it.
    return found == m_firstByID.cend() ? nullptr : &m_areas.at(*found);
}

bool AreaIndex::contains(const QString &id) const
{
    return m_firstByID.contains(key(id));
}

QList<qsizetype> AreaIndex::membersOf(const QString &groupID) const
{
    return m_members.value(key(groupID));
}

QList<qsizetype> AreaIndex::naming(const QString &groupID) const
{
    return m_naming.value(key(groupID));
}

QList<qsizetype> AreaIndex::atLocation(const QString &locationID) const
{
    return m_byLocation.value(locationID);
}

std::shared_ptr<const AreaIndex> AreaIndex::of(FirestoreManager &store)
{
    // The holder is the store's only child of that name.
    auto *holder = static_cast<AreaIndexHolder *>(
        store.findChild<QObject *>(QStringLiteral("areaIndex"), Qt::FindDirectChildrenOnly));
    if (!holder)
        holder = new AreaIndexHolder(store);
    return holder->current();
}
