#pragma once

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/IconCategoryUsage.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordLookup.h"
#include "model/Resort.h"
#include "platform/DocumentDatabase.h"
#include "store/AreaReferences.h"
#include "store/ArrayChange.h"
#include "store/DeliveryEngine.h"
#include "store/ItemKind.h"
#include "store/RecordMerge.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The outcome of a save or a create made from an editor. Exactly one of `written`,
// `conflict` and `error` is set.
template<typename Record>
struct SaveOutcome
{
    // Saved: the record as it is stored now (the edit merged into what was stored),
    // read through the store's look-ups, with its new revision.
    std::optional<Record> written;
    // Someone else changed the same fields: nothing was written.
    std::optional<SaveConflict> conflict;
    // The save failed (the store's message) and nothing was written.
    std::optional<DatabaseError> error;
    // The failure is that the record was deleted elsewhere.
    bool deletedElsewhere = false;
};

// The one in-memory store of the program. It holds every record of the five
// collections, fills them once through the load chain (resorts, locations, areas,
// points of interest, each step after the previous one succeeded), keeps them current
// through live listeners, answers look-ups and identifier checks, and is the only
// object that reads or writes the document database.
//
// What each delivery costs is the delivery engine's business (DeliveryEngine): the
// store hands it what the database delivers and assigns the arrays it gives back.
// All members are used on the GUI thread (a large delivery of points of interest is
// read on a worker thread, while later callbacks wait). Each array has a change
// signal, emitted only when a new array differs from the current one.
class FirestoreManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirestoreManager)
public:
    // The outcome of a save or delete: nullopt on success, else the error.
    using Completion = std::function<void(std::optional<DatabaseError> error)>;
    using Done = std::function<void()>;

    // A store on any client (tests, other backends). It does not take ownership of
    // `database` unless the database has no parent, in which case it becomes its parent.
    // Starts the load chain unless `startLoadChain` is false.
    explicit FirestoreManager(DocumentDatabase *database, bool startLoadChain = true, QObject *parent = nullptr);
    ~FirestoreManager() override;

    DocumentDatabase *database() const { return m_store; }

    // Arrays
    const QList<Resort> &resorts() const { return m_resorts; }
    const QList<Location> &locations() const { return m_locations; }
    const QList<Area> &areas() const { return m_areas; }
    const QList<Area> &areaGroups() const { return m_areaGroups; }
    const QList<POI> &pois() const { return m_pois; }
    const QList<IconCategory> &iconCategories() const { return m_iconCategories; }
    // What the last poisChanged() changed; read it while that signal is delivered.
    const ArrayChange &lastPOIChange() const { return m_lastPOIChange; }
    // Counts the changes of the points of interest (each poisChanged()): while it stays
    // the same, so do the records' positions and places. A view that keeps something
    // built from the array keeps this number, not a copy of the array, since a copy
    // would make the next change of a single record copy the whole array.
    quint64 poiGeneration() const { return m_poiGeneration; }
    void setResorts(const QList<Resort> &resorts);
    void setLocations(const QList<Location> &locations);
    void setAreas(const QList<Area> &areas);
    void setAreaGroups(const QList<Area> &areaGroups);
    void setPOIs(const QList<POI> &pois);
    void setIconCategories(const QList<IconCategory> &iconCategories);

    // Listener registrations held for each collection (nullopt before the first).
    std::optional<ListenerRegistration> resortListener() const { return m_resortListener; }
    std::optional<ListenerRegistration> locationListener() const { return m_locationListener; }
    std::optional<ListenerRegistration> areaListener() const { return m_areaListener; }
    std::optional<ListenerRegistration> poiListener() const { return m_poiListener; }
    std::optional<ListenerRegistration> iconCategoryListener() const { return m_iconCategoryListener; }
    // True once addListeners has registered the five listeners.
    bool listenersActive() const { return m_listenersActive; }
    // True while a large delivery is being read on a worker thread, or database
    // callbacks that arrived meanwhile still wait to run.
    bool hasWaitingWork() const { return m_engine.hasWaitingWork(); }
    // How often the deliveries so far read points of interest from their documents,
    // and rebound records to other parents.
    const DeliveryEngine::Counts &deliveryCounts() const { return m_engine.counts(); }

    // Optionally enables the client's network, then registers the five listeners and
    // logs "Added database listeners". `done` runs after that.
    void addListeners(bool enableNetwork, Done done = {});
    // Enables the client's network and logs the outcome; when `thenFetch` is true and
    // the enable succeeded, runs the load chain. `done` runs once the enable is answered.
    void enableNetwork(bool thenFetch, Done done = {});

    // Load chain steps. `done` runs when the step has finished (after its handler, or
    // after its failure was printed); the next step starts separately.
    void fetchResorts(bool fetchNext, Done done = {});
    void fetchLocations(bool fetchNext, Done done = {});
    void fetchAreas(bool fetchNext, Done done = {});
    void fetchPOIs(Done done = {});

    // Listener registration; each replaces (and removes) the earlier registration.
    void addResortListener();
    void addLocationListener();
    void addAreaListener();
    void addPOIListener();
    void addIconCategoryListener();

    // Snapshot handlers: read, sort and store the whole collection, log, post the load
    // notification, then call `completion`.
    void handleResortsSnapshot(const CollectionSnapshot &snapshot, const Done &completion = {});
    void handleLocationsSnapshot(const CollectionSnapshot &snapshot, const Done &completion = {});
    void handleAreasSnapshot(const CollectionSnapshot &snapshot, const Done &completion = {});
    void handlePOIsSnapshot(const CollectionSnapshot &snapshot, const Done &completion = {});
    void handleIconCategoriesSnapshot(const CollectionSnapshot &snapshot, const Done &completion = {});

    // Look-ups and queries over the arrays in memory.
    std::optional<Resort> findResort(const QString &id) const;
    bool hasResort(const QString &id) const;
    bool isResortEmpty(const Resort &resort) const;

    std::optional<Location> findLocation(const QString &id) const;
    bool hasLocation(const QString &id) const;
    int numberOfAreas(const Location &location, bool excludingAreaGroups) const;
    bool isLocationEmpty(const Location &location) const;

    QList<Area> areasInGroup(const Area &group) const;
    QList<Area> areasInGroup(const QString &groupID) const;
    std::optional<Area> findArea(const QString &id) const;
    bool hasArea(const QString &id) const;
    bool isAreaEmpty(const Area &area) const;

    bool hasPOI(const QString &id) const;
    // The first point of interest with this identifier, in the store's order.
    std::optional<POI> findPOI(const QString &id) const;

    bool hasIconCategory(const QString &id) const;
    // The first icon category with this identifier (canonically equivalent spellings match).
    std::optional<IconCategory> findIconCategory(const QString &id) const;
    bool isIconAvailable(const QString &icon, const QList<IconCategoryUsage> &usages) const;
    // The catalog icon names that no icon category lists, sorted by name.
    QStringList uncategorizedIcons() const;

    ItemKind itemKind(const QString &id) const;
    // Whether `candidate` may become the identifier of a record whose identifier was
    // `previousID` (empty for a new record).
    bool isIDAvailable(const QString &candidate, const QString &previousID) const;
    // The store's order of points of interest: by the title key of their titles.
    static bool poiTitleLess(const POI &a, const POI &b);

    // Whether the database can hold a document under this identifier: not empty, no
    // "/", not "." or "..", not of the form __…__, at most 1,500 bytes in UTF-8.
    static bool isValidDocumentID(const QString &id);

    // A stored document that the database could not read; it is left out of its array.
    struct UnreadableDocumentReport
    {
        QString collection;
        QString id;
        QString reason;
        bool operator==(const UnreadableDocumentReport &) const = default;
    };
    // The documents left out of the arrays because they could not be read, as of each
    // collection's last snapshot: by collection in load order, then in snapshot order.
    // Each is logged once when it first appears; its identifier counts as taken.
    QList<UnreadableDocumentReport> unreadableDocuments() const;

    // Writes and deletes: one whole document each, checked and written in one atomic
    // step of the database. A failure prints its line on the console; either way the
    // completion gets the outcome. The arrays change only when the collection's
    // listener delivers.
    //
    // A save never overwrites: it writes the stored document as it is at that moment
    // with exactly the fields the user changed replaced (the fields in which the
    // encoded `edited` differs from the encoded `base`, the record the editor started
    // from), so fields ZEFA does not model and stored values it could not read stay.
    // When the stored document changed since `base` was read, what the other side
    // changed stays too; a field both changed to different values is a conflict and
    // nothing is written, unless `resolution` (for the stored revision it was given
    // for) says which side wins. A record deleted elsewhere is never created again.
    // A save under another identifier than `base`'s writes a new document, as create.
    template<typename Record>
    using SaveCompletion = std::function<void(const SaveOutcome<Record> &outcome)>;
    template<typename Record>
    void save(const Record &edited, const Record &base, std::optional<ConflictResolution> resolution,
              SaveCompletion<Record> completion);
    // Writes a new record's whole document; refused when the identifier was taken
    // meanwhile, whatever holds it.
    template<typename Record>
    void create(const Record &record, SaveCompletion<Record> completion);
    // Deletes the record's document, refused while a stored record still refers to it
    // (a location to its resort, an area to its location, a member to its area group,
    // a place of a point of interest to its area), checked in the same step.
    template<typename Record>
    void remove(const Record &record, Completion completion);

    // The record of the kind with this identifier, as the store holds it.
    template<typename Record>
    std::optional<Record> find(const QString &id) const;
    // Whether a record the store holds refers to this one, as remove() checks it.
    template<typename Record>
    bool isReferred(const Record &record) const;
    // The names of the document fields in which two records of one kind differ.
    template<typename Record>
    QStringList changedFields(const Record &before, const Record &after) const;
    // `written` (what a save of `saved` stored) with the changes from `saved` to
    // `edited` on top: an edit made while the save was under way.
    template<typename Record>
    Record rebase(const Record &saved, const Record &edited, const Record &written) const;

    // "This record was deleted elsewhere."
    static QString deletedElsewhereText();

    // The plain saves take the store's record of the same identifier as the base (none
    // when the store holds none) and report a conflict as an error; the deletes are
    // remove().
    void saveResort(const Resort &resort, Completion completion = {});
    void saveLocation(const Location &location, Completion completion = {});
    void saveArea(const Area &area, Completion completion = {});
    void savePOI(const POI &poi, Completion completion = {});
    void saveIconCategory(const IconCategory &iconCategory, Completion completion = {});
    void deleteResort(const Resort &resort, Completion completion = {});
    void deleteLocation(const Location &location, Completion completion = {});
    void deleteArea(const Area &area, Completion completion = {});
    void deletePOI(const POI &poi, Completion completion = {});
    void deleteIconCategory(const IconCategory &iconCategory, Completion completion = {});

