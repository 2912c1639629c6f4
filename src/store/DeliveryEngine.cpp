#include "store/DeliveryEngine.h"

#include "model/RecordDocuments.h"
#include "model/RecordSorting.h"
#include "model/SortKey.h"
#include "store/Identifiers.h"
#include "store/StoredPOI.h"

#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

QString composedIdentifier(const QString &id)
{
    return Identifiers::composed(id);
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

// Moves the element at `from` to `to`, and the elements in between by one place
// towards `from`. Relocatable elements move as bytes, as QList moves them when one is
// put in or taken out; others are rotated into place.
template<typename T>
void moveElement(T *data, qsizetype from, qsizetype to)
{
    if (from == to)
        return;
    if constexpr (QTypeInfo<T>::isRelocatable) {
        alignas(T) unsigned char held[sizeof(T)];
        std::memcpy(held, static_cast<const void *>(data + from), sizeof(T));
        if (to > from)
            std::memmove(static_cast<void *>(data + from), static_cast<const void *>(data + from + 1),
                         size_t(to - from) * sizeof(T));
        else
            std::memmove(static_cast<void *>(data + to + 1), static_cast<const void *>(data + to),
                         size_t(from - to) * sizeof(T));
        std::memcpy(static_cast<void *>(data + to), held, sizeof(T));
    } else if (to > from) {
        std::rotate(data + from, data + from + 1, data + to + 1);
    } else {
        std::rotate(data + to, data + from, data + from + 1);
    }
}

// Whether a record read again from a document equals the one in place, but for the
// identifiers its places are given at every reading.
bool sameRecord(const POI &inPlace, POI read)
{
    if (inPlace.locations.size() != read.locations.size())
        return false;
    POILocationSet places;
    for (qsizetype k = 0; k < read.locations.size(); ++k) {
        POILocation place = read.locations.at(k);
        place.id = inPlace.locations.at(k).id;
        places.append(std::move(place));
    }
    read.locations = std::move(places);
    return read == inPlace;
}

// A delivery with at least this many documents is read on a worker thread.
constexpr qsizetype kReadElsewhere = 4096;

// How many changed documents a delivery of what changed may bring for the array to
// follow it record by record; beyond that the whole collection is read again.
constexpr qsizetype kMostChangesInPlace = 256;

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
        delivery.rememberUnchanged(reading.traces, parents);
    } else if (reading.sameOrder) {
        delivery.rememberInPlace(reading.traces, reading.records, allReusable(reading.records), parents);
    } else {
        std::vector<qsizetype> recordIndex;
        const QList<Record> records = arrange(reading.records, sortedOrder(reading.records), recordIndex);
        delivery.remember(reading.traces, records, std::move(recordIndex), allReusable(records), parents);
    }
    delivery.rememberDelivered(documents, reading.keepDelivered);
}

// What is kept of the document of a point of interest once its record is read: its
// identifier and revision, which say whether a document delivered later is the same.
// A document without a revision is kept whole, since only its fields tell that.
Document poiTrace(const Document &document)
{
    if (document.revision.isNone())
        return document;
    return Document{document.id, {}, document.revision};
}

// Whether a point of interest looks up a changed parent, as its record names them: its
// resort (found or not) and its places, the unresolved ones too. That is at least what
// its document references.
bool poiRefersTo(const POI &poi, const DeliveryCache<POI>::Changes &changes, DeliveryCache<POI>::Composed composed)
{
    auto changed = [&](int kind, const QString &id) {
        return changes[kind] && !changes[kind]->isEmpty() && changes[kind]->contains(composed(id));
    };
    if (changed(0, poi.resort->id))
        return true;
    for (const POILocation &place : poi.locations) {
        if (changed(1, place.location->id) || changed(2, place.area->id))
            return true;
    }
    if (poi.unresolvedLocations.isEmpty())
        return false;
    const Document unresolved{
        QString(), DocumentFields{{QStringLiteral("locations"), DocumentValue(poi.unresolvedLocations)}}, {}};
    const RecordDocuments::References references = RecordDocuments::poiReferences(unresolved);
    return std::any_of(references.locations.begin(), references.locations.end(),
                       [&](const QString &id) { return changed(1, id); })
        || std::any_of(references.areas.begin(), references.areas.end(),
                       [&](const QString &id) { return changed(2, id); });
}

