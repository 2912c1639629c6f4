/*
 * Additions and removals share count(), which moves an area's tally by one for each resolved place
 * naming it.
 */
#include "store/AreaReferences.h"

#include "store/Identifiers.h"

void AreaReferences::build(const QList<POI> &pois)
{
    clear();
    // Set before the loop, since count() ignores records until then.
    m_built = true;
    for (const POI &poi : pois)
        add(poi);
}

void AreaReferences::clear()
{
    m_built = false;
    m_places.clear();
    m_unresolved.clear();
}

bool AreaReferences::hasPlacesIn(const QString &areaID) const
{
    return m_places.value(Identifiers::composed(areaID)) > 0;
}

void AreaReferences::count(const POI &poi, int step)
{
    if (!m_built)
        return;
    for (const POILocation &place : poi.locations) {
        const QString area = Identifiers::composed(place.area->id);
        auto found = m_places.find(area);
        if (found == m_places.end())
            found = m_places.insert(area, 0);
        *found += step;
        // Two places in one area count 2; removing their record steps to 1, then 0, and drops the
        // entry.
        if (*found <= 0)
            m_places.erase(found);
    }
    if (poi.unresolvedLocations.isEmpty())
        return;
    if (step > 0)
        m_unresolved.insert(poi.id);
    else
        m_unresolved.remove(poi.id);
}
