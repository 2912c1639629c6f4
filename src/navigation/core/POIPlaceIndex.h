#pragma once

#include "model/Area.h"
#include "model/Location.h"
#include "model/POI.h"
#include "store/ArrayChange.h"
#include "store/PositionShifts.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class FirestoreManager;

// What the index of places knows of the record at a position: its identifier, and its
// list of places (shared with the record, so that it costs no copy) whose instances
// name its groups. A record the change left alone still holds the very same list.
// Entries move as bytes, so that putting one in among a million moves memory only.
struct POIPlaceIndexEntry
{
    QString id;
    QList<POILocation> places;
};
Q_DECLARE_TYPEINFO(POIPlaceIndexEntry, Q_RELOCATABLE_TYPE);

// Where the points of interest of one array stand: for every area and every location
// that a place names, the positions of the points of interest with a place there.
// Built once per array, so that a column lists an area's points of interest without
// going over every record. It keeps the identifier and the list of places of each
// position (shared with the record), not the records: a held copy of the store's array
// would make the store copy all of it on the next change of a single record.
//
// Places hold the areas and locations the store shares among them, so the positions
// are grouped by the instance a place holds; a look-up compares the wanted record with
// each instance of its identifier once (whole-record equality, as POI::hasArea and
// POI::hasLocation do) and takes that instance's positions.
class POIPlaceIndex
{
public:
    POIPlaceIndex() = default;
    explicit POIPlaceIndex(const QList<POI> &pois);

    // The number of points of interest of the array it was built from.
    qsizetype size() const { return m_entries.size(); }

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
    POIPlaceIndex updated(const QList<POI> &pois, const ArrayChange &change) const;
    // The same in place: false when the change does not account for every difference,
    // and the index is then to be built again.
    bool follow(const QList<POI> &pois, const ArrayChange &change);

    // The index of the store's current array, shared by every view of the store. It is
    // built on the first use after a delivery, and follows each delivery that names
    // the records it changed.
    static std::shared_ptr<const POIPlaceIndex> of(FirestoreManager &store);
    // Starts keeping the index of the store (without building it), so that it follows
    // each delivery before the views that read it do.
    static void watch(FirestoreManager &store);

private:
    // How the positions moved since the groups' positions were written (see
    // PositionShifts): a group's positions are brought up to date when it is changed
    // or read, so that a change that moves many records by one place writes no
    // position but those of the records it names.
    using Shifts = PositionShifts;
    // How many shifts are kept before every group is brought up to date.
    static constexpr size_t kMostShifts = 64;

    template<typename Record>
    struct Groups
    {
        struct Group
        {
            SharedValue<Record> record; // held, so that its instance stays the one keyed
            // Ascending, as they were once the first `shifts` shifts had been made.
            QList<qsizetype> positions;
            size_t shifts = 0;
        };
        QList<Group> groups;
        QHash<const Record *, qsizetype> groupOf; // instance -> its group
        QHash<QString, QList<qsizetype>> byID;    // identifier -> groups of its instances

        // Adds a position after every other one of the group (`sorted` false), or in order.
        void add(const SharedValue<Record> &record, qsizetype position, bool sorted, const Shifts &shifts);
        QList<qsizetype> matching(const Record &wanted, const Shifts &shifts) const;
        bool any(const Record &wanted) const;
        // The group's positions as they are after every shift.
        void bringUpToDate(qsizetype group, const Shifts &shifts);
        void bringAllUpToDate(const Shifts &shifts);
    };
    // Positions as they are after every shift from the `from`-th on; a position of a
    // record taken out meanwhile is left out.
    static QList<qsizetype> shifted(const QList<qsizetype> &positions, const Shifts &shifts, size_t from);

    // What the index knows of the record at a position (see POIPlaceIndexEntry).
    using Entry = POIPlaceIndexEntry;
    static Entry entryOf(const POI &poi);
    // Whether two lists of places hold the same instances in the same order.
    static bool samePlaces(const QList<POILocation> &a, const QList<POILocation> &b);
    // Pairs the records the change does not name, old with new (they keep their order),
    // and gives the old and the new positions of the others; false when the change
    // does not account for every difference.
    template<typename IsTouched>
    bool pair(const QList<POI> &pois, const IsTouched &isTouched, QList<qsizetype> *gone, QList<qsizetype> *named);

    void add(const POI &poi, qsizetype position, bool sorted);

    QList<Entry> m_entries;
    Groups<Area> m_areas;
    Groups<Location> m_locations;
    Shifts m_shifts;
};