template<typename Record>
CollectionSnapshot madeWhole(const CollectionSnapshot &delta, const DeliveryCache<Record> &delivery,
                             const QList<UnreadableDocument> &unreadable)
{
    CollectionSnapshot whole(delivery.documents(), unreadable);
    // Traces stand for the documents they were made of.
    if (delivery.keepsTraces())
        whole.fieldsLeftOut.assign(size_t(whole.documents.size()), true);
    whole.apply(delta);
    return whole;
}

} // namespace

// Look-ups

const SharedValue<Resort> *DeliveryEngine::Lookup::findResort(const QString &id) const
{
    const qsizetype index = m_engine.m_resortIndex.indexOf(id);
    return index < 0 ? nullptr : &m_engine.m_sharedResorts.at(index);
}

const SharedValue<Location> *DeliveryEngine::Lookup::findLocation(const QString &id) const
{
    const qsizetype index = m_engine.m_locationIndex.indexOf(id);
    return index < 0 ? nullptr : &m_engine.m_sharedLocations.at(index);
}

const SharedValue<Area> *DeliveryEngine::Lookup::findArea(const QString &id) const
{
    const qsizetype index = m_engine.m_areaIndex.indexOf(id);
    return index < 0 ? nullptr : &m_engine.m_sharedAreas.at(index);
}

DeliveryEngine::FrozenLookup::FrozenLookup(const DeliveryEngine &engine)
    : m_resorts(engine.m_sharedResorts), m_locations(engine.m_sharedLocations), m_areas(engine.m_sharedAreas),
      m_resortIndex(engine.m_resortIndex), m_locationIndex(engine.m_locationIndex), m_areaIndex(engine.m_areaIndex),
      m_resortChanges(engine.m_resortChanges), m_locationChanges(engine.m_locationChanges),
      m_areaChanges(engine.m_areaChanges)
{
}

const SharedValue<Resort> *DeliveryEngine::FrozenLookup::findResort(const QString &id) const
{
    const qsizetype index = m_resortIndex.indexOf(id);
    return index < 0 ? nullptr : &m_resorts.at(index);
}

const SharedValue<Location> *DeliveryEngine::FrozenLookup::findLocation(const QString &id) const
{
    const qsizetype index = m_locationIndex.indexOf(id);
    return index < 0 ? nullptr : &m_locations.at(index);
}

const SharedValue<Area> *DeliveryEngine::FrozenLookup::findArea(const QString &id) const
{
    const qsizetype index = m_areaIndex.indexOf(id);
    return index < 0 ? nullptr : &m_areas.at(index);
}

// Lifecycle

DeliveryEngine::DeliveryEngine(QObject *context) : m_poiDelivery(&poiTrace, &poiRefersTo), m_queue(context) {}

DeliveryEngine::~DeliveryEngine()
{
    m_queue.join();
}

// Arrays in place

