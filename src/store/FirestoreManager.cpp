/*
 * Keeps the arrays of resorts, locations, areas, points of interest and icon categories in step
 * with a document database, and answers look-ups on them. Snapshots come in through listeners or
 * through a chain of single fetches, wait their turn in runInOrder(), and end in a handler, which
 * has the engine read them and then assigns the array. Parents go before dependents, from resorts
 * down to points of interest, because records are read against the parents in place. Queries take
 * positions from the engine's indexes, so an array must not be exchanged without them.
 */
#include "store/FirestoreManager.h"

#include "model/Category.h"
#include "model/DocumentLimits.h"
#include "model/ImageAsset.h"
#include "model/RecordDocuments.h"
#include "model/RecordSorting.h"
#include "model/SidebarItemType.h"
#include "store/ConsoleOutput.h"
#include "store/Identifiers.h"
#include "store/NotificationCenter.h"
#include "store/WDLogger.h"

#include <QMetaObject>

#include <algorithm>

namespace {

QString composedIdentifier(const QString &id)
{
    return Identifiers::composed(id);
}

bool sameIdentifier(const QString &a, const QString &b)
{
    return Identifiers::same(a, b);
}

const QStringList &fixedReservedIdentifiers()
{
    static const QStringList values = {
        QString(),
        Area::noAreaGroupAssigned(),
        Resort::placeholderTitle(),
        Location::placeholderTitle(),
        Area::placeholderTitle(),
        POI::placeholderTitle(),
    };
    return values;
}

QList<Area> groupsOf(const QList<Area> &areas)
{
    QList<Area> groups;
    for (const Area &area : areas) {
        if (area.type == AreaType::areaGroup)
            groups.append(area);
    }
    return groups;
}

bool isCategoryValue(const QString &id)
{
    for (Category category : Category::allCases()) {
        if (category.stringValue() == id)
            return true;
    }
    return false;
}

bool isSidebarItemTypeValue(const QString &id)
{
    for (SidebarItemType type : SidebarItemType::allCases()) {
        if (type.stringValue() == id)
            return true;
    }
    return false;
}

} // namespace

// Lifecycle

FirestoreManager::FirestoreManager(DocumentDatabase *database, bool startLoadChain, QObject *parent)
    : QObject(parent), m_store(database)
{
    // A database without a parent is adopted and later destroyed as this object's child. Only then
    // is it told which documents are held: the answer speaks for this store's records alone, and a
    // database that belongs to someone else may serve readers who need the left-out fields.
    if (database && !database->parent()) {
        database->setParent(this);
        m_ownsDatabase = true;
        holdPOIDocuments();
    }
    if (database)
        connect(database, &DocumentDatabase::reachabilityChanged, this, &FirestoreManager::logReachability);
    if (startLoadChain)
        QMetaObject::invokeMethod(this, [this] { fetchResorts(true); }, Qt::QueuedConnection);
}

FirestoreManager::~FirestoreManager()
{
    // Comes first, so that the worker no longer reads while the rest is taken down. What it hands
    // back was posted to the event loop and is not run here.
    m_engine.join();
    if (!m_store)
        return;
    // The callback set by holdPOIDocuments() captures this object, and an adopted database lives a
    // little longer, until the QObject base deletes its children; the callback is therefore taken
    // away here.
    if (m_ownsDatabase)
        m_store->setHeldDocuments(RecordDocuments::poisCollection(), {});
    for (const auto &registration :
         {m_resortListener, m_locationListener, m_areaListener, m_poiListener, m_iconCategoryListener}) {
        if (registration)
            m_store->removeListener(*registration);
    }
}

// Arrays

// An equal array is stored without a signal; the engine's index and look-ups follow
// every array put in place.

void FirestoreManager::setResorts(const QList<Resort> &resorts)
{
    if (m_engine.replaceResorts(m_resorts, resorts))
        Q_EMIT resortsChanged();
}

void FirestoreManager::setLocations(const QList<Location> &locations)
{
    if (m_engine.replaceLocations(m_locations, locations))
        Q_EMIT locationsChanged();
}

