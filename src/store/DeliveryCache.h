#pragma once

#include "model/DocumentValue.h"
#include "model/RecordDocuments.h"
#include "platform/DocumentDatabase.h"
#include "platform/LargeMemory.h"
#include "store/IdentifierTable.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

// The store reads every delivery of a collection whole, and the listener cascade
// delivers the same content several times (at start the points of interest arrive
// three times). What is kept here lets a handler skip the work nobody could see: a
// document that is equal to last time's, and whose references still find the same
// records, keeps the record read from it last time, so it is neither read nor sorted
// again, and a delivery that changes nothing hands back the very array assigned last
// time.

// The threads that run slices of a reading, kept for the life of the process: each
// keeps what it learned on its way (the decoder's strings met lately, say), which a
// fresh thread for every slice would learn again each time.
inline QThreadPool &sliceThreads()
{
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return *pool;
}

// Runs `work(i)` for every i below `count`, in parallel slices when there are many.
// `work` must only write to its own i. The calling thread takes slices too, and every
// slice no other thread has taken yet, so that the work never waits for a thread to
// become free.
template<typename Work>
void forEachInSlices(qsizetype count, const Work &work)
{
    constexpr qsizetype kPerSlice = 2048;
    const qsizetype slices =
        std::min<qsizetype>(qsizetype(std::max(1u, std::thread::hardware_concurrency())), count / kPerSlice);
    if (slices <= 1) {
        for (qsizetype i = 0; i < count; ++i)
            work(i);
        return;
    }
    // A task that starts once every slice is taken ends at once; the state it looks
    // at lives on for it.
    struct State
    {
        std::atomic<qsizetype> next = 0;
        qsizetype finished = 0;
        std::mutex mutex;
        std::condition_variable allFinished;
    };
    auto state = std::make_shared<State>();
    const std::function<void(qsizetype)> runSlice = [&work, count, slices](qsizetype slice) {
        const qsizetype end = count * (slice + 1) / slices;
        for (qsizetype i = count * slice / slices; i < end; ++i)
            work(i);
    };
    auto takeSlices = [state, slices, runSlice = &runSlice] {
        for (qsizetype slice; (slice = state->next++) < slices;) {
            (*runSlice)(slice);
            const std::lock_guard lock(state->mutex);
            if (++state->finished == slices)
                state->allFinished.notify_all();
        }
    };
    for (qsizetype helper = 1; helper < slices; ++helper)
        sliceThreads().start(takeSlices);
    takeSlices();
    std::unique_lock lock(state->mutex);
    state->allFinished.wait(lock, [&] { return state->finished == slices; });
}

// The memory of a large array, kept empty for the next one: the first write to fresh
// memory costs a page fault every few kilobytes, which at a hundred thousand records
// is most of what a reading costs. Used from any thread.
template<typename Record>
class SpareArray
{
public:
    // Empties `records` and keeps its memory, unless something else holds it or a
    // larger one is kept already.
    void keep(QList<Record> &&records)
    {
        if (!records.isDetached())
            return;
        records.clear(); // keeps the capacity
        const std::lock_guard lock(m_mutex);
        if (records.capacity() > m_spare.capacity())
            m_spare = std::move(records);
    }

    // The array kept, when its memory suits `count` records (not more than twice
    // that), else an empty array.
    QList<Record> take(qsizetype count)
    {
        QList<Record> spare;
        {
            const std::lock_guard lock(m_mutex);
            spare = std::exchange(m_spare, QList<Record>());
        }
        if (spare.capacity() < count || spare.capacity() / 2 > count)
            return {};
        return spare;
    }

private:
    std::mutex m_mutex;
    QList<Record> m_spare;
};

// Which records of a parent array (resorts, locations or areas) changed with each of
// its recent assignments: the identifiers (composed form) whose first record is not
// the same as before.
class ParentChanges
{
public:
    quint64 generation() const { return m_generation; }

