#include "store/FirestoreManager.h"

#include "model/Category.h"
#include "model/DocumentLimits.h"
#include "model/ImageAsset.h"
#include "model/RecordDocuments.h"
#include "model/RecordSorting.h"
#include "model/SortKey.h"
#include "model/SidebarItemType.h"
#include "platform/SqliteDatabase.h"
#include "store/ConsoleOutput.h"
#include "store/Identifiers.h"
#include "store/NotificationCenter.h"
#include "store/WDLogger.h"

#include <QMetaObject>
#include <QThreadPool>

#include <algorithm>
#include <thread>
#include <vector>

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

// Puts records read in document order into `order` (positions of the first record,
// the second, ...) and gives, for each document, the index of its record. The records
// move within their own array, one cycle of the permutation after the other, so no
// second array is made.
template<typename Record>
QList<Record> arrange(QList<Record> &records, const std::vector<qsizetype> &order, std::vector<qsizetype> &recordIndex)
{
    const size_t count = order.size();
    recordIndex.assign(count, -1);
    for (size_t position = 0; position < count; ++position)
        recordIndex[size_t(order[position])] = qsizetype(position);
    Record *slots = records.data();
    std::vector<bool> placed(count, false);
    for (size_t start = 0; start < count; ++start) {
        if (placed[start])
            continue;
        placed[start] = true;
        if (size_t(order[start]) == start)
            continue;
        Record held = std::move(slots[start]);
        size_t target = start;
        for (;;) {
            const size_t source = size_t(order[target]);
            if (source == start)
                break;
            slots[target] = std::move(slots[source]);
            placed[source] = true;
            target = source;
        }
        slots[target] = std::move(held);
    }
    return std::move(records);
}

// Whether both arrays hold the same identifiers at the same positions, so that an
// index of one stands for the other.
template<typename Record>
bool sameIdentifiers(const QList<Record> &a, const QList<Record> &b)
{
    return a.size() == b.size()
        && (a.constData() == b.constData()
            || std::equal(a.begin(), a.end(), b.begin(),
                          [](const Record &x, const Record &y) { return x.id == y.id; }));
}

// Lets a worker thread free the records of a large array that nothing else holds
// (freeing a hundred thousand records takes long enough to be felt on the GUI
// thread), and keep its memory in `spare` for the next reading.
template<typename Record>
void releaseElsewhere(QList<Record> &&records, std::shared_ptr<SpareArray<Record>> spare)
{
    constexpr qsizetype kLarge = 4096;
    if (records.size() < kLarge || !records.isDetached())
        return;
    QThreadPool::globalInstance()->start(
        [records = std::move(records), spare = std::move(spare)]() mutable { spare->keep(std::move(records)); });
}

// A delivery with at least this many documents is read on a worker thread.
constexpr qsizetype kReadElsewhere = 4096;

template<typename Record>
std::vector<bool> allReusable(const QList<Record> &records)
{
    return std::vector<bool>(size_t(records.size()), true);
}

// Keeps a reading of a collection in which nothing is repaired, so every record may be
// taken again next time: nothing new, the records in last time's places, or the records
// sorted anew.
template<typename Record>
void keepReading(DeliveryCache<Record> &delivery, const QList<Document> &documents,
                 typename DeliveryCache<Record>::Reading &reading, Parents parents)
{
    if (reading.unchanged) {
        delivery.rememberUnchanged(documents, parents);
    } else if (reading.sameOrder) {
        delivery.rememberInPlace(documents, reading.records, allReusable(reading.records), parents);
    } else {
        std::vector<qsizetype> recordIndex;
        const QList<Record> records = arrange(reading.records, sortedOrder(reading.records), recordIndex);
        delivery.remember(documents, records, std::move(recordIndex), allReusable(records), parents);
    }
}

std::function<DocumentDatabase *()> &sharedDatabaseFactory()
{
    static std::function<DocumentDatabase *()> factory;
    return factory;
}

} // namespace

const SharedValue<Resort> *FirestoreManager::Lookup::findResort(const QString &id) const
{
    const qsizetype index = m_store.m_resortIndex.indexOf(id);
    return index < 0 ? nullptr : &m_store.m_sharedResorts.at(index);
}

const SharedValue<Location> *FirestoreManager::Lookup::findLocation(const QString &id) const
{
    const qsizetype index = m_store.m_locationIndex.indexOf(id);
    return index < 0 ? nullptr : &m_store.m_sharedLocations.at(index);
}