void FirestoreManager::setAreas(const QList<Area> &areas)
{
    if (m_engine.replaceAreas(m_areas, areas))
        Q_EMIT areasChanged();
}

void FirestoreManager::setAreaGroups(const QList<Area> &areaGroups)
{
    const bool changed = areaGroups != m_areaGroups;
    m_areaGroups = areaGroups;
    if (changed)
        Q_EMIT areaGroupsChanged();
}

void FirestoreManager::setPOIs(const QList<POI> &pois)
{
    assignPOIs(pois, std::nullopt, false);
}

// `indexKnown`: `index` is the index of `pois`, or nullopt when `pois` holds the
// identifiers of the current array at the same positions.
void FirestoreManager::assignPOIs(const QList<POI> &pois, std::optional<IdentifierIndex> index, bool indexKnown)
{
    // Equal records are still taken over: both lists then share one block of data, and comparing
    // them again later ends without a walk through the records. Indexes, references and the
    // generation stay good, as no record differs.
    if (pois == m_pois) {
        m_pois = pois;
        return;
    }
    QList<POI> before = std::exchange(m_pois, pois);
    // Dropped whole, since nothing says here which records differ; applyPOIChanges() knows them
    // and updates the references one by one.
    m_areaReferences.clear();
    m_engine.indexPOIs(before, m_pois, std::move(index), indexKnown);
    // Released after the views have let go of it too.
    DeliveryEngine::Spare spare = m_engine.spareRecords();
    ++m_poiGeneration;
    Q_EMIT poisChanged();
    DeliveryEngine::release(std::move(before), std::move(spare));
}

void FirestoreManager::setIconCategories(const QList<IconCategory> &iconCategories)
{
    if (iconCategories == m_iconCategories) {
        m_iconCategories = iconCategories;
        return;
    }
    const QList<IconCategory> before = std::exchange(m_iconCategories, iconCategories);
    m_engine.indexIconCategories(before, m_iconCategories);
    // Made anew, so that an icon that has left its last category loses its entry;
    // uncategorizedIcons() takes an entry as proof of a category. An icon in two categories gets
    // the usages of both: one with {a} and one with {b} give {a, b}.
    m_iconUsages.clear();
    for (const IconCategory &category : std::as_const(m_iconCategories)) {
        for (const QString &icon : category.icons)
            m_iconUsages[composedIdentifier(icon)].unite(category.usage);
    }
    Q_EMIT iconCategoriesChanged();
}

// The points of interest are kept as records and traces, not as documents: a database
// of this store alone need not decode or keep again the documents whose records are
// held. Asked while the database reads, when no delivery is kept.
void FirestoreManager::holdPOIDocuments()
{
    m_store->setHeldDocuments(RecordDocuments::poisCollection(),
                              [this](const QString &id, const DocumentRevision &revision) {
                                  return m_engine.holdsPOI(id, revision);
                              });
}

// Network and listeners

void FirestoreManager::addListeners(bool enableNetwork, Done done)
{
    auto addAll = [this, guard = QPointer(this), done = std::move(done)] {
        if (!guard)
            return;
        addResortListener();
        addLocationListener();
        addAreaListener();
        addPOIListener();
        addIconCategoryListener();
        if (!m_listenersActive) {
            m_listenersActive = true;
            Q_EMIT listenersActiveChanged(true);
        }
        qCInfo(WDLogger::main, "Added database listeners");
        if (done)
            done();
    };
    // The listeners are added even if the network cannot be enabled, because enableNetwork() logs
    // the error and calls its `done` all the same. The false keeps it from starting the fetch
    // chain beside the listeners.
    if (enableNetwork)
        this->enableNetwork(false, std::move(addAll));
    else
        addAll();
}