// An equal array is stored as it is; its positions are those of the array it
// replaces, so the index stands. A changed parent array also records which
// identifiers now find another record, for the deliveries of its dependents.
template<typename Record>
bool DeliveryEngine::replaceParents(QList<Record> &array, const QList<Record> &records, IdentifierIndex &index,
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

bool DeliveryEngine::replaceResorts(QList<Resort> &array, const QList<Resort> &records)
{
    const bool replaced = replaceParents(array, records, m_resortIndex, m_sharedResorts, m_resortChanges);
    m_poiDelivery.noteParents(poiParents());
    return replaced;
}

bool DeliveryEngine::replaceLocations(QList<Location> &array, const QList<Location> &records)
{
    const bool replaced = replaceParents(array, records, m_locationIndex, m_sharedLocations, m_locationChanges);
    m_poiDelivery.noteParents(poiParents());
    return replaced;
}

bool DeliveryEngine::replaceAreas(QList<Area> &array, const QList<Area> &records)
{
    const bool replaced = replaceParents(array, records, m_areaIndex, m_sharedAreas, m_areaChanges);
    m_poiDelivery.noteParents(poiParents());
    return replaced;
}

bool DeliveryEngine::holdsPOI(const QString &id, const DocumentRevision &revision) const
{
    return m_poiDelivery.holds(id, revision, composedIdentifier);
}

void DeliveryEngine::indexIconCategories(const QList<IconCategory> &before, const QList<IconCategory> &after)
{
    if (!sameIdentifiers(before, after))
        m_iconCategoryIndex.rebuild(after);
}

void DeliveryEngine::indexPOIs(const QList<POI> &before, const QList<POI> &after, std::optional<IdentifierIndex> index,
                               bool indexKnown)
{
    if (indexKnown) {
        if (index)
            m_poiIndex = std::move(*index);
    } else if (!sameIdentifiers(before, after)) {
        m_poiIndex.rebuild(after);
    }
}

// Freeing a hundred thousand records takes long enough to be felt on the GUI thread.
void DeliveryEngine::release(QList<POI> &&records, Spare spare)
{
    constexpr qsizetype kLarge = 4096;
    if (records.size() < kLarge || !records.isDetached())
        return;
    QThreadPool::globalInstance()->start(
        [records = std::move(records), spare = std::move(spare)]() mutable { spare->keep(std::move(records)); });
}

// Whole deliveries

// Each reading reads the documents that changed since the last delivery (or whose
// references now find other records), takes the records of the others again and
// sorts. A delivery with nothing new gives the very array it gave last time.

CollectionSnapshot DeliveryEngine::wholeAgain(const QString &collection, const CollectionSnapshot &delta,
                                              const QList<UnreadableDocument> &unreadable) const
{
    if (collection == RecordDocuments::resortsCollection())
        return madeWhole(delta, m_resortDelivery, unreadable);
    if (collection == RecordDocuments::locationsCollection())
        return madeWhole(delta, m_locationDelivery, unreadable);
    if (collection == RecordDocuments::areasCollection())
        return madeWhole(delta, m_areaDelivery, unreadable);
    if (collection == RecordDocuments::poisCollection())
        return madeWhole(delta, m_poiDelivery, unreadable);
    return madeWhole(delta, m_iconCategoryDelivery, unreadable);
}

bool DeliveryEngine::locationsBehind(const QList<Location> &inPlace) const
{
    return m_locationDelivery.isFilled() && inPlace.isSharedWith(m_locationDelivery.records())
        && !m_locationDelivery.parentsUnchanged({&m_resortChanges, nullptr, nullptr});
}

bool DeliveryEngine::areasBehind(const QList<Area> &inPlace) const
{
    return m_areaDelivery.isFilled() && inPlace.isSharedWith(m_areaDelivery.records())
        && !m_areaDelivery.parentsUnchanged({&m_resortChanges, &m_locationChanges, nullptr});
}

QList<Resort> DeliveryEngine::readResorts(const QList<Document> &documents)
{
    auto readResort = [](const Document &document) { return RecordDocuments::resortFromDocument(document); };
    auto reading = m_resortDelivery.read(
        documents, readResort, [&](const Resort &, const Document &document) { return readResort(document); },
        nullptr, {}, composedIdentifier, [](qsizetype, qsizetype, const Resort &) {});
    keepReading(m_resortDelivery, documents, reading, {});
    return m_resortDelivery.records();
}

QList<Location> DeliveryEngine::readLocations(const QList<Document> &documents)
{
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
    return m_locationDelivery.records();
}

QList<Area> DeliveryEngine::readAreas(const QList<Document> &documents)
{
    const Parents parents{&m_resortChanges, &m_locationChanges, nullptr};
    auto reading = m_areaDelivery.read(
        documents, [this](const Document &document) { return RecordDocuments::areaFromDocument(document, m_lookup); },
        [this](const Area &area, const Document &document) {
            return RecordDocuments::rebindArea(area, document, m_lookup);
        },
        &RecordDocuments::areaReferences, parents, composedIdentifier, [](qsizetype, qsizetype, const Area &) {});
    if (reading.unchanged) {
        m_areaDelivery.rememberUnchanged(reading.traces, parents);
        m_areaDelivery.rememberDelivered(documents, reading.keepDelivered);
        return m_areaDelivery.records();
    }
    // Group repair: a group reference that names no area of this delivery is dropped.
    // A repaired record is read again next time, since what it names may have arrived
    // by then.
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
        m_areaDelivery.rememberInPlace(reading.traces, reading.records, std::move(reusable), parents);
    } else {
        const std::vector<qsizetype> order = sortedOrder(reading.records);
        std::vector<qsizetype> recordIndex;
        const QList<Area> areas = arrange(reading.records, order, recordIndex);
        std::vector<bool> reusable(order.size());
        for (size_t position = 0; position < order.size(); ++position)
            reusable[position] = !repaired[size_t(order[position])];
        m_areaDelivery.remember(reading.traces, areas, std::move(recordIndex), std::move(reusable), parents);
    }
    m_areaDelivery.rememberDelivered(documents, reading.keepDelivered);
    return m_areaDelivery.records();
}