const SharedValue<Area> *FirestoreManager::Lookup::findArea(const QString &id) const
{
    const qsizetype index = m_store.m_areaIndex.indexOf(id);
    return index < 0 ? nullptr : &m_store.m_sharedAreas.at(index);
}

FirestoreManager::FrozenLookup::FrozenLookup(const FirestoreManager &store)
    : m_resorts(store.m_sharedResorts), m_locations(store.m_sharedLocations), m_areas(store.m_sharedAreas),
      m_resortIndex(store.m_resortIndex), m_locationIndex(store.m_locationIndex), m_areaIndex(store.m_areaIndex),
      m_resortChanges(store.m_resortChanges), m_locationChanges(store.m_locationChanges),
      m_areaChanges(store.m_areaChanges)
{
}

const SharedValue<Resort> *FirestoreManager::FrozenLookup::findResort(const QString &id) const
{
    const qsizetype index = m_resortIndex.indexOf(id);
    return index < 0 ? nullptr : &m_resorts.at(index);
}

const SharedValue<Location> *FirestoreManager::FrozenLookup::findLocation(const QString &id) const
{
    const qsizetype index = m_locationIndex.indexOf(id);
    return index < 0 ? nullptr : &m_locations.at(index);
}

const SharedValue<Area> *FirestoreManager::FrozenLookup::findArea(const QString &id) const
{
    const qsizetype index = m_areaIndex.indexOf(id);
    return index < 0 ? nullptr : &m_areas.at(index);
}

// Lifecycle

FirestoreManager *FirestoreManager::shared()
{
    static FirestoreManager *instance = [] {
        auto &factory = sharedDatabaseFactory();
        DocumentDatabase *database = factory ? factory() : new SqliteDatabase();
        return new FirestoreManager(database);
    }();
    return instance;
}

void FirestoreManager::setSharedDatabaseFactory(std::function<DocumentDatabase *()> factory)
{
    sharedDatabaseFactory() = std::move(factory);
}

FirestoreManager::FirestoreManager(DocumentDatabase *database, bool startLoadChain, QObject *parent)
    : QObject(parent), m_store(database)
{
    if (database && !database->parent())
        database->setParent(this);
    if (database)
        connect(database, &DocumentDatabase::reachabilityChanged, this, &FirestoreManager::logReachability);
    if (startLoadChain)
        QMetaObject::invokeMethod(this, [this] { fetchResorts(true); }, Qt::QueuedConnection);
}

FirestoreManager::~FirestoreManager()
{
    m_queue.join();
    if (!m_store)
        return;
    for (const auto &registration :
         {m_resortListener, m_locationListener, m_areaListener, m_poiListener, m_iconCategoryListener}) {
        if (registration)
            m_store->removeListener(*registration);
    }
}

// Arrays

// An equal array is stored without a signal; its positions are those of the array it
// replaces, so the index stands. A changed parent array also records which
// identifiers now find another record, for the deliveries of its dependents.

template<typename Record>
bool FirestoreManager::replaceParents(QList<Record> &array, const QList<Record> &records, IdentifierIndex &index,
                                      QList<SharedValue<Record>> &shared, ParentChanges &changes)
{
    if (records == array) {
        array = records;
        return false;
    }
    const QList<Record> before = std::exchange(array, records);
    const IdentifierIndex beforeIndex = index;
    if (!sameIdentifiers(before, array))
        index.rebuild(array);
    QSet<QString> changed = IdentifierIndex::changes(before, beforeIndex, array, index);
    shared = IdentifierIndex::share(shared, beforeIndex, array, changed);
    changes.record(std::move(changed));
    return true;
}

void FirestoreManager::setResorts(const QList<Resort> &resorts)
{
    if (replaceParents(m_resorts, resorts, m_resortIndex, m_sharedResorts, m_resortChanges))
        Q_EMIT resortsChanged();
}

void FirestoreManager::setLocations(const QList<Location> &locations)
{
    if (replaceParents(m_locations, locations, m_locationIndex, m_sharedLocations, m_locationChanges))
        Q_EMIT locationsChanged();
}