// Without a database, and after an error, `done` still runs, so a caller can wait for it. With
// `thenFetch` it is handed to fetchResorts() and runs when the resorts have been handled or their
// fetch has failed, not at the end of the whole chain.
void FirestoreManager::enableNetwork(bool thenFetch, Done done)
{
    if (!m_store) {
        if (done)
            done();
        return;
    }
    m_store->enableNetwork([this, guard = QPointer(this), thenFetch, done = std::move(done)](
                               std::optional<DatabaseError> error) {
        if (!guard)
            return;
        runInOrder([this, thenFetch, done, error] {
            if (error) {
                qCCritical(WDLogger::main, "An error occured when trying to enable the network for Firestore: %s",
                           qUtf8Printable(error->fullText()));
            } else {
                qCInfo(WDLogger::main, "Enabled network for Firestore");
                if (thenFetch) {
                    fetchResorts(true, done);
                    return;
                }
            }
            if (done)
                done();
        });
    });
}

void FirestoreManager::logReachability()
{
    if (!m_store)
        return;
    const DatabaseReachability reachability = m_store->reachability();
    if (reachability.reachable == m_reachable)
        return; // only the details changed
    m_reachable = reachability.reachable;
    if (reachability.reachable) {
        qCInfo(WDLogger::main, "The database can be reached again");
        return;
    }
    const QString lastContact = reachability.lastContact
                                    ? reachability.lastContact->toString(Qt::ISODate)
                                    : QStringLiteral("never");
    qCCritical(WDLogger::main, "The database cannot be reached (last contact: %s): %s; retrying",
               qUtf8Printable(lastContact), qUtf8Printable(reachability.details));
}

void FirestoreManager::replaceListener(std::optional<ListenerRegistration> &field, const QString &collection,
                                       std::function<void(const CollectionSnapshot &)> onSnapshot)
{
    if (!m_store)
        return;
    // The callback is made before its registration is known, so it gets this shared value, filled
    // in as soon as addSnapshotListener() returns. `live` points to the field itself, which must
    // therefore be a member that lasts as long as this object. Say listener 3 has a delivery
    // waiting when listener 4 replaces it: the field then says 4, `own` says 3, and the delivery
    // is dropped.
    auto own = std::make_shared<ListenerRegistration>(0);
    const ListenerRegistration registration = m_store->addSnapshotListener(
        collection, [this, guard = QPointer(this), live = &field, own, onSnapshot = std::move(onSnapshot)](
                        std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError>) {
            // A delivery without a snapshot (an error) is dropped without a word.
            if (!guard || !snapshot)
                return;
            runInOrder([live, own, onSnapshot, snapshot = std::move(*snapshot)] {
                // One that waited while its listener was replaced is dropped, as the
                // database drops what a removed listener would have been sent.
                if (*live == *own)
                    onSnapshot(snapshot);
            });
        });
    *own = registration;
    const auto previous = std::exchange(field, registration);
    if (previous)
        m_store->removeListener(*previous);
}

void FirestoreManager::addResortListener()
{
    replaceListener(m_resortListener, RecordDocuments::resortsCollection(), [this](const CollectionSnapshot &snapshot) {
        handleResortsSnapshot(snapshot);
        // Renews the listener of the locations, whose delivery renews that of the areas, and that
        // one the listener of the points of interest. A change to a resort thus has its dependents
        // delivered again, and they are bound to the new record.
        addLocationListener();
    });
}

void FirestoreManager::addLocationListener()
{
    replaceListener(m_locationListener, RecordDocuments::locationsCollection(),
                    [this](const CollectionSnapshot &snapshot) {
                        handleLocationsSnapshot(snapshot);
                        addAreaListener();
                    });
}

void FirestoreManager::addAreaListener()
{
    replaceListener(m_areaListener, RecordDocuments::areasCollection(), [this](const CollectionSnapshot &snapshot) {
        handleAreasSnapshot(snapshot);
        addPOIListener();
    });
}

void FirestoreManager::addPOIListener()
{
    // The end of the cascade: no further listener is renewed from here. Also called to have the
    // whole collection delivered again, when changes cannot be followed or a held record is gone.
    replaceListener(m_poiListener, RecordDocuments::poisCollection(),
                    [this](const CollectionSnapshot &snapshot) { deliverPOIs(snapshot, {}); });
}

void FirestoreManager::addIconCategoryListener()
{
    replaceListener(m_iconCategoryListener, RecordDocuments::iconCategoriesCollection(),
                    [this](const CollectionSnapshot &snapshot) { handleIconCategoriesSnapshot(snapshot); });
}