    // One assignment that changed the array; `identifiers` may be empty (a new order).
    void record(QSet<QString> identifiers)
    {
        ++m_generation;
        m_recent.push_back(std::move(identifiers));
        if (m_recent.size() > kKept)
            m_recent.pop_front();
    }

    // The identifiers changed after `generation`, or nullopt when that is older than
    // what is kept (then anything may have changed).
    std::optional<QSet<QString>> since(quint64 generation) const
    {
        const quint64 steps = m_generation - generation;
        if (generation > m_generation || steps > quint64(m_recent.size()))
            return std::nullopt;
        QSet<QString> changed;
        for (auto it = m_recent.end() - qsizetype(steps); it != m_recent.end(); ++it)
            changed.unite(*it);
        return changed;
    }

private:
    static constexpr size_t kKept = 16;
    quint64 m_generation = 0;
    std::deque<QSet<QString>> m_recent; // oldest first; the last is generation m_generation
};

// The parents of one collection's records, by the lists of RecordDocuments::References.
struct Parents
{
    const ParentChanges *resorts = nullptr;
    const ParentChanges *locations = nullptr;
    const ParentChanges *areas = nullptr;
};

// The last delivery of one collection and the records made of it.
//
// Of each document, what is kept is its trace: the document itself, or, for a
// collection read with a `Trace`, its identifier and revision alone. A document
// delivered again with the same identifier and revision is then the one its trace was
// made of; one without a revision is kept whole, and compared field by field. A
// document the delivery leaves out (see CollectionSnapshot::fieldsLeftOut) is one the
// cache holds: its record is taken again, and what it references is found from that
// record (`RecordRefersTo`). Such a record cannot be rebound to other parents
// without its fields, so holds() no longer names a document whose parents changed.
template<typename Record>
class DeliveryCache
{
public:
    using ReferencesOf = RecordDocuments::References (*)(const Document &);
    using Composed = QString (*)(const QString &);
    using Trace = Document (*)(const Document &);
    // What changed among the parents of each kind (resorts, locations, areas), as
    // identifiers in composed form; nullopt when not known.
    using Changes = std::array<std::optional<QSet<QString>>, 3>;
    // Whether a record references a parent named in `changes`.
    using RecordRefersTo = bool (*)(const Record &, const Changes &, Composed);

    DeliveryCache() = default;
    DeliveryCache(Trace trace, RecordRefersTo recordRefersTo) : m_trace(trace), m_recordRefersTo(recordRefersTo) {}

    // A delivery as read: `records` holds one record per document, in document order,
    // or, when `sameOrder`, at the positions their documents' records had last time.
    // `unchanged` says that the delivery holds the same documents in the same order,
    // each taking its record again: last time's array stands as it is, and `records`
    // is left empty. `sameOrder` says that every document is where it was and kept
    // its fields (only what it references changed), so the records sort as last time.
    struct Reading
    {
        QList<Record> records;
        bool unchanged = false;
        bool sameOrder = false;
        qsizetype read = 0;    // the documents read
        qsizetype rebound = 0; // the records rebound to other parents
        // The trace of each document, in document order, to be kept with the records.
        QList<Document> traces;
        // Whether the delivery itself is kept, to know it again at once next time: it
        // holds no fields, or it is the traces.
        bool keepDelivered = false;
        // A document left out of the delivery is not held here (any more): nothing was
        // read, and the collection is to be delivered again.
        bool missing = false;
    };