QList<IconCategory> DeliveryEngine::readIconCategories(const QList<Document> &documents)
{
    auto readIconCategory = [](const Document &document) {
        return RecordDocuments::iconCategoryFromDocument(document);
    };
    auto reading = m_iconCategoryDelivery.read(
        documents, readIconCategory,
        [&](const IconCategory &, const Document &document) { return readIconCategory(document); }, nullptr, {},
        composedIdentifier, [](qsizetype, qsizetype, const IconCategory &) {});
    keepReading(m_iconCategoryDelivery, documents, reading, {});
    return m_iconCategoryDelivery.records();
}

// Points of interest

DeliveryEngine::POIArray DeliveryEngine::readPOIs(const QList<Document> &documents, const std::vector<bool> &leftOut,
                                                  UnreadFields *unread, const QList<POI> &current)
{
    const Parents parents = poiParents();
    return keepPOIs(readPOIs(documents, leftOut, unread, nullptr, m_lookup, parents, current), parents);
}

void DeliveryEngine::readPOIs(QList<Document> documents, std::vector<bool> leftOut,
                              std::shared_ptr<UnreadFields> unread, const QList<POI> &current,
                              std::function<void(POIArray)> then)
{
    if (documents.size() < kReadElsewhere || m_poiDelivery.takesAllAgain(documents, poiParents())) {
        then(readPOIs(documents, leftOut, unread.get(), current));
        return;
    }
    // Read on the worker thread against the parents as they are now; nothing the
    // reading uses changes meanwhile, since later callbacks wait until it has been
    // handed back. Once the caller has let go of the documents, the reading lets go
    // of each one's fields as soon as its record is made.
    auto lookup = std::make_shared<const FrozenLookup>(*this);
    m_queue.runElsewhere([this, documents = std::move(documents), leftOut = std::move(leftOut),
                          unread = std::move(unread), then = std::move(then), lookup,
                          current = QList<POI>(current)]() mutable -> std::function<void()> {
        auto reading = std::make_shared<POIReading>(
            readPOIs(documents, leftOut, unread.get(), &documents, *lookup, lookup->parents(), current));
        current = {}; // the reading holds it; once replaced, the store's copy is the last
        documents = {};
        unread = {};
        return [this, then, lookup, reading] { then(keepPOIs(std::move(*reading), lookup->parents())); };
    });
}

DeliveryEngine::POIReading DeliveryEngine::readPOIs(const QList<Document> &documents, const std::vector<bool> &leftOut,
                                                    UnreadFields *unread, QList<Document> *owned,
                                                    const RecordLookup &lookup, Parents parents,
                                                    const QList<POI> &current) const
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
        m_spareRecords.get(), leftOut, unread, owned,
        [&lookup](const Document &document, QByteArrayView text) -> std::optional<POI> {
            // A document without a revision keeps its fields as its trace, so it is decoded.
            if (document.revision.isNone())
                return std::nullopt;
            return poiFromStoredText(document, text, lookup);
        });
    if (reading.missing) {
        result.missing = true;
        return result;
    }
    result.traces = std::move(reading.traces);
    if (reading.keepDelivered)
        result.delivered = documents;
    result.unchanged = reading.unchanged;
    result.sameOrder = reading.sameOrder;
    result.decoded = reading.read;
    result.rebound = reading.rebound;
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