void FirestoreManager::setAreas(const QList<Area> &areas)
{
    if (replaceParents(m_areas, areas, m_areaIndex, m_sharedAreas, m_areaChanges))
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
    if (pois == m_pois) {
        m_pois = pois;
        return;
    }
    QList<POI> before = std::exchange(m_pois, pois);
    m_areaReferences.clear();
    if (indexKnown) {
        if (index)
            m_poiIndex = std::move(*index);
    } else if (!sameIdentifiers(before, m_pois)) {
        m_poiIndex.rebuild(m_pois);
    }
    // Released after the views have let go of it too.
    const std::shared_ptr<SpareArray<POI>> spare = m_spareRecords;
    ++m_poiGeneration;
    Q_EMIT poisChanged();
    releaseElsewhere(std::move(before), spare);
}

void FirestoreManager::setIconCategories(const QList<IconCategory> &iconCategories)
{
    if (iconCategories == m_iconCategories) {
        m_iconCategories = iconCategories;
        return;
    }
    const QList<IconCategory> before = std::exchange(m_iconCategories, iconCategories);
    if (!sameIdentifiers(before, m_iconCategories))
        m_iconCategoryIndex.rebuild(m_iconCategories);
    m_iconUsages.clear();
    for (const IconCategory &category : std::as_const(m_iconCategories)) {
        for (const QString &icon : category.icons)
            m_iconUsages[composedIdentifier(icon)].unite(category.usage);
    }
    Q_EMIT iconCategoriesChanged();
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
    if (enableNetwork)
        this->enableNetwork(false, std::move(addAll));
    else
        addAll();
}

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
            ConsoleOutput::printLine(QStringLiteral("An error occured when trying to get the ") + word
                                     + QStringLiteral(": ") + (error ? error->fullText() : QString()));
            if (done)
                done();
        });
    });
}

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
    fetch(RecordDocuments::poisCollection(), QStringLiteral("POIs"), &FirestoreManager::deliverPOIs, {},
          std::move(done));
}

// Snapshot handlers

// Each handler reads the documents that changed since its last delivery (or whose
// references now find other records), takes the records of the others again, sorts,
// and assigns. A delivery with nothing new assigns the very array it assigned last
// time. The log line and the notification follow every delivery alike.

template<typename Record>
CollectionSnapshot FirestoreManager::wholeAgain(const CollectionSnapshot &delta, const DeliveryCache<Record> &delivery,
                                                const QString &collection) const
{
    CollectionSnapshot whole(delivery.documents(), m_unreadable.value(collection));
    whole.apply(delta);
    return whole;
}

void FirestoreManager::handleResortsSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        handleResortsSnapshot(wholeAgain(snapshot, m_resortDelivery, RecordDocuments::resortsCollection()), completion);
        return;
    }
    noteUnreadable(RecordDocuments::resortsCollection(), snapshot.unreadable);
    const QList<Document> &documents = snapshot.documents;
    auto readResort = [](const Document &document) { return RecordDocuments::resortFromDocument(document); };
    auto reading = m_resortDelivery.read(
        documents, readResort, [&](const Resort &, const Document &document) { return readResort(document); },
        nullptr, {}, composedIdentifier, [](qsizetype, qsizetype, const Resort &) {});
    keepReading(m_resortDelivery, documents, reading, {});
    setResorts(m_resortDelivery.records());
    qCInfo(WDLogger::main, "Loaded resorts");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadResorts());
    if (completion)
        completion();
}

void FirestoreManager::handleLocationsSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        handleLocationsSnapshot(wholeAgain(snapshot, m_locationDelivery, RecordDocuments::locationsCollection()),
                                completion);
        return;
    }
    noteUnreadable(RecordDocuments::locationsCollection(), snapshot.unreadable);
    const QList<Document> &documents = snapshot.documents;
    const Parents parents{&m_resortChanges, nullptr, nullptr};
    auto reading = m_locationDelivery.read(
        documents,
        [this](const Document &document) { return RecordDocuments::locationFromDocument(document, m_lookup); },
        [this](const Location &location, const Document &document) {
            return RecordDocuments::rebindLocation(location, document, m_lookup);
        },
        &RecordDocuments::locationReferences, parents, composedIdentifier,
        [](qsizetype, qsizetype, const Location &) {});
    keepReading(m_locationDelivery, documents, reading, parents);
    setLocations(m_locationDelivery.records());
    qCInfo(WDLogger::main, "Loaded locations");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadLocations());
    if (completion)
        completion();
}

