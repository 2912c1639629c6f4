#pragma once

#include "model/Area.h"
#include "model/Location.h"
#include "model/RecordDefaults.h"
#include "model/SharedValue.h"

#include <QList>
#include <QUuid>

#include <optional>

// One place of a point of interest. The id is never stored: every reading or
// creation of a place gives it a fresh random one.
struct POILocation
{
    QUuid id = RecordDefaults::newUuid();
    SharedValue<Location> location;
    SharedValue<Area> area;
    std::optional<double> latitude;
    std::optional<double> longitude;

    bool operator==(const POILocation &) const = default;
};

size_t qHash(const POILocation &place, size_t seed = 0);

// The places of a point of interest: insertion order is kept, and a place equal
// in every field to one already present is refused.
class POILocationSet
{
public:
    using const_iterator = QList<POILocation>::const_iterator;

    POILocationSet() = default;
    POILocationSet(std::initializer_list<POILocation> places);

    qsizetype size() const { return m_places.size(); }
    qsizetype count() const { return m_places.size(); }
    bool isEmpty() const { return m_places.isEmpty(); }
    const POILocation &at(qsizetype index) const { return m_places.at(index); }
    const POILocation &operator[](qsizetype index) const { return m_places.at(index); }
    const POILocation &first() const { return m_places.first(); }
    bool contains(const POILocation &place) const { return m_places.contains(place); }
    qsizetype indexOf(const POILocation &place) const { return m_places.indexOf(place); }
    const QList<POILocation> &toList() const { return m_places; }

    // Both return false and change nothing when an equal place is present.
    bool append(const POILocation &place);
    bool append(POILocation &&place);
    bool insert(qsizetype index, const POILocation &place);
    void removeAt(qsizetype index) { m_places.removeAt(index); }
    void reserve(qsizetype count) { m_places.reserve(count); }
    void clear() { m_places.clear(); }

    const_iterator begin() const { return m_places.cbegin(); }
    const_iterator end() const { return m_places.cend(); }

    bool operator==(const POILocationSet &) const = default;

private:
    QList<POILocation> m_places;
};

size_t qHash(const POILocationSet &places, size_t seed = 0);
