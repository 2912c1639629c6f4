#pragma once

#include "model/Area.h"
#include "model/Location.h"
#include "model/POI.h"
#include "store/ArrayChange.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class FirestoreManager;

// Where the points of interest of one array stand: for every area and every location
// that a place names, the positions of the points of interest with a place there.
// Built once per array, so that a column lists an area's points of interest without
// going over every record. It holds the array it was built from.
//
// Places hold the areas and locations the store shares among them, so the positions
// are grouped by the instance a place holds; a look-up compares the wanted record with
// each instance of its identifier once (whole-record equality, as POI::hasArea and
// POI::hasLocation do) and takes that instance's positions.
class POIPlaceIndex
{
public:
    POIPlaceIndex() = default;
    explicit POIPlaceIndex(QList<POI> pois);

    const QList<POI> &pois() const { return m_pois; }
    // Whether the index was built from this very array (not a copy of equal records).
    bool isFor(const QList<POI> &pois) const
    {
        return pois.constData() == m_pois.constData() && pois.size() == m_pois.size();
    }

    // Positions of the points of interest with a place in `area`, ascending, each once.
    QList<qsizetype> inArea(const Area &area) const;
    // Positions of the points of interest with a place at `location`, ascending, each once.
    QList<qsizetype> atLocation(const Location &location) const;
    // Whether some point of interest has a place in `area`.
    bool hasPlaceIn(const Area &area) const;

    // The index of `pois`, the array that followed this index's own through `change`:
    // the records it names are placed anew, the others keep their places at their new
    // positions. A change that does not account for every difference gives an index
    // built from scratch.
    POIPlaceIndex updated(QList<POI> pois, const ArrayChange &change) const;

    // The index of the store's current array, shared by every view of the store. It is
    // built on the first use after a delivery.
    static std::shared_ptr<const POIPlaceIndex> of(FirestoreManager &store);
    // Starts keeping the index of the store (without building it), so that it follows
    // each delivery before the views that read it do.
    static void watch(FirestoreManager &store);

private:
    template<typename Record>
    struct Groups
    {
        struct Group
        {
            SharedValue<Record> record; // held, so that its instance stays the one keyed
            QList<qsizetype> positions;
        };
        QList<Group> groups;
        QHash<const Record *, qsizetype> groupOf; // instance -> its group
        QHash<QString, QList<qsizetype>> byID;    // identifier -> groups of its instances

        // Adds a position after every other one of the group (`sorted` false), or in order.
        void add(const SharedValue<Record> &record, qsizetype position, bool sorted = false);
        QList<qsizetype> matching(const Record &wanted) const;
        bool any(const Record &wanted) const;
    };

    void add(qsizetype position, bool sorted);

    QList<POI> m_pois;
    Groups<Area> m_areas;
    Groups<Location> m_locations;
};