    // `read` turns a document into a record; `rebind(previous, document)` makes the
    // record of a document whose fields are unchanged but whose references now find
    // other records, from the one read last time; `referencesOf` (null for a
    // collection without parents) names the records a document looks up; `composed`
    // gives an identifier's composed form, as the parents' changes hold it;
    // `extra(i, previous, record)` runs on the reading thread once record i is there,
    // `previous` being the index in last time's array of the record made from the same
    // fields (taken again or rebound), or -1 when the document was read. A new array
    // takes the memory kept in `spare`, if any suits it. `leftOut` and `unread` are
    // the delivery's CollectionSnapshot::fieldsLeftOut and unread: a document left out
    // that is not held here is read from `unread`, and let go of at once. When `owned`
    // is the list `documents` and it becomes the only copy while the reading goes on,
    // each document's fields are let go of once its record and its trace are made.
    //
    // `readInPlace(document, text)`, when given, makes the record of a document left out
    // straight from its stored text where `unread` keeps one, or gives nullopt; the
    // document is then read from `unread` as any other.
    template<typename Read, typename Rebind, typename Extra, typename ReadInPlace = std::nullptr_t>
    Reading read(const QList<Document> &documents, const Read &read, const Rebind &rebind, ReferencesOf referencesOf,
                 Parents parents, Composed composed, const Extra &extra, SpareArray<Record> *spare = nullptr,
                 const std::vector<bool> &leftOut = {}, UnreadFields *unread = nullptr,
                 QList<Document> *owned = nullptr, const ReadInPlace &readInPlace = nullptr) const
    {
        const qsizetype count = documents.size();
        Reading reading;
        auto isLeftOut = [&leftOut](qsizetype i) { return size_t(i) < leftOut.size() && leftOut[size_t(i)]; };
        const bool anyLeftOut = std::find(leftOut.begin(), leftOut.end(), true) != leftOut.end();
        if (anyLeftOut && !m_trace) { // only a trace stands for a document left out
            reading.missing = true;
            return reading;
        }
        reading.keepDelivered = !m_trace
            || (size_t(count) <= leftOut.size() && std::find(leftOut.begin(), leftOut.end(), false) == leftOut.end());

        // What changed among the parents since the last delivery was read.
        bool usable = m_filled;
        bool parentsSame = true;
        Changes changes;
        const ParentChanges *kinds[3] = {parents.resorts, parents.locations, parents.areas};
        for (int kind = 0; kind < 3 && usable; ++kind) {
            if (!kinds[kind])
                continue;
            changes[kind] = kinds[kind]->since(m_generations[kind]);
            usable = changes[kind].has_value();
            parentsSame = parentsSame && usable && changes[kind]->isEmpty();
        }
        auto referencesUnchanged = [&](const Document &document) {
            return parentsSame || !referencesOf || !refersToAny(referencesOf(document), changes, composed);
        };

        // The very documents of last time, with the same parents: nothing to look at.
        if (usable && parentsSame && m_allReusable && !m_stale && m_deliveredKept
            && documents.isSharedWith(m_delivered)) {
            reading.unchanged = true;
            reading.traces = m_documents;
            return reading;
        }

        // First what becomes of each document: its record taken again, rebound, or read.
        // A document left unread is read from `unread` first (and then rebound, when
        // its record is held but its parents changed).
        enum Fate : char { ReadDocument, TakeRecord, LookUpParents, ReadUnread, RebindUnread };
        std::vector<Fate> fates(size_t(count), ReadDocument);
        std::vector<qsizetype> previous(size_t(count), -1);
        std::vector<qsizetype> tracePosition(size_t(count), -1);
        std::vector<char> samePlace(size_t(count), 0);
        std::atomic<bool> missing = false;
        if (m_filled && (usable || anyLeftOut)) {
            // With every identifier of last time once only, a document found where it
            // was needs no look-up: documents mostly keep their places.
            const bool idsUnique = m_positionOfID.size() == m_documents.size();
            forEachInSlices(count, [&](qsizetype i) {
                const Document &document = documents.at(i);
                const bool out = isLeftOut(i);
                const qsizetype position = idsUnique && i < m_documents.size() && m_documents.at(i).id == document.id
                    ? i
                    : m_positionOfID.value(document.id, -1);
                const Document *before = position >= 0 ? &m_documents.at(position) : nullptr;
                const qsizetype index = before ? m_recordIndex[size_t(position)] : -1;
                // A document written again with the same fields is read again, so that
                // its record carries the revision it has now.
                if (index < 0 || !m_reusable[size_t(index)] || before->id != document.id
                    || before->revision != document.revision
                    || !(out || (m_trace && !document.revision.isNone()) || before->fields.isSharedWith(document.fields)
                         || before->fields == document.fields)) {
                    if (out && unread)
                        fates[size_t(i)] = ReadUnread;
                    else if (out)
                        missing = true;
                    return;
                }
                // Against parents changed too long ago to say which, a record is read
                // again. One left out is rebound from what is read from `unread`: a
                // document held is not rebound, having no fields.
                if (out) {
                    const bool stale = !usable
                        || (!parentsSame && m_recordRefersTo
                            && m_recordRefersTo(m_records.at(index), changes, composed));
                    if (!stale) {
                        fates[size_t(i)] = TakeRecord;
                    } else if (!unread) {
                        missing = true;
                        return;
                    } else if (usable) {
                        fates[size_t(i)] = RebindUnread;
                    } else {
                        fates[size_t(i)] = ReadUnread;
                        return;
                    }
                } else if (usable) {
                    fates[size_t(i)] = referencesUnchanged(document) ? TakeRecord : LookUpParents;
                } else {
                    return;
                }
                previous[size_t(i)] = index;
                tracePosition[size_t(i)] = position;
                samePlace[size_t(i)] = position == i;
            });
        } else if (anyLeftOut) {
            for (qsizetype i = 0; i < count && !missing; ++i) {
                if (isLeftOut(i)) {
                    if (unread)
                        fates[size_t(i)] = ReadUnread;
                    else
                        missing = true;
                }
            }
        }
        if (missing) {
            reading.missing = true;
            return reading;
        }
        const bool allInPlace = usable && count == m_documents.size()
            && std::all_of(samePlace.begin(), samePlace.end(), [](char same) { return same != 0; });
        reading.unchanged =
            allInPlace && std::all_of(fates.begin(), fates.end(), [](Fate fate) { return fate == TakeRecord; });
        if (reading.unchanged) {
            // Every document is the one its trace was made of.
            reading.traces = m_trace ? m_documents : documents;
            return reading;
        }
        reading.sameOrder = allInPlace; // in place means taken again or rebound
        reading.read = qsizetype(std::count(fates.begin(), fates.end(), ReadDocument))
            + qsizetype(std::count(fates.begin(), fates.end(), ReadUnread));
        reading.rebound = qsizetype(std::count(fates.begin(), fates.end(), LookUpParents))
            + qsizetype(std::count(fates.begin(), fates.end(), RebindUnread));

        if (spare)
            reading.records = spare->take(count);
        // Growing an empty array would round its memory up to a power of two (at a
        // million points of interest a tenth more than the records need); a little
        // room is left instead, so that the records created next are put in without
        // moving every other record to a larger array.
        if (reading.records.capacity() < count) {
            reading.records.reserve(count + count / 32);
            LargeMemory::preferHugePages(reading.records.constData(),
                                         size_t(reading.records.capacity()) * sizeof(Record));
        }
        reading.records.resize(count);
        Record *out = reading.records.data(); // detached here, never again by the threads
        // A delivery without fields is its own traces.
        Document *traces = nullptr;
        if (m_trace && !reading.keepDelivered) {
            reading.traces.resize(count);
            traces = reading.traces.data();
        } else {
            reading.traces = documents;
        }
        auto readOne = [&](qsizetype i) {
            const Document &document = documents.at(i);
            const qsizetype index = previous[size_t(i)];
            const Document *before = index >= 0 ? &m_documents.at(tracePosition[size_t(i)]) : nullptr;
            Record &record = out[reading.sameOrder ? index : i];
            switch (fates[size_t(i)]) {
            case TakeRecord:
                record = m_records.at(index);
                break;
            case LookUpParents:
                record = rebind(m_records.at(index), document);
                break;
            case ReadDocument:
                record = read(document);
                break;
            case ReadUnread:
            case RebindUnread: {
                // Made straight from its stored text where that reading takes it, else
                // from the fields read from `unread`.
                Document whole = document;
                std::optional<Record> made;
                if constexpr (!std::is_null_pointer_v<ReadInPlace>) {
                    if (fates[size_t(i)] == ReadUnread) {
                        unread->readInPlace(i, [&](QByteArrayView text) {
                            made = readInPlace(document, text);
                            return made.has_value();
                        });
                    }
                }
                if (!made) {
                    std::optional<DocumentFields> fields = unread->read(i, document.id, nullptr);
                    if (!fields) {
                        missing = true; // an unreadable document: delivered again, it is listed as one
                        return;
                    }
                    whole.fields = std::move(*fields);
                    made = fates[size_t(i)] == RebindUnread ? rebind(m_records.at(index), whole) : read(whole);
                }
                record = std::move(*made);
                if (traces)
                    traces[i] = m_trace(whole);
                extra(i, index, std::as_const(record));
                return;
            }
            }
            if (traces)
                traces[i] = before ? *before : m_trace(document);
            extra(i, index, std::as_const(record));
            // Only this reading holds the documents now: nobody else can see them change.
            if (owned && owned->isDetached()) {
                const_cast<Document &>(document).fields = DocumentFields();
            }
        };
        if (!owned && !unread) {
            forEachInSlices(count, readOne);
        } else {
            // In parts, what each part was read from let go of before the next is read.
            constexpr qsizetype kPart = 32768;
            for (qsizetype start = 0; start < count && !missing; start += kPart) {
                const qsizetype end = std::min(count, start + kPart);
                forEachInSlices(end - start, [&](qsizetype i) { readOne(start + i); });
                if (unread)
                    unread->release(end);
            }
        }
        if (missing) {
            Reading nothing;
            nothing.missing = true;
            return nothing;
        }
        return reading;
    }