DeliveryEngine::POIArray DeliveryEngine::keepPOIs(POIReading reading, Parents parents)
{
    if (reading.missing) {
        POIArray nothing;
        nothing.missing = true;
        return nothing;
    }
    m_counts.poisDecoded += quint64(reading.decoded);
    m_counts.poisRebound += quint64(reading.rebound);
    if (reading.unchanged) {
        m_poiDelivery.rememberUnchanged(reading.traces, parents);
    } else if (reading.sameOrder) {
        m_poiDelivery.rememberInPlace(reading.traces, reading.pois, allReusable(reading.pois), parents);
    } else {
        m_poiTitleKeys = std::move(reading.titleKeys);
        m_poiDelivery.remember(reading.traces, reading.pois, std::move(reading.recordIndex),
                               allReusable(reading.pois), parents, std::move(reading.positions));
    }
    m_poiDelivery.rememberDelivered(reading.delivered, !reading.delivered.isEmpty());
    m_poiDelivery.noteParents(poiParents());
    reading.pois = {};
    return {m_poiDelivery.records(), std::move(reading.index), std::move(reading.current)};
}

bool DeliveryEngine::canFollowPOIChanges(const CollectionSnapshot &delta, const QList<POI> &current) const
{
    // The array, its title keys and its index must be those of the last delivery, every
    // identifier once and plain (so that equal title keys are in the order every
    // client gives identifiers), and the parents as they were: records not named here
    // keep what they were read with.
    const qsizetype changes = delta.documents.size() + delta.unreadable.size() + delta.removedIDs.size();
    if (!m_poiDelivery.isFilled() || !m_poiDelivery.parentsUnchanged(poiParents()) || changes > kMostChangesInPlace
        || !current.isSharedWith(m_poiDelivery.records()) || m_poiTitleKeys.size() != current.size()
        || !m_poiIndex.isOneToOne())
        return false;
    auto plain = [](const QString &id) { return IdentifierIndex::isPlain(id); };
    return std::all_of(delta.documents.begin(), delta.documents.end(), [&](const Document &d) { return plain(d.id); })
        && std::all_of(delta.unreadable.begin(), delta.unreadable.end(),
                       [&](const UnreadableDocument &d) { return plain(d.id); })
        && std::all_of(delta.removedIDs.begin(), delta.removedIDs.end(), plain);
}

QList<POI> DeliveryEngine::followPOIChanges(const CollectionSnapshot &delta, QList<POI> &&current,
                                            ArrayChange &change)
{
    current = {}; // so that the array changes without a copy
    change = {};
    change.whole = false;
    QList<POI> pois = m_poiDelivery.takeRecords();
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
    auto remove = [&](const QString &id) {
        const qsizetype position = m_poiIndex.indexOf(id);
        if (position < 0)
            return;
        pois.remove(position);
        m_poiTitleKeys.remove(position);
        m_poiDelivery.recordRemoved(position);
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
        ++m_counts.poisDecoded;
        // Without the fields it was read from (only its trace is kept), a record read
        // the same again is told by the record itself.
        if (position >= 0 && !document.revision.isNone()) {
            const Document *before = m_poiDelivery.document(document.id);
            if (before && before->fields.isEmpty() && before->revision == pois.at(position).revision.value
                && sameRecord(pois.at(position), poi)) {
                pois[position].revision.value = document.revision;
                continue;
            }
        }
        QString key = titleKey(poi.title);
        if (position < 0) {
            const qsizetype to = positionFor(key, document.id);
            pois.insert(to, std::move(poi));
            m_poiTitleKeys.insert(to, std::move(key));
            m_poiDelivery.recordInserted(to);
            m_poiIndex.move(document.id, -1, to);
            change.added.append(document.id);
            continue;
        }
        change.changed.append(document.id);
        if (key == m_poiTitleKeys.at(position)) {
            pois[position] = std::move(poi); // in its place still
            continue;
        }
        // Where it goes among the others: the array is in order with the record still
        // at its old place, so the search may pass over it.
        const qsizetype after = positionFor(key, document.id);
        const qsizetype to = after > position ? after - 1 : after;
        POI *records = pois.data();
        QString *keys = m_poiTitleKeys.data();
        records[position] = std::move(poi);
        keys[position] = std::move(key);
        if (to == position)
            continue;
        // Only the records in between move, by one place.
        moveElement(records, position, to);
        moveElement(keys, position, to);
        auto identifierAt = [records](qsizetype at) -> const QString & { return records[at].id; };
        m_poiDelivery.recordMoved(position, to, identifierAt);
        m_poiIndex.moveRecord(position, to, identifierAt);
    }
    m_poiDelivery.putRecords(pois);
    return pois;
}