// Load chain

void FirestoreManager::fetch(const QString &collection, const QString &word,
                             void (FirestoreManager::*deliver)(const CollectionSnapshot &, const Done &), Done next,
                             Done done)
{
    if (!m_store) {
        if (done)
            done();
        return;
    }
    m_store->getDocuments(collection, [this, guard = QPointer(this), word, deliver, next = std::move(next),
                                       done = std::move(done)](std::optional<CollectionSnapshot> snapshot,
                                                               std::optional<DatabaseError> error) {
        if (!guard)
            return;
        runInOrder([this, word, deliver, next, done, snapshot = std::move(snapshot), error] {
            if (snapshot) {
                // The step's own completion (the next step) runs inside the handler,
                // and the step has finished after it.
                (this->*deliver)(*snapshot, [next, done] {
                    if (next)
                        next();
                    if (done)
                        done();
                });
                return;
            }
            // A failed step ends the chain: `next` is left out, and the collections further down
            // are not fetched. `done` runs as after a success, without word of the error.
            ConsoleOutput::printLine(QStringLiteral("An error occured when trying to get the ") + word
                                     + QStringLiteral(": ") + (error ? error->fullText() : QString()));
            if (done)
                done();
        });
    });
}

// First link of the chain from resorts through locations and areas to points of interest. The next
// link is queued instead of called, so this one's handler and `done` have returned before it
// starts. `done` belongs to this link alone and is not passed on.
void FirestoreManager::fetchResorts(bool fetchNext, Done done)
{
    Done next;
    if (fetchNext) {
        next = [this] { QMetaObject::invokeMethod(this, [this] { fetchLocations(true); }, Qt::QueuedConnection); };
    }
    fetch(RecordDocuments::resortsCollection(), QStringLiteral("resorts"), &FirestoreManager::handleResortsSnapshot,
          std::move(next), std::move(done));
}

void FirestoreManager::fetchLocations(bool fetchNext, Done done)
{
    Done next;
    if (fetchNext) {
        next = [this] { QMetaObject::invokeMethod(this, [this] { fetchAreas(true); }, Qt::QueuedConnection); };
    }
    fetch(RecordDocuments::locationsCollection(), QStringLiteral("locations"),
          &FirestoreManager::handleLocationsSnapshot, std::move(next), std::move(done));
}

void FirestoreManager::fetchAreas(bool fetchNext, Done done)
{
    Done next;
    if (fetchNext) {
        next = [this] { QMetaObject::invokeMethod(this, [this] { fetchPOIs(); }, Qt::QueuedConnection); };
    }
    fetch(RecordDocuments::areasCollection(), QStringLiteral("areas"), &FirestoreManager::handleAreasSnapshot,
          std::move(next), std::move(done));
}

void FirestoreManager::fetchPOIs(Done done)
{
    // The last link, so `next` is empty. deliverPOIs() can return while a large delivery is still
    // being read; `done` then runs once the result has been applied.
    fetch(RecordDocuments::poisCollection(), QStringLiteral("POIs"), &FirestoreManager::deliverPOIs, {},
          std::move(done));
}

// Snapshot handlers

// Each handler has the engine read the delivery (only what changed is read again) and
// assigns the array it gives back. A delivery with nothing new assigns the very array
// it assigned last time. The log line and the notification follow every delivery alike.

CollectionSnapshot FirestoreManager::wholeAgain(const QString &collection, const CollectionSnapshot &delta) const
{
    // The engine keeps the documents last delivered but takes the unreadable ones from here. Call
    // it before noteUnreadable() puts the new list in place, or the changes would be laid over a
    // list that already holds them.
    return m_engine.wholeAgain(collection, delta, m_unreadable.value(collection));
}

void FirestoreManager::handleResortsSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        handleResortsSnapshot(wholeAgain(RecordDocuments::resortsCollection(), snapshot), completion);
        return;
    }
    noteUnreadable(RecordDocuments::resortsCollection(), snapshot.unreadable);
    setResorts(m_engine.readResorts(snapshot.documents));
    qCInfo(WDLogger::main, "Loaded resorts");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadResorts());
    if (completion)
        completion();
}