    // The array assigned last time, as it was assigned.
    const QList<Record> &records() const { return m_records; }
    // The traces of the last whole delivery's documents, and one of them by identifier
    // (null when there is none).
    const QList<Document> &documents() const { return m_documents; }
    bool keepsTraces() const { return m_trace != nullptr; }
    // Whether the cache holds the record of the document `id` read at `revision`, with
    // the parents it references unchanged since (as noteParents() last saw them), so
    // that a delivery may leave that document's fields out.
    bool holds(const QString &id, const DocumentRevision &revision, Composed composed) const
    {
        if (!m_filled || !m_trace || revision.isNone() || !m_parentsKnown)
            return false;
        const qsizetype position = m_positionOfID.value(id, -1);
        if (position < 0 || position >= m_documents.size() || m_documents.at(position).revision != revision)
            return false;
        const qsizetype index = m_recordIndex[size_t(position)];
        if (index < 0 || index >= m_records.size() || !m_reusable[size_t(index)])
            return false;
        return m_parentsSame || !m_recordRefersTo || !m_recordRefersTo(m_records.at(index), m_parentChanges, composed);
    }
    // Notes what changed among the parents since the last delivery was kept, for
    // holds(). Called on the GUI thread whenever the parents or the delivery change.
    void noteParents(Parents parents)
    {
        m_parentsKnown = true;
        m_parentsSame = true;
        const ParentChanges *kinds[3] = {parents.resorts, parents.locations, parents.areas};
        for (int kind = 0; kind < 3; ++kind) {
            m_parentChanges[kind].reset();
            if (!kinds[kind])
                continue;
            m_parentChanges[kind] = kinds[kind]->since(m_generations[kind]);
            m_parentsKnown = m_parentsKnown && m_parentChanges[kind].has_value();
            m_parentsSame = m_parentsSame && m_parentChanges[kind] && m_parentChanges[kind]->isEmpty();
        }
    }
    const Document *document(const QString &id) const
    {
        const qsizetype position = m_positionOfID.value(id, -1);
        return position >= 0 && position < m_documents.size() ? &m_documents.at(position) : nullptr;
    }
    bool isFilled() const { return m_filled; }

