#pragma once

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordLookup.h"
#include "model/Resort.h"
#include "platform/DocumentDatabase.h"
#include "store/ArrayChange.h"
#include "store/DeliveryCache.h"
#include "store/DeliveryQueue.h"
#include "store/IdentifierIndex.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the store does with the database's deliveries before it assigns an array: it
// reads only the documents that changed (or whose references now find other records)
// and keeps the rest of last time's records (DeliveryCache), indexes the arrays by
// identifier, keeps the shared copies of the parent records that the records read
// point to, reads large deliveries of points of interest on a worker thread while
// later callbacks wait (DeliveryQueue), and follows a delivery of what changed among
// the points of interest record by record.
//
// The store calls in and gets back the arrays to assign; the engine never calls the
// store. Used on the GUI thread (the readings it hands to its worker excepted).
class DeliveryEngine
{
public:
    // `context` is the object on whose thread the results of the worker are handed
    // back (the store); results that arrive after it is gone are dropped.
    explicit DeliveryEngine(QObject *context);
    ~DeliveryEngine();
    DeliveryEngine(const DeliveryEngine &) = delete;
    DeliveryEngine &operator=(const DeliveryEngine &) = delete;

    // The order of the database's callbacks (see DeliveryQueue).
    void runInOrder(std::function<void()> step) { m_queue.runInOrder(std::move(step)); }
    bool hasWaitingWork() const { return m_queue.hasWaitingWork(); }
    // Waits for the worker, if it reads.
    void join() { m_queue.join(); }

    // The parent records by identifier, as the arrays in place hold them.
    const RecordLookup &lookup() const { return m_lookup; }
    // The positions of the records in the arrays in place, by identifier.
    const IdentifierIndex &resortIndex() const { return m_resortIndex; }
    const IdentifierIndex &locationIndex() const { return m_locationIndex; }
    const IdentifierIndex &areaIndex() const { return m_areaIndex; }
    const IdentifierIndex &poiIndex() const { return m_poiIndex; }
    const IdentifierIndex &iconCategoryIndex() const { return m_iconCategoryIndex; }

    // How many points of interest have been read from their documents so far, and how
    // many records were only rebound to other parents (records taken again as they
    // were count in neither).
    struct Counts
    {
        quint64 poisDecoded = 0;
        quint64 poisRebound = 0;
    };
    const Counts &counts() const { return m_counts; }

    // A delivery of what changed in a collection made whole again from what was
    // delivered before; `unreadable` lists the collection's unreadable documents as
    // they were last delivered.
    CollectionSnapshot wholeAgain(const QString &collection, const CollectionSnapshot &delta,
                                  const QList<UnreadableDocument> &unreadable) const;

    // Whole deliveries: the array to assign. What is read is kept for the next one.
    QList<Resort> readResorts(const QList<Document> &documents);
    QList<Location> readLocations(const QList<Document> &documents);
    // Group references that name no area of the delivery are dropped.
    QList<Area> readAreas(const QList<Document> &documents);
    QList<IconCategory> readIconCategories(const QList<Document> &documents);

    // Whether the locations (areas) in place, as their last delivery gave them, were
    // read before their parents last changed, so that their next delivery will rebind
    // them; and the last delivery of them read again against the parents as they are.
    bool locationsBehind(const QList<Location> &inPlace) const;
    bool areasBehind(const QList<Area> &inPlace) const;
    QList<Location> readLocationsAgain() { return readLocations(m_locationDelivery.documents()); }
    QList<Area> readAreasAgain() { return readAreas(m_areaDelivery.documents()); }

    // Puts a parent array in place of `array` (false when it equals the one there),
    // with its index, its shared copies and the identifiers that now find another
    // record, which the next deliveries of its dependents look at.
    bool replaceResorts(QList<Resort> &array, const QList<Resort> &records);
    bool replaceLocations(QList<Location> &array, const QList<Location> &records);
    bool replaceAreas(QList<Area> &array, const QList<Area> &records);
    // The index follows a new array of icon categories.
    void indexIconCategories(const QList<IconCategory> &before, const QList<IconCategory> &after);

    // A whole delivery of points of interest as read and kept, ready to be assigned.
    struct POIArray
    {
        QList<POI> pois;
        // The index of `pois`; nullopt when `pois` has `readAgainst`'s identifiers at
        // the same positions. It holds only while `readAgainst` is still in place.
        std::optional<IdentifierIndex> index;
        QList<POI> readAgainst;
        // The delivery left out a document whose record is not held (any more): nothing
        // was read or kept, and the collection is to be delivered again.
        bool missing = false;
    };
    // Reads a whole delivery now; `leftOut` and `unread` are its
    // CollectionSnapshot::fieldsLeftOut and unread.
    POIArray readPOIs(const QList<Document> &documents, const std::vector<bool> &leftOut, UnreadFields *unread,
                      const QList<POI> &current);
    // Reads a whole delivery, a large one on the worker thread against the parents as
    // they are now (later callbacks wait meanwhile), then hands it to `then` on the
    // context's thread. What the documents hold is let go of as the reading goes on,
    // once the caller holds no copy of them.
    void readPOIs(QList<Document> documents, std::vector<bool> leftOut, std::shared_ptr<UnreadFields> unread,
                  const QList<POI> &current, std::function<void(POIArray)> then);
    // Whether the record of the point of interest `id` read at `revision` is held, so
    // that a delivery may leave that document's fields out. Safe to call from any
    // thread while the GUI thread waits.
    bool holdsPOI(const QString &id, const DocumentRevision &revision) const;
    // The index follows a new array of points of interest: `index` is that of `after`
    // when `indexKnown`, nullopt then meaning that `after` has `before`'s identifiers
    // at the same positions.
    void indexPOIs(const QList<POI> &before, const QList<POI> &after, std::optional<IdentifierIndex> index,
                   bool indexKnown);
    // Lets a worker thread free a large array that nothing else holds and keep its
    // memory for the next reading; `spare` is spareRecords() taken before.
    using Spare = std::shared_ptr<SpareArray<POI>>;
    Spare spareRecords() const { return m_spareRecords; }
    static void release(QList<POI> &&records, Spare spare);