Q_SIGNALS:
    void resortsChanged();
    void locationsChanged();
    void areasChanged();
    void areaGroupsChanged();
    void poisChanged();
    void iconCategoriesChanged();
    void listenersActiveChanged(bool active);
    void unreadableDocumentsChanged();

private:
    void fetch(const QString &collection, const QString &word,
               void (FirestoreManager::*deliver)(const CollectionSnapshot &, const Done &), Done next, Done done);
    void replaceListener(std::optional<ListenerRegistration> &field, const QString &collection,
                         std::function<void(const CollectionSnapshot &)> onSnapshot);
    // One save on encoded records (see save()); `readBack` reads a stored document
    // the way the kind does and encodes it again.
    struct FieldsSave
    {
        QString collection;
        QString id;
        std::optional<DocumentFields> base; // nullopt: no base (every field is the user's)
        DocumentFields edited;
        DocumentRevision baseRevision;
        bool creating = false;
        std::optional<ConflictResolution> resolution;
        std::function<DocumentFields(const Document &)> readBack;
        QString failureMessage;
    };
    struct FieldsSaveOutcome
    {
        std::optional<Document> written;
        std::optional<SaveConflict> conflict;
        std::optional<DatabaseError> error;
        bool deletedElsewhere = false;
    };
    void saveFields(FieldsSave save, std::function<void(const FieldsSaveOutcome &)> completion);
    // Why nothing can be written to this document: no database, or an identifier the
    // databases refuse.
    std::optional<QString> unusableTarget(const QString &collection, const QString &id) const;
    template<typename Record>
    void savePlain(const Record &record, Completion completion);
    template<typename Record>
    std::function<DocumentFields(const Document &)> readBack() const;
    template<typename Record>
    static SaveOutcome<Record> readOutcome(const FieldsSaveOutcome &outcome, const RecordLookup *lookup);
    void removeDocument(const QString &collection, const QString &id, const QList<ReferenceGuard> &guards,
                        const QString &failureMessage, Completion completion);
    // "the area “Main Street” (main-street)" for a stored document.
    QString describeDocument(const DocumentKey &key) const;
    // Runs `step` in order with the database's other callbacks, or at once when the
    // store is gone.
    static void answerInOrder(const QPointer<FirestoreManager> &store, std::function<void()> step);
    void noteUnreadable(const QString &collection, const QList<UnreadableDocument> &documents);
    // Logs each change of the database's reachability, once.
    void logReachability();
    // Applies a whole delivery of points of interest as the engine read it.
    void applyPOIs(const QList<UnreadableDocument> &unreadable, DeliveryEngine::POIArray read, const Done &completion);
    // Lets the database leave out the documents of the points of interest held.
    void holdPOIDocuments();
    void assignPOIs(const QList<POI> &pois, std::optional<IdentifierIndex> index, bool indexKnown);
    // Applies a delivery of what changed among the points of interest record by
    // record; false (nothing done) when the array cannot follow it that way.
    bool applyPOIChanges(const CollectionSnapshot &delta, const Done &completion);
    // A delivery of what changed in a collection, made whole again.
    CollectionSnapshot wholeAgain(const QString &collection, const CollectionSnapshot &delta) const;
    // A delivery of points of interest from a listener or the load chain: a large one
    // is read on a worker thread, and what arrives meanwhile waits for it.
    void deliverPOIs(const CollectionSnapshot &snapshot, const Done &completion);

    QPointer<DocumentDatabase> m_store;
    bool m_ownsDatabase = false; // its only user, so that it may leave documents out

    QList<Resort> m_resorts;
    QList<Location> m_locations;
    QList<Area> m_areas;
    QList<Area> m_areaGroups;
    QList<POI> m_pois;
    ArrayChange m_lastPOIChange;
    quint64 m_poiGeneration = 0;
    // The areas the points of interest name (built on the first question after a
    // whole delivery, then kept up to date record by record).
    mutable AreaReferences m_areaReferences;
    QList<IconCategory> m_iconCategories;

    std::optional<ListenerRegistration> m_resortListener;
    std::optional<ListenerRegistration> m_locationListener;
    std::optional<ListenerRegistration> m_areaListener;
    std::optional<ListenerRegistration> m_poiListener;
    std::optional<ListenerRegistration> m_iconCategoryListener;
    bool m_listenersActive = false;
    // The database's reachability as last logged.
    bool m_reachable = true;
    // Per collection, the documents its last snapshot could not read, and the
    // composed identifiers of all of them.
    QHash<QString, QList<UnreadableDocument>> m_unreadable;
    QSet<QString> m_unreadableIDs;

    // For each icon name (composed form) that an icon category lists: the union of
    // the usages of the categories that list it (empty when none of them has one).
    QHash<QString, QSet<IconCategoryUsage>> m_iconUsages;

    // What the database calls back with runs in the order it arrives (see DeliveryQueue).
    void runInOrder(std::function<void()> step) { m_engine.runInOrder(std::move(step)); }
    DeliveryEngine m_engine{this};