    // Whether the parents are as they were when the last delivery was kept.
    bool parentsUnchanged(Parents parents) const
    {
        const ParentChanges *kinds[3] = {parents.resorts, parents.locations, parents.areas};
        for (int kind = 0; kind < 3; ++kind) {
            if (kinds[kind] && kinds[kind]->generation() != m_generations[kind])
                return false;
        }
        return true;
    }

    // Changes of the array in place, record by record (a delivery of what changed):
    // the array is handed out while it changes and back once it has, and each record
    // taken out or put in is told, so that the next whole delivery still finds the
    // records of the documents it keeps. The documents kept are then those of the
    // last whole delivery, and those written since no longer take a record.
    QList<Record> takeRecords()
    {
        m_stale = true;
        return std::exchange(m_records, QList<Record>());
    }
    void putRecords(const QList<Record> &records) { m_records = records; }
    void recordRemoved(qsizetype index)
    {
        for (qsizetype &recordIndex : m_recordIndex) {
            if (recordIndex == index)
                recordIndex = -1;
            else if (recordIndex > index)
                --recordIndex;
        }
        m_reusable.erase(m_reusable.begin() + index);
    }
    void recordInserted(qsizetype index)
    {
        for (qsizetype &recordIndex : m_recordIndex) {
            if (recordIndex >= index)
                ++recordIndex;
        }
        m_reusable.insert(m_reusable.begin() + index, true);
    }
    // The record at `from` was moved to `to`, the records in between by one place
    // towards `from`; `identifierAt(index)` gives the identifier of the record now at
    // `index`. With every document's identifier once only, this costs the records in
    // between, found by their identifiers; else a pass over every document.
    template<typename IdentifierAt>
    void recordMoved(qsizetype from, qsizetype to, const IdentifierAt &identifierAt)
    {
        if (from == to)
            return;
        const qsizetype low = std::min(from, to);
        const qsizetype high = std::max(from, to);
        const qsizetype step = to > from ? 1 : -1; // where the records in between came from
        auto before = [&](qsizetype index) { return index == to ? from : index + step; };
        if (m_positionOfID.size() == m_documents.size()) {
            for (qsizetype index = low; index <= high; ++index) {
                const qsizetype position = m_positionOfID.value(identifierAt(index), -1);
                if (position >= 0 && position < qsizetype(m_recordIndex.size())
                    && m_recordIndex[size_t(position)] == before(index))
                    m_recordIndex[size_t(position)] = index;
            }
        } else {
            for (qsizetype &recordIndex : m_recordIndex) {
                if (recordIndex == from)
                    recordIndex = to;
                else if (recordIndex >= low && recordIndex <= high)
                    recordIndex -= step;
            }
        }
        if (to > from)
            std::rotate(m_reusable.begin() + from, m_reusable.begin() + from + 1, m_reusable.begin() + to + 1);
        else
            std::rotate(m_reusable.begin() + to, m_reusable.begin() + from, m_reusable.begin() + from + 1);
    }