void FirestoreManager::handleAreasSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        handleAreasSnapshot(wholeAgain(snapshot, m_areaDelivery, RecordDocuments::areasCollection()), completion);
        return;
    }
    noteUnreadable(RecordDocuments::areasCollection(), snapshot.unreadable);
    const QList<Document> &documents = snapshot.documents;
    const Parents parents{&m_resortChanges, &m_locationChanges, nullptr};
    auto reading = m_areaDelivery.read(
        documents, [this](const Document &document) { return RecordDocuments::areaFromDocument(document, m_lookup); },
        [this](const Area &area, const Document &document) {
            return RecordDocuments::rebindArea(area, document, m_lookup);
        },
        &RecordDocuments::areaReferences, parents, composedIdentifier, [](qsizetype, qsizetype, const Area &) {});
    if (reading.unchanged) {
        m_areaDelivery.rememberUnchanged(documents, parents);
    } else {
        // Group repair: a group reference that names no area of this snapshot is
        // dropped. A repaired record is read again next time, since what it
        // names may have arrived by then.
        QSet<QString> ids;
        ids.reserve(reading.records.size());
        for (const Area &area : std::as_const(reading.records))
            ids.insert(composedIdentifier(area.id));
        const QString noGroup = Area::noAreaGroupAssigned();
        std::vector<bool> repaired(size_t(reading.records.size()), false);
        for (qsizetype i = 0; i < reading.records.size(); ++i) {
            const Area &area = std::as_const(reading.records).at(i);
            if (area.groupID != noGroup && !ids.contains(composedIdentifier(area.groupID))) {
                reading.records[i].groupID = noGroup;
                repaired[size_t(i)] = true;
            }
        }

        if (reading.sameOrder) {
            std::vector<bool> reusable(repaired.size());
            for (size_t position = 0; position < repaired.size(); ++position)
                reusable[position] = !repaired[position];
            m_areaDelivery.rememberInPlace(documents, reading.records, std::move(reusable), parents);
        } else {
            const std::vector<qsizetype> order = sortedOrder(reading.records);
            std::vector<qsizetype> recordIndex;
            const QList<Area> areas = arrange(reading.records, order, recordIndex);
            std::vector<bool> reusable(order.size());
            for (size_t position = 0; position < order.size(); ++position)
                reusable[position] = !repaired[size_t(order[position])];
            m_areaDelivery.remember(documents, areas, std::move(recordIndex), std::move(reusable), parents);
        }
    }
    setAreas(m_areaDelivery.records());
    QList<Area> groups;
    for (const Area &area : std::as_const(m_areas)) {
        if (area.type == AreaType::areaGroup)
            groups.append(area);
    }
    setAreaGroups(groups);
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
    if (snapshot.documents.size() < kReadElsewhere
        || m_poiDelivery.takesAllAgain(snapshot.documents, {&m_resortChanges, &m_locationChanges, &m_areaChanges})) {
        handlePOIsSnapshot(snapshot, completion);
        return;
    }
    // Read on a worker thread against the parents as they are now; nothing the reading
    // uses changes meanwhile, since later callbacks wait until it has been assigned.
    auto lookup = std::make_shared<const FrozenLookup>(*this);
    m_queue.runElsewhere([this, snapshot, completion, lookup, current = m_pois]() mutable -> std::function<void()> {
        auto reading = std::make_shared<POIReading>(readPOIs(snapshot.documents, *lookup, lookup->parents(), current));
        current = {}; // the reading holds it; once replaced, the store's copy is the last
        return [this, snapshot, completion, lookup, reading] {
            applyPOIs(snapshot, std::move(*reading), lookup->parents(), completion);
        };
    });
}

// How many changed documents a delivery of what changed may bring for the array to
// follow it record by record; beyond that the whole collection is read again.
constexpr qsizetype kMostChangesInPlace = 256;