    // Whether a delivery of what changed among the points of interest can be followed
    // record by record on `current` (the array in place); else the whole collection
    // is to be read again.
    bool canFollowPOIChanges(const CollectionSnapshot &delta, const QList<POI> &current) const;
    // Follows it: takes the array in place (which nothing else may hold then, so that
    // it changes without a copy), returns the new one and says in `change` what
    // changed. A record whose place in the order changes moves over the records
    // between its old and new place only.
    QList<POI> followPOIChanges(const CollectionSnapshot &delta, QList<POI> &&current, ArrayChange &change);

private:
    Parents poiParents() const { return {&m_resortChanges, &m_locationChanges, &m_areaChanges}; }
    template<typename Record>
    static bool replaceParents(QList<Record> &array, const QList<Record> &records, IdentifierIndex &index,
                               QList<SharedValue<Record>> &shared, ParentChanges &changes);

    class Lookup : public RecordLookup
    {
    public:
        explicit Lookup(const DeliveryEngine &engine) : m_engine(engine) {}
        const SharedValue<Resort> *findResort(const QString &id) const override;
        const SharedValue<Location> *findLocation(const QString &id) const override;
        const SharedValue<Area> *findArea(const QString &id) const override;

    private:
        const DeliveryEngine &m_engine;
    };

    // The parents as they are when a reading starts, for a reading on another thread.
    class FrozenLookup : public RecordLookup
    {
    public:
        explicit FrozenLookup(const DeliveryEngine &engine);
        const SharedValue<Resort> *findResort(const QString &id) const override;
        const SharedValue<Location> *findLocation(const QString &id) const override;
        const SharedValue<Area> *findArea(const QString &id) const override;
        Parents parents() const { return {&m_resortChanges, &m_locationChanges, &m_areaChanges}; }

    private:
        QList<SharedValue<Resort>> m_resorts;
        QList<SharedValue<Location>> m_locations;
        QList<SharedValue<Area>> m_areas;
        IdentifierIndex m_resortIndex;
        IdentifierIndex m_locationIndex;
        IdentifierIndex m_areaIndex;
        ParentChanges m_resortChanges;
        ParentChanges m_locationChanges;
        ParentChanges m_areaChanges;
    };

    // A delivery of points of interest as read, before it is kept.
    struct POIReading
    {
        bool unchanged = false;
        bool sameOrder = false;
        QList<POI> pois;                     // the array to assign, unless unchanged
        std::vector<qsizetype> recordIndex;  // when sorted anew: the position of each document's record
        QList<QString> titleKeys;            // when sorted anew: the title key of each record
        QList<POI> current;                  // the array in place when the reading started
        std::optional<IdentifierIndex> index; // the index of `pois`; none when it has `current`'s identifiers
        DeliveryCache<POI>::Positions positions; // when sorted anew: for the delivery cache
        QList<Document> traces;              // of the documents, in document order
        QList<Document> delivered;           // the delivery, when it is kept
        qsizetype decoded = 0;               // the documents read
        qsizetype rebound = 0;               // the records rebound
        bool missing = false;                // see POIArray::missing
    };
    // Reads a delivery of points of interest; touches nothing but what it returns (and
    // the fields of `owned`, see DeliveryCache::read), so it may run on another thread
    // while no other delivery is handled.
    POIReading readPOIs(const QList<Document> &documents, const std::vector<bool> &leftOut, UnreadFields *unread,
                        QList<Document> *owned, const RecordLookup &lookup, Parents parents,
                        const QList<POI> &current) const;
    // Keeps a reading (on the GUI thread) and gives what is to be assigned.
    POIArray keepPOIs(POIReading reading, Parents parents);

    // What the last delivery of each collection left, and which parents changed with
    // each recent assignment, so that unchanged documents are not read again.
    DeliveryCache<Resort> m_resortDelivery;
    DeliveryCache<Location> m_locationDelivery;
    DeliveryCache<Area> m_areaDelivery;
    DeliveryCache<POI> m_poiDelivery;
    DeliveryCache<IconCategory> m_iconCategoryDelivery;
    QList<QString> m_poiTitleKeys; // the title key of each of m_poiDelivery's records
    ParentChanges m_resortChanges;
    ParentChanges m_locationChanges;
    ParentChanges m_areaChanges;

    // The copies of the parent records that the records read from documents share,
    // one per record of the array, kept for a record as long as it does not change.
    QList<SharedValue<Resort>> m_sharedResorts;
    QList<SharedValue<Location>> m_sharedLocations;
    QList<SharedValue<Area>> m_sharedAreas;

    IdentifierIndex m_resortIndex;
    IdentifierIndex m_locationIndex;
    IdentifierIndex m_areaIndex;
    IdentifierIndex m_poiIndex;
    IdentifierIndex m_iconCategoryIndex;
    Lookup m_lookup{*this};
    Counts m_counts;

    DeliveryQueue m_queue;
    // The memory of the last array of points of interest replaced, for the next reading;
    // shared with the thread that empties it.
    std::shared_ptr<SpareArray<POI>> m_spareRecords = std::make_shared<SpareArray<POI>>();
};