    // Where the first document of each identifier is, or nullopt when the documents
    // hold last time's identifiers at the same positions (remember() needs it; made
    // beside a reading on another thread, it spares the GUI thread the work).
    using Positions = std::optional<IdentifierTable>;
    Positions positionsOf(const QList<Document> &documents) const
    {
        const bool sameIdentifiers = m_filled && documents.size() == m_documents.size()
            && (documents.isSharedWith(m_documents)
                || std::equal(documents.begin(), documents.end(), m_documents.begin(),
                              [](const Document &a, const Document &b) { return a.id == b.id; }));
        if (sameIdentifiers)
            return std::nullopt;
        IdentifierTable positions;
        positions.reserve(documents.size());
        for (qsizetype i = documents.size() - 1; i >= 0; --i)
            positions.insert(documents.at(i).id, i); // the first one wins
        return positions;
    }

    // Keeps a delivery: its documents, the array assigned from it, the index in that
    // array of each document's record, which records may be taken again, and the
    // parents' generations it was read at. `positions` is positionsOf(documents).
    void remember(const QList<Document> &documents, const QList<Record> &assigned, std::vector<qsizetype> recordIndex,
                  std::vector<bool> reusable, Parents parents)
    {
        remember(documents, assigned, std::move(recordIndex), std::move(reusable), parents, positionsOf(documents));
    }
    void remember(const QList<Document> &documents, const QList<Record> &assigned, std::vector<qsizetype> recordIndex,
                  std::vector<bool> reusable, Parents parents, Positions positions)
    {
        m_stale = false;
        if (positions)
            m_positionOfID = std::move(*positions);
        m_documents = documents;
        m_records = assigned;
        m_recordIndex = std::move(recordIndex);
        m_reusable = std::move(reusable);
        m_allReusable = std::all_of(m_reusable.begin(), m_reusable.end(), [](bool reusable) { return reusable; });
        takeGenerations(parents);
        m_filled = true;
    }