void FirestoreManager::handleLocationsSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        handleLocationsSnapshot(wholeAgain(RecordDocuments::locationsCollection(), snapshot), completion);
        return;
    }
    noteUnreadable(RecordDocuments::locationsCollection(), snapshot.unreadable);
    // Locations are bound to the resorts as the engine holds them at this moment. If resorts
    // change afterwards, these locations are behind until they are read again, which
    // locationsBehind() tells.
    setLocations(m_engine.readLocations(snapshot.documents));
    qCInfo(WDLogger::main, "Loaded locations");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadLocations());
    if (completion)
        completion();
}

void FirestoreManager::handleAreasSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        handleAreasSnapshot(wholeAgain(RecordDocuments::areasCollection(), snapshot), completion);
        return;
    }
    noteUnreadable(RecordDocuments::areasCollection(), snapshot.unreadable);
    setAreas(m_engine.readAreas(snapshot.documents));
    // The groups are picked out of the array just assigned and must follow each assignment of
    // areas. areasChanged has been sent by then, so a slot of that signal still finds the groups
    // of the delivery before.
    setAreaGroups(groupsOf(m_areas));
    qCInfo(WDLogger::main, "Loaded areas");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadAreas());
    if (completion)
        completion();
}

void FirestoreManager::deliverPOIs(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        if (!applyPOIChanges(snapshot, completion)) {
            // Read the whole collection again, from a listener of its own.
            addPOIListener();
        }
        return;
    }
    // Parents read before their own parents arrived (the listeners deliver in their own
    // order) would be rebound by their next delivery, and every point of interest
    // read now with them: they are read again first, from what was delivered last, so
    // that the points of interest are read once against parents that stand.
    if (m_engine.locationsBehind(m_locations))
        setLocations(m_engine.readLocationsAgain());
    // Asked only after the locations are settled, because replacing them above can leave areas
    // behind that were up to date a moment ago.
    if (m_engine.areasBehind(m_areas)) {
        setAreas(m_engine.readAreasAgain());
        setAreaGroups(groupsOf(m_areas));
    }
    // The lambda may run after this method has returned and the snapshot is gone, so it takes its
    // own copy of the unreadable list. Callbacks that arrive during a reading on the worker thread
    // wait until it has run.
    m_engine.readPOIs(snapshot.documents, snapshot.fieldsLeftOut, snapshot.unread, m_pois,
                      [this, unreadable = snapshot.unreadable, completion](DeliveryEngine::POIArray read) {
                          applyPOIs(unreadable, std::move(read), completion);
                      });
}

