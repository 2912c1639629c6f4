/*
 * Keeps a point's places in order and free of equal entries. Each addition first searches the
 * whole list, which suits short lists.
 */
#include "model/POILocation.h"

#include "model/RecordHash.h"

size_t qHash(const POILocation &place, size_t seed)
{
    return RecordHash::fields(seed, place.id, place.location, place.area, place.latitude, place.longitude);
}

POILocationSet::POILocationSet(std::initializer_list<POILocation> places)
{
    for (const POILocation &place : places)
        append(place);
}

bool POILocationSet::append(const POILocation &place)
{
    if (m_places.contains(place))
        return false;
    m_places.append(place);
    return true;
}

bool POILocationSet::append(POILocation &&place)
{
    // The check comes before the move, so a refused place stays intact with the caller.
    if (m_places.contains(place))
        return false;
    m_places.append(std::move(place));
    return true;
}

bool POILocationSet::insert(qsizetype index, const POILocation &place)
{
    if (m_places.contains(place))
        return false;
    // The index must lie between 0 and size().
    m_places.insert(index, place);
    return true;
}

size_t qHash(const POILocationSet &places, size_t seed)
{
    // Places are folded in list order, the order that equality compares.
    seed = RecordHash::combine(seed, qHash(places.size()));
    for (const POILocation &place : places)
        seed = RecordHash::combine(seed, qHash(place));
    return seed;
}