    // Whether a delivery of `documents` would take every record again, known at once.
    bool takesAllAgain(const QList<Document> &documents, Parents parents) const
    {
        return m_filled && m_allReusable && !m_stale && m_deliveredKept && documents.isSharedWith(m_delivered)
            && parentsUnchanged(parents);
    }

    // Keeps a delivery whose records took the places of last time's (`sameOrder`).
    void rememberInPlace(const QList<Document> &documents, const QList<Record> &assigned, std::vector<bool> reusable,
                         Parents parents)
    {
        m_stale = false;
        m_documents = documents;
        m_records = assigned;
        m_reusable = std::move(reusable);
        m_allReusable = std::all_of(m_reusable.begin(), m_reusable.end(), [](bool reusable) { return reusable; });
        takeGenerations(parents);
    }

    // Keeps the delivery a reading was made of, when the reading says so, to know it
    // again at once (see takesAllAgain()); call it after remembering the reading.
    void rememberDelivered(const QList<Document> &documents, bool keep)
    {
        m_deliveredKept = keep;
        m_delivered = keep ? documents : QList<Document>();
    }

    // Moves the parents' generations on after a delivery that reused everything.
    void rememberUnchanged(const QList<Document> &documents, Parents parents)
    {
        m_stale = false;
        m_documents = documents;
        takeGenerations(parents);
    }

private:
    // Notes the parents' generations a delivery was kept at.
    void takeGenerations(Parents parents)
    {
        const ParentChanges *kinds[3] = {parents.resorts, parents.locations, parents.areas};
        for (int kind = 0; kind < 3; ++kind)
            m_generations[kind] = kinds[kind] ? kinds[kind]->generation() : 0;
    }

    // Whether `references` name a parent whose record changed.
    static bool refersToAny(const RecordDocuments::References &references, const Changes &changes, Composed composed)
    {
        const QStringList *lists[3] = {&references.resorts, &references.locations, &references.areas};
        for (int kind = 0; kind < 3; ++kind) {
            if (!changes[kind] || changes[kind]->isEmpty())
                continue;
            for (const QString &id : *lists[kind]) {
                if (changes[kind]->contains(composed(id)))
                    return true;
            }
        }
        return false;
    }

    Trace m_trace = nullptr;
    RecordRefersTo m_recordRefersTo = nullptr;
    // See noteParents().
    bool m_parentsKnown = false;
    bool m_parentsSame = false;
    Changes m_parentChanges;
    bool m_filled = false;
    QList<Document> m_documents; // the traces
    // The last delivery as it came, when it is kept (see rememberDelivered()).
    QList<Document> m_delivered;
    bool m_deliveredKept = false;
    IdentifierTable m_positionOfID;
    std::vector<qsizetype> m_recordIndex; // by position in m_documents
    QList<Record> m_records;
    std::vector<bool> m_reusable; // by index in m_records
    bool m_allReusable = false;
    // Records were taken out or put in since the last whole delivery (see takeRecords).
    bool m_stale = false;
    std::array<quint64, 3> m_generations{};
};