bool FirestoreManager::applyPOIChanges(const CollectionSnapshot &delta, const Done &completion)
{
    if (!m_engine.canFollowPOIChanges(delta, m_pois))
        return false;

    // The unreadable documents as a whole reading would list them.
    CollectionSnapshot unreadable({}, m_unreadable.value(RecordDocuments::poisCollection()));
    {
        // Works on a snapshot without documents, so that apply() has only the unreadable list to
        // deal with. A document that now arrives readable must leave that list, so its identifier
        // is counted among the removed ones. With a and b unreadable so far, a delivery that
        // brings a as a document and c as unreadable leaves b and c.
        CollectionSnapshot readable;
        readable.isDelta = true;
        readable.unreadable = delta.unreadable;
        readable.removedIDs = delta.removedIDs;
        for (const Document &document : delta.documents)
            readable.removedIDs.append(document.id);
        unreadable.apply(readable);
    }
    noteUnreadable(RecordDocuments::poisCollection(), unreadable.unreadable);

    ArrayChange change;
    // Where the records the delivery names stand before it, and what they were.
    QHash<QString, qsizetype> stoodAt;
    QHash<QString, POI> were;
    // Has to run before followPOIChanges(), which moves the records and their index. An identifier
    // without a position is new to the array and is passed over. The record itself is copied only
    // if the area references are built, since nothing else needs its old state.
    const auto noteWhere = [&](const QString &id) {
        const qsizetype position = m_engine.poiIndex().indexOf(id);
        if (position < 0)
            return;
        stoodAt.insert(id, position);
        if (m_areaReferences.isBuilt())
            were.insert(id, m_pois.at(position));
    };
    std::for_each(delta.removedIDs.begin(), delta.removedIDs.end(), noteWhere);
    for (const UnreadableDocument &document : delta.unreadable)
        noteWhere(document.id);
    for (const Document &document : delta.documents)
        noteWhere(document.id);
    // Handed over by move: if a second list shared the data here, the engine would have to copy
    // the records before changing one.
    m_pois = m_engine.followPOIChanges(delta, std::move(m_pois), change);
    if (!change.changed.isEmpty() || !change.added.isEmpty() || !change.removed.isEmpty()) {
        // `from` takes positions in the old array, `to` positions in the new one, and a changed
        // record stands in both. With a, b, c in place, b removed and d added at the end, `from`
        // is {1} and `to` is {2}.
        for (const QStringList *ids : {&change.changed, &change.removed}) {
            for (const QString &id : *ids) {
                change.from.append(stoodAt.value(id));
                m_areaReferences.remove(were.value(id));
            }
        }
        for (const QStringList *ids : {&change.changed, &change.added}) {
            for (const QString &id : *ids) {
                change.to.append(m_engine.poiIndex().indexOf(id));
                m_areaReferences.add(m_pois.at(change.to.constLast()));
            }
        }
        std::sort(change.from.begin(), change.from.end());
        std::sort(change.to.begin(), change.to.end());
        // Set only while the signal is sent. assignPOIs() sends the same signal without it, so a
        // slot can tell a change of single records from a new array. A slot that runs later, from
        // the event loop, finds it empty again.
        m_lastPOIChange = std::move(change);
        ++m_poiGeneration;
        Q_EMIT poisChanged();
        m_lastPOIChange = {};
    }
    qCInfo(WDLogger::main, "Loaded POIs");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadPOIs());
    if (completion)
        completion();
    return true;
}

void FirestoreManager::handlePOIsSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        deliverPOIs(snapshot, completion);
        return;
    }
    applyPOIs(snapshot.unreadable,
              m_engine.readPOIs(snapshot.documents, snapshot.fieldsLeftOut, snapshot.unread.get(), m_pois),
              completion);
}

void FirestoreManager::applyPOIs(const QList<UnreadableDocument> &unreadable, DeliveryEngine::POIArray read,
                                 const Done &completion)
{
    // On this path nothing is assigned, logged or posted, and the array in place stays.
    // `completion` runs without waiting for the repeated delivery.
    if (read.missing) {
        // Left out as held, but no longer held: read the whole collection again, from
        // a listener of its own.
        if (m_ownsDatabase)
            holdPOIDocuments();
        addPOIListener();
        if (completion)
            completion();
        return;
    }
    noteUnreadable(RecordDocuments::poisCollection(), unreadable);
    // The index made beside the reading holds while the array it was made against is
    // still the one in place.
    const bool indexKnown = m_pois.isSharedWith(read.readAgainst);
    // Let go of only after the comparison above, but before the assignment: with this second
    // holder alive, release() could not free the old array.
    read.readAgainst = {};
    const QList<POI> pois = std::move(read.pois);
    assignPOIs(pois, indexKnown ? std::move(read.index) : std::nullopt, indexKnown);
    qCInfo(WDLogger::main, "Loaded POIs");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadPOIs());
    if (completion)
        completion();
}

void FirestoreManager::handleIconCategoriesSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        handleIconCategoriesSnapshot(wholeAgain(RecordDocuments::iconCategoriesCollection(), snapshot), completion);
        return;
    }
    noteUnreadable(RecordDocuments::iconCategoriesCollection(), snapshot.unreadable);
    // Icon categories are read without parents, so no other listener is renewed after them, and
    // the load chain leaves them out: they arrive through their listener.
    setIconCategories(m_engine.readIconCategories(snapshot.documents));
    qCInfo(WDLogger::main, "Loaded icon categories");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadIconCategories());
    if (completion)
        completion();
}

