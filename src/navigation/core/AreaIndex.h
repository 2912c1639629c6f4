#pragma once

#include "model/Area.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class FirestoreManager;

// The areas of one array by identifier, by area group and by location, built once per
// array so that a column of one location reads its areas without going over all of
// them. Identifiers are compared in their composed form, as the selection does. It
// holds the array it was built from.
class AreaIndex
{
public:
    AreaIndex() = default;
    explicit AreaIndex(QList<Area> areas);

    const QList<Area> &areas() const { return m_areas; }
    // Whether the index was built from this very array (not a copy of equal records).
    bool isFor(const QList<Area> &areas) const
    {
        return areas.constData() == m_areas.constData() && areas.size() == m_areas.size();
    }

    // The first area with this identifier (canonically equivalent spellings match).
    const Area *find(const QString &id) const;
    // Whether some area has this identifier.
    bool contains(const QString &id) const;
    // Positions of the areas, not groups, that name this group, ascending.
    QList<qsizetype> membersOf(const QString &groupID) const;
    // Positions of every entry that names this group, ascending.
    QList<qsizetype> naming(const QString &groupID) const;
    // Positions of the areas whose location has this identifier (exactly), ascending.
    QList<qsizetype> atLocation(const QString &locationID) const;

    // The index of the store's current areas, shared by every view of the store. It is
    // built on the first use after a delivery.
    static std::shared_ptr<const AreaIndex> of(FirestoreManager &store);

private:
    QList<Area> m_areas;
    QHash<QString, qsizetype> m_firstByID;
    QHash<QString, QList<qsizetype>> m_members;
    QHash<QString, QList<qsizetype>> m_naming;
    QHash<QString, QList<qsizetype>> m_byLocation;
};