bool FirestoreManager::applyPOIChanges(const CollectionSnapshot &delta, const Done &completion)
{
    const Parents parents{&m_resortChanges, &m_locationChanges, &m_areaChanges};
    // The array, its title keys and its index must be those of the last delivery, every
    // identifier once and plain (so that equal title keys are in the order every
    // client gives identifiers), and the parents as they were: records not named here
    // keep what they were read with.
    const qsizetype changes = delta.documents.size() + delta.unreadable.size() + delta.removedIDs.size();
    if (!m_poiDelivery.isFilled() || !m_poiDelivery.parentsUnchanged(parents) || changes > kMostChangesInPlace
        || !m_pois.isSharedWith(m_poiDelivery.records()) || m_poiTitleKeys.size() != m_pois.size()
        || !m_poiIndex.isOneToOne())
        return false;
    auto plain = [](const QString &id) { return IdentifierIndex::isPlain(id); };
    if (!std::all_of(delta.documents.begin(), delta.documents.end(), [&](const Document &d) { return plain(d.id); })
        || !std::all_of(delta.unreadable.begin(), delta.unreadable.end(),
                        [&](const UnreadableDocument &d) { return plain(d.id); })
        || !std::all_of(delta.removedIDs.begin(), delta.removedIDs.end(), plain))
        return false;

    // The unreadable documents as a whole reading would list them.
    CollectionSnapshot unreadable({}, m_unreadable.value(RecordDocuments::poisCollection()));
    {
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
    change.whole = false;
    // Where the records the delivery names stand before it.
    QHash<QString, qsizetype> stoodAt;
    const auto noteWhere = [&](const QString &id) {
        if (const qsizetype position = m_poiIndex.indexOf(id); position >= 0)
            stoodAt.insert(id, position);
    };
    std::for_each(delta.removedIDs.begin(), delta.removedIDs.end(), noteWhere);
    for (const UnreadableDocument &document : delta.unreadable)
        noteWhere(document.id);
    for (const Document &document : delta.documents)
        noteWhere(document.id);
    QList<POI> pois = m_poiDelivery.takeRecords();
    m_pois = {};
    // Where a record with this title key and identifier goes: after every record whose
    // key comes first, and among equal keys in identifier order, as a whole reading
    // sorts them.
    auto positionFor = [&](const QString &key, const QString &id) {
        qsizetype low = 0;
        qsizetype high = pois.size();
        while (low < high) {
            const qsizetype middle = (low + high) / 2;
            const int order = compareScalars(m_poiTitleKeys.at(middle), key);
            if (order < 0 || (order == 0 && compareScalars(pois.at(middle).id, id) < 0))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    auto takeOut = [&](qsizetype position) {
        m_areaReferences.remove(pois.at(position));
        pois.remove(position);
        m_poiTitleKeys.remove(position);
        m_poiDelivery.recordRemoved(position);
    };
    auto remove = [&](const QString &id) {
        const qsizetype position = m_poiIndex.indexOf(id);
        if (position < 0)
            return;
        takeOut(position);
        m_poiIndex.move(id, position, -1);
        change.removed.append(id);
    };
    for (const QString &id : delta.removedIDs)
        remove(id);
    for (const UnreadableDocument &document : delta.unreadable)
        remove(document.id);
    for (const Document &document : delta.documents) {
        const qsizetype position = m_poiIndex.indexOf(document.id);
        if (position >= 0 && !document.revision.isNone()) {
            // The same document again: nothing to read.
            const DocumentRevision &had = pois.at(position).revision.value;
            if (had == document.revision)
                continue;
            // The same fields written again: the record only takes the new revision.
            const Document *before = m_poiDelivery.document(document.id);
            if (before && before->revision == had && before->fields == document.fields) {
                pois[position].revision.value = document.revision;
                continue;
            }
        }
        POI poi = RecordDocuments::poiFromDocument(document, m_lookup);
        QString key = titleKey(poi.title);
        if (position >= 0 && key == m_poiTitleKeys.at(position)) {
            m_areaReferences.remove(pois.at(position));
            m_areaReferences.add(poi);
            pois[position] = std::move(poi); // in its place still
            change.changed.append(document.id);
            continue;
        }
        if (position >= 0)
            takeOut(position);
        const qsizetype to = positionFor(key, document.id);
        m_areaReferences.add(poi);
        pois.insert(to, std::move(poi));
        m_poiTitleKeys.insert(to, std::move(key));
        m_poiDelivery.recordInserted(to);
        m_poiIndex.move(document.id, position, to);
        (position >= 0 ? change.changed : change.added).append(document.id);
    }
    m_pois = pois;
    m_poiDelivery.putRecords(m_pois);
    if (!change.changed.isEmpty() || !change.added.isEmpty() || !change.removed.isEmpty()) {
        for (const QStringList *ids : {&change.changed, &change.removed})
            for (const QString &id : *ids)
                change.from.append(stoodAt.value(id));
        for (const QStringList *ids : {&change.changed, &change.added})
            for (const QString &id : *ids)
                change.to.append(m_poiIndex.indexOf(id));
        std::sort(change.from.begin(), change.from.end());
        std::sort(change.to.begin(), change.to.end());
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
    const Parents parents{&m_resortChanges, &m_locationChanges, &m_areaChanges};
    applyPOIs(snapshot, readPOIs(snapshot.documents, m_lookup, parents, m_pois), parents, completion);
}

FirestoreManager::POIReading FirestoreManager::readPOIs(const QList<Document> &documents, const RecordLookup &lookup,
                                                        Parents parents, const QList<POI> &current) const
{
    POIReading result;
    result.current = current;
    // The title key of each record, taken again with the record or made on the
    // reading thread.
    QList<QString> keys(documents.size());
    QString *key = keys.data();
    // Where a record taken again or rebound was last time: its title key is taken
    // from there, and only when the records have to be sorted.
    std::vector<qsizetype> previousOf(size_t(documents.size()), -1);
    qsizetype *previousAt = previousOf.data();
    auto reading = m_poiDelivery.read(
        documents, [&lookup](const Document &document) { return RecordDocuments::poiFromDocument(document, lookup); },
        [&lookup](const POI &poi, const Document &document) {
            return RecordDocuments::rebindPOI(poi, document, lookup);
        },
        &RecordDocuments::poiReferences, parents, composedIdentifier,
        [key, previousAt](qsizetype i, qsizetype previous, const POI &poi) {
            if (previous >= 0)
                previousAt[i] = previous;
            else
                key[i] = titleKey(poi.title);
        },
        m_spareRecords.get());
    result.unchanged = reading.unchanged;
    result.sameOrder = reading.sameOrder;
    if (reading.unchanged) {
        result.pois = m_poiDelivery.records();
    } else if (reading.sameOrder) {
        // Same titles in the same places: the order and the title keys stand.
        result.pois = std::move(reading.records);
    } else {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (previousAt[i] >= 0)
                key[i] = m_poiTitleKeys.at(previousAt[i]);
        }
        const std::vector<qsizetype> order = titleKeyOrder(keys);
        // Side by side when there are many: where each document is, for the delivery
        // cache; the index of the sorted array, from the documents (a record's
        // identifier is its document's); and the records and their keys put in order.
        auto positions = [&] { result.positions = m_poiDelivery.positionsOf(documents); };
        auto index = [&] {
            result.index.emplace();
            result.index->fill(qsizetype(order.size()),
                               [&](qsizetype position) -> const QString & { return documents.at(order[position]).id; });
        };
        std::vector<std::thread> helpers;
        if (documents.size() >= kReadElsewhere) {
            helpers.emplace_back(positions);
            helpers.emplace_back(index);
        } else {
            positions();
            index();
        }
        result.pois = arrange(reading.records, order, result.recordIndex);
        result.titleKeys.reserve(keys.size());
        for (qsizetype position : order)
            result.titleKeys.append(std::move(keys[position]));
        for (std::thread &helper : helpers)
            helper.join();
    }
    if (!result.index && !sameIdentifiers(current, result.pois)) {
        result.index.emplace();
        result.index->rebuild(result.pois);
    }
    return result;
}

void FirestoreManager::applyPOIs(const CollectionSnapshot &snapshot, POIReading reading, Parents parents,
                                 const Done &completion)
{
    noteUnreadable(RecordDocuments::poisCollection(), snapshot.unreadable);
    const QList<Document> &documents = snapshot.documents;
    if (reading.unchanged) {
        m_poiDelivery.rememberUnchanged(documents, parents);
    } else if (reading.sameOrder) {
        m_poiDelivery.rememberInPlace(documents, reading.pois, allReusable(reading.pois), parents);
    } else {
        m_poiTitleKeys = std::move(reading.titleKeys);
        m_poiDelivery.remember(documents, reading.pois, std::move(reading.recordIndex), allReusable(reading.pois),
                               parents, std::move(reading.positions));
    }
    // The index made beside the reading holds while the array it was made against is
    // still the one in place.
    const bool indexKnown = m_pois.isSharedWith(reading.current);
    reading.current = {};
    reading.pois = {};
    assignPOIs(m_poiDelivery.records(), indexKnown ? std::move(reading.index) : std::nullopt, indexKnown);
    qCInfo(WDLogger::main, "Loaded POIs");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadPOIs());
    if (completion)
        completion();
}

void FirestoreManager::handleIconCategoriesSnapshot(const CollectionSnapshot &snapshot, const Done &completion)
{
    if (snapshot.isDelta) {
        handleIconCategoriesSnapshot(
            wholeAgain(snapshot, m_iconCategoryDelivery, RecordDocuments::iconCategoriesCollection()), completion);
        return;
    }
    noteUnreadable(RecordDocuments::iconCategoriesCollection(), snapshot.unreadable);
    const QList<Document> &documents = snapshot.documents;
    auto readIconCategory = [](const Document &document) {
        return RecordDocuments::iconCategoryFromDocument(document);
    };
    auto reading = m_iconCategoryDelivery.read(
        documents, readIconCategory,
        [&](const IconCategory &, const Document &document) { return readIconCategory(document); }, nullptr, {},
        composedIdentifier, [](qsizetype, qsizetype, const IconCategory &) {});
    keepReading(m_iconCategoryDelivery, documents, reading, {});
    setIconCategories(m_iconCategoryDelivery.records());
    qCInfo(WDLogger::main, "Loaded icon categories");
    NotificationCenter::defaultCenter()->post(LoadNotification::didLoadIconCategories());
    if (completion)
        completion();
}

bool FirestoreManager::poiTitleLess(const POI &a, const POI &b)
{
    return ::poiTitleLess(a, b);
}

// Queries

std::optional<Resort> FirestoreManager::findResort(const QString &id) const
{
    if (const SharedValue<Resort> *resort = m_lookup.findResort(id))
        return resort->get();
    return std::nullopt;
}

bool FirestoreManager::hasResort(const QString &id) const
{
    return m_resortIndex.contains(id);
}

bool FirestoreManager::isResortEmpty(const Resort &resort) const
{
    return std::none_of(m_locations.begin(), m_locations.end(),
                        [&resort](const Location &location) { return location.resort == resort; });
}

std::optional<Location> FirestoreManager::findLocation(const QString &id) const
{
    if (const SharedValue<Location> *location = m_lookup.findLocation(id))
        return location->get();
    return std::nullopt;
}

bool FirestoreManager::hasLocation(const QString &id) const
{
    return m_locationIndex.contains(id);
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
    if (const SharedValue<Area> *area = m_lookup.findArea(id))
        return area->get();
    return std::nullopt;
}

bool FirestoreManager::hasArea(const QString &id) const
{
    return m_areaIndex.contains(id);
}

bool FirestoreManager::isAreaEmpty(const Area &area) const
{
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
    return m_poiIndex.contains(id);
}

std::optional<POI> FirestoreManager::findPOI(const QString &id) const
{
    const qsizetype index = m_poiIndex.indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_pois.at(index);
}

bool FirestoreManager::hasIconCategory(const QString &id) const
{
    return m_iconCategoryIndex.contains(id);
}

std::optional<IconCategory> FirestoreManager::findIconCategory(const QString &id) const
{
    const qsizetype index = m_iconCategoryIndex.indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_iconCategories.at(index);
}

bool FirestoreManager::isIconAvailable(const QString &icon, const QList<IconCategoryUsage> &usages) const
{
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
    return !(m_resortIndex.contains(composed) || m_locationIndex.contains(composed) || m_areaIndex.contains(composed)
             || m_poiIndex.contains(composed) || m_iconCategoryIndex.contains(composed) || isCategoryValue(composed)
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
        const bool reported = std::any_of(known.begin(), known.end(),
                                          [&](const UnreadableDocument &old) { return old.id == document.id; });
        if (!reported) {
            qCCritical(WDLogger::main, "The document \u201C%s/%s\u201D cannot be read and was left out: %s",
                       qUtf8Printable(collection), qUtf8Printable(document.id), qUtf8Printable(document.reason));
        }
    }
    known = documents;
    m_unreadableIDs.clear();
    for (const QList<UnreadableDocument> &list : std::as_const(m_unreadable)) {
        for (const UnreadableDocument &document : list)
            m_unreadableIDs.insert(composedIdentifier(document.id));
    }
    Q_EMIT unreadableDocumentsChanged();
}
