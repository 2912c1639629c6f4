#pragma once

#include "model/POI.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Which areas the points of interest name in their places: a count per area (by the
// composed form of its identifier), and the points of interest with places the store
// could not resolve, which may still name an area in their document. Built from a
// whole array once it is asked, then kept up to date record by record, so that asking
// whether an area is still referred to costs a look-up, not a pass over every record.
class AreaReferences
{
public:
    bool isBuilt() const { return m_built; }
    void build(const QList<POI> &pois);
    // Forgets everything, until the next build().
    void clear();

    // A record that joins or leaves the array; nothing happens before the first build.
    void add(const POI &poi) { count(poi, 1); }
    void remove(const POI &poi) { count(poi, -1); }

    // Whether a resolved place of some point of interest is in the area.
    bool hasPlacesIn(const QString &areaID) const;
    // Identifiers of the points of interest with unresolved places (as stored).
    const QSet<QString> &withUnresolvedPlaces() const { return m_unresolved; }

private:
    void count(const POI &poi, int step);

    bool m_built = false;
    QHash<QString, qsizetype> m_places; // composed area identifier -> places naming it
    QSet<QString> m_unresolved;
};