bool FirestoreManager::poiTitleLess(const POI &a, const POI &b)
{
    // The leading colons are needed: without them the name would mean this member, which would
    // call itself.
    return ::poiTitleLess(a, b);
}

// Queries

std::optional<Resort> FirestoreManager::findResort(const QString &id) const
{
    if (const SharedValue<Resort> *resort = m_engine.lookup().findResort(id))
        return resort->get();
    return std::nullopt;
}

bool FirestoreManager::hasResort(const QString &id) const
{
    return m_engine.resortIndex().contains(id);
}

bool FirestoreManager::isResortEmpty(const Resort &resort) const
{
    return std::none_of(m_locations.begin(), m_locations.end(),
                        [&resort](const Location &location) { return location.resort == resort; });
}

std::optional<Location> FirestoreManager::findLocation(const QString &id) const
{
    if (const SharedValue<Location> *location = m_engine.lookup().findLocation(id))
        return location->get();
    return std::nullopt;
}

bool FirestoreManager::hasLocation(const QString &id) const
{
    return m_engine.locationIndex().contains(id);
}

int FirestoreManager::numberOfAreas(const Location &location, bool excludingAreaGroups) const
{
    return int(std::count_if(m_areas.begin(), m_areas.end(), [&](const Area &area) {
        return area.location == location && !(excludingAreaGroups && area.type == AreaType::areaGroup);
    }));
}

bool FirestoreManager::isLocationEmpty(const Location &location) const
{
    return std::none_of(m_areas.begin(), m_areas.end(),
                        [&location](const Area &area) { return area.location == location; });
}

QList<Area> FirestoreManager::areasInGroup(const Area &group) const
{
    return areasInGroup(group.id);
}

QList<Area> FirestoreManager::areasInGroup(const QString &groupID) const
{
    QList<Area> members;
    for (const Area &area : m_areas) {
        if (area.type != AreaType::areaGroup && sameIdentifier(area.groupID, groupID))
            members.append(area);
    }
    return members;
}

std::optional<Area> FirestoreManager::findArea(const QString &id) const
{
    if (const SharedValue<Area> *area = m_engine.lookup().findArea(id))
        return area->get();
    return std::nullopt;
}

bool FirestoreManager::hasArea(const QString &id) const
{
    return m_engine.areaIndex().contains(id);
}

bool FirestoreManager::isAreaEmpty(const Area &area) const
{
    // A group is empty if no other area names it and no point of interest lies in it; for other
    // types the second test alone decides. The group itself is passed over, so that naming itself
    // does not make it look filled.
    if (area.type == AreaType::areaGroup) {
        const bool hasMembers = std::any_of(m_areas.begin(), m_areas.end(), [&area](const Area &other) {
            return other != area && sameIdentifier(other.groupID, area.id);
        });
        if (hasMembers)
            return false;
    }
    return std::none_of(m_pois.begin(), m_pois.end(), [&area](const POI &poi) { return poi.hasArea(area); });
}

bool FirestoreManager::hasPOI(const QString &id) const
{
    return m_engine.poiIndex().contains(id);
}

std::optional<POI> FirestoreManager::findPOI(const QString &id) const
{
    // The index answers below zero for an unknown identifier. A position is good only for the
    // array now in place and must not be kept past the next assignment.
    const qsizetype index = m_engine.poiIndex().indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_pois.at(index);
}

bool FirestoreManager::hasIconCategory(const QString &id) const
{
    return m_engine.iconCategoryIndex().contains(id);
}

std::optional<IconCategory> FirestoreManager::findIconCategory(const QString &id) const
{
    const qsizetype index = m_engine.iconCategoryIndex().indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_iconCategories.at(index);
}

bool FirestoreManager::isIconAvailable(const QString &icon, const QList<IconCategoryUsage> &usages) const
{
    // No usage asked for means false, even for an icon that has a category; otherwise one match is
    // enough: asked for {a, b}, an icon used for b alone is available.
    if (usages.isEmpty())
        return false;
    const auto found = m_iconUsages.constFind(composedIdentifier(icon));
    if (found == m_iconUsages.cend())
        return false;
    return std::any_of(usages.begin(), usages.end(),
                       [&](IconCategoryUsage usage) { return found->contains(usage); });
}