public:
    // Tests of the views: replaces the points of interest reporting `change` as what
    // changed, as a delivery of single records does.
    void setPOIs(const QList<POI> &pois, const ArrayChange &change)
    {
        m_lastPOIChange = change;
        assignPOIs(pois, std::nullopt, false);
        m_lastPOIChange = ArrayChange();
    }
};

// The kinds' look-ups and reference checks (FirestoreManagerWrites.cpp).
template<>
std::optional<Resort> FirestoreManager::find<Resort>(const QString &id) const;
template<>
std::optional<Location> FirestoreManager::find<Location>(const QString &id) const;
template<>
std::optional<Area> FirestoreManager::find<Area>(const QString &id) const;
template<>
std::optional<POI> FirestoreManager::find<POI>(const QString &id) const;
template<>
std::optional<IconCategory> FirestoreManager::find<IconCategory>(const QString &id) const;
template<>
bool FirestoreManager::isReferred<Resort>(const Resort &resort) const;
template<>
bool FirestoreManager::isReferred<Location>(const Location &location) const;
template<>
bool FirestoreManager::isReferred<Area>(const Area &area) const;
template<>
bool FirestoreManager::isReferred<POI>(const POI &poi) const;
template<>
bool FirestoreManager::isReferred<IconCategory>(const IconCategory &iconCategory) const;