QStringList FirestoreManager::uncategorizedIcons() const
{
    QStringList icons;
    const QString prefix = QStringLiteral("Icon/");
    for (const QString &name : ImageAsset::allIcons()) {
        if (name.startsWith(prefix) && !m_iconUsages.contains(composedIdentifier(name)))
            icons.append(name);
    }
    icons.removeDuplicates();
    sortIconNames(icons);
    return icons;
}

ItemKind FirestoreManager::itemKind(const QString &id) const
{
    // The first match wins, so the order decides if an identifier fits two kinds; a point of
    // interest that bears the value of a category is reported as the category. isIDAvailable()
    // refuses a new identifier that another kind already uses.
    if (hasResort(id))
        return ItemKind::resort;
    if (hasLocation(id))
        return ItemKind::location;
    if (hasArea(id))
        return ItemKind::area;
    if (isCategoryValue(id))
        return ItemKind::category;
    if (hasPOI(id))
        return ItemKind::poi;
    if (hasIconCategory(id))
        return ItemKind::iconCategory;
    return ItemKind::none;
}

bool FirestoreManager::isIDAvailable(const QString &candidate, const QString &previousID) const
{
    const QString composed = composedIdentifier(candidate);
    if (fixedReservedIdentifiers().contains(composed) || !isValidDocumentID(candidate))
        return false;
    if (composed == composedIdentifier(previousID))
        return true; // an unchanged identifier is only refused for a fixed value
    // An identifier has to be unique across the collections, not just within one, because
    // itemKind() gets nothing else to go by. Unreadable documents count as well: they are in no
    // index, yet they exist in the database, and a new record could land on one of them.
    return !(m_engine.resortIndex().contains(composed) || m_engine.locationIndex().contains(composed) || m_engine.areaIndex().contains(composed)
             || m_engine.poiIndex().contains(composed) || m_engine.iconCategoryIndex().contains(composed) || isCategoryValue(composed)
             || isSidebarItemTypeValue(composed) || m_unreadableIDs.contains(composed));
}

bool FirestoreManager::isValidDocumentID(const QString &id)
{
    return DocumentLimits::isValidDocumentID(id);
}

// Unreadable documents

QList<FirestoreManager::UnreadableDocumentReport> FirestoreManager::unreadableDocuments() const
{
    QList<UnreadableDocumentReport> reports;
    const QStringList collections = {RecordDocuments::resortsCollection(), RecordDocuments::locationsCollection(),
                                     RecordDocuments::areasCollection(), RecordDocuments::poisCollection(),
                                     RecordDocuments::iconCategoriesCollection()};
    for (const QString &collection : collections) {
        for (const UnreadableDocument &document : m_unreadable.value(collection))
            reports.append({collection, document.id, document.reason});
    }
    return reports;
}

void FirestoreManager::noteUnreadable(const QString &collection, const QList<UnreadableDocument> &documents)
{
    QList<UnreadableDocument> &known = m_unreadable[collection];
    if (known == documents)
        return;
    for (const UnreadableDocument &document : documents) {
        // Matched by identifier alone: with a known, a delivery of a and b logs only b. A document
        // that was readable in between has left the list and is logged again.
        const bool reported = std::any_of(known.begin(), known.end(),
                                          [&](const UnreadableDocument &old) { return old.id == document.id; });
        if (!reported) {
            qCCritical(WDLogger::main, "The document \u201C%s/%s\u201D cannot be read and was left out: %s",
                       qUtf8Printable(collection), qUtf8Printable(document.id), qUtf8Printable(document.reason));
        }
    }
    known = documents;
    // Gathered from all collections again, because the same identifier can be unreadable in two of
    // them; taking out only this collection's entries could free one that the other still blocks.
    m_unreadableIDs.clear();
    for (const QList<UnreadableDocument> &list : std::as_const(m_unreadable)) {
        for (const UnreadableDocument &document : list)
            m_unreadableIDs.insert(composedIdentifier(document.id));
    }
    Q_EMIT unreadableDocumentsChanged();
}
