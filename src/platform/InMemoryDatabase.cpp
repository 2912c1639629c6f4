/*
 * Keeps collections of documents in memory and answers requests through the event loop, so a call
 * returns before its callback runs. Requests are logged in call order and checked against the
 * failures set for their operation. Changes go through putDocument and removeDocument, which queue
 * a fresh snapshot for each listener of the collection. Plain reads, sets and deletes act during
 * the call and queue just the answer, while updateDocument and deleteUnreferencedDocument do their
 * checking and writing together in one queued step. Listeners are looked up again at delivery.
 */
#include "platform/InMemoryDatabase.h"

#include <QMetaObject>

InMemoryDatabase::InMemoryDatabase(QObject *parent) : DocumentDatabase(parent) {}

InMemoryDatabase::~InMemoryDatabase() = default;

template<typename Function>
void InMemoryDatabase::post(Function function)
{
    // Calls queued on this object run in the order they were posted, which the order of snapshots
    // and completions depends on. Those still waiting when the database is destroyed are dropped,
    // so their callbacks do not run.
    QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
}

void InMemoryDatabase::enableNetwork(Completion completion)
{
    m_requests.append(QStringLiteral("enableNetwork"));
    auto error = failureFor(Operation::EnableNetwork, {});
    post([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

void InMemoryDatabase::getDocuments(const QString &collection, SnapshotCompletion completion)
{
    m_requests.append(QStringLiteral("get ") + collection);
    auto error = failureFor(Operation::GetDocuments, collection);
    std::optional<CollectionSnapshot> snapshot;
    // The snapshot is taken now, so a change made before the completion runs is not in it. On
    // failure it stays empty and only the error is set.
    if (!error)
        snapshot = snapshotOf(collection);
    post([completion = std::move(completion), snapshot = std::move(snapshot), error] {
        if (completion)
            completion(snapshot, error);
    });
}

ListenerRegistration InMemoryDatabase::addSnapshotListener(const QString &collection, SnapshotListener listener)
{
    m_requests.append(QStringLiteral("listen ") + collection);
    const ListenerRegistration registration = m_nextRegistration++;
    m_listeners.emplace(registration, Listener{collection, std::move(listener)});
    ++m_registrationCount;
    // The first snapshot is queued here, ahead of those for later changes, so the listener sees
    // states in order and the caller has its registration before the first callback. After a
    // failure the listener stays registered and still hears of later changes.
    if (auto error = failureFor(Operation::Listen, collection))
        post([this, registration, error] { deliver(registration, std::nullopt, error); });
    else
        post([this, registration, snapshot = snapshotOf(collection)] { deliver(registration, snapshot, std::nullopt); });
    return registration;
}

void InMemoryDatabase::removeListener(ListenerRegistration registration)
{
    m_requests.append(QStringLiteral("remove ") + QString::number(registration));
    // Erasing the entry also silences deliveries already queued, since deliver looks the
    // registration up again. An unknown or repeated registration is logged but not counted as a
    // removal.
    if (m_listeners.erase(registration) > 0)
        ++m_removalCount;
}

void InMemoryDatabase::setDocument(const QString &collection, const QString &documentID,
                                   const DocumentFields &fields, Completion completion)
{
    m_requests.append(QStringLiteral("set ") + collection + u'/' + documentID);
    auto error = failureFor(Operation::SetDocument, collection);
    // Storing queues the listeners' snapshots before the completion is posted below, so listeners
    // hear of the change first.
    if (!error)
        putDocument(collection, documentID, fields);
    post([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

void InMemoryDatabase::deleteDocument(const QString &collection, const QString &documentID, Completion completion)
{
    m_requests.append(QStringLiteral("delete ") + collection + u'/' + documentID);
    auto error = failureFor(Operation::DeleteDocument, collection);
    if (!error)
        removeDocument(collection, documentID);
    post([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

void InMemoryDatabase::updateDocument(const QString &collection, const QString &documentID, Decide decide,
                                      WriteCompletion completion)
{
    m_requests.append(QStringLiteral("update ") + collection + u'/' + documentID);
    // The failure lookup, the read, the decision and the write all wait for this queued step, so
    // the decision sees changes made after the call but before the step, and a failure set in that
    // interval applies too. The completion is called directly at the end, before the snapshots
    // that putDocument queued, which is the reverse of the order in setDocument.
    post([this, collection, documentID, decide = std::move(decide), completion = std::move(completion)] {
        WriteOutcome outcome;
        if (auto error = failureFor(Operation::SetDocument, collection)) {
            outcome.error = error;
        } else {
            std::optional<Document> stored;
            if (auto fields = document(collection, documentID))
                stored = Document{documentID, *fields, revision(collection, documentID)};
            // Without a decision function nothing is written, and the outcome carries the current
            // revision, or a default one if the document is absent.
            const UpdateDecision decision = decide ? decide(stored) : UpdateDecision::keep();
            switch (decision.action) {
            case UpdateDecision::Action::refuse:
                outcome.error = decision.reason;
                outcome.refused = true;
                break;
            case UpdateDecision::Action::keep:
                outcome.revision = revision(collection, documentID);
                break;
            case UpdateDecision::Action::write:
                putDocument(collection, documentID, decision.fields);
                outcome.revision = revision(collection, documentID);
                break;
            }
        }
        if (completion)
            completion(outcome);
    });
}

void InMemoryDatabase::deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                                  const QList<ReferenceGuard> &guards, WriteCompletion completion)
{
    m_requests.append(QStringLiteral("delete ") + collection + u'/' + documentID);
    post([this, collection, documentID, guards, completion = std::move(completion)] {
        WriteOutcome outcome;
        if (auto error = failureFor(Operation::DeleteDocument, collection)) {
            outcome.error = error;
        } else {
            for (const ReferenceGuard &guard : guards) {
                for (const auto &[id, stored] : m_collections.value(guard.collection)) {
                    // The document's own reference to itself does not block its deletion. A
                    // document matched by two guards on the same collection is listed twice.
                    if ((guard.collection != collection || id != documentID)
                        && guard.refersTo(stored.fields, documentID))
                        outcome.referrers.append({guard.collection, id});
                }
            }
            if (outcome.referrers.isEmpty()) {
                // Deleting an absent document is not an error: nothing is removed, no listener is
                // told, and the outcome is neither refused nor failed.
                removeDocument(collection, documentID);
            } else {
                outcome.refused = true;
                outcome.error = DatabaseError{QStringLiteral("%1/%2 is still referred to").arg(collection, documentID)};
            }
        }
        if (completion)
            completion(outcome);
    });
}

// Sets or clears the failure for exactly this operation and collection. Clearing one collection's
// failure leaves a general one, set with an empty collection, in force for it.
void InMemoryDatabase::setFailure(Operation operation, std::optional<DatabaseError> error, const QString &collection)
{
    if (error)
        m_failures[{operation, collection}] = *error;
    else
        m_failures.erase({operation, collection});
}

void InMemoryDatabase::clearFailures()
{
    m_failures.clear();
}

// Queues the error for listeners of the collection without removing them, so later changes still
// reach them.
void InMemoryDatabase::sendListenerError(const QString &collection, const DatabaseError &error)
{
    for (const auto &[registration, listener] : m_listeners) {
        if (listener.collection == collection)
            post([this, registration = registration, error] { deliver(registration, std::nullopt, error); });
    }
}

void InMemoryDatabase::putDocument(const QString &collection, const QString &documentID,
                                   const DocumentFields &fields)
{
    // One counter serves all collections, so a revision is not reused even after a deletion:
    // writing A, then B, then A again gives 1, 2 and 3.
    m_collections[collection][documentID] = Stored{fields, ++m_revisions};
    notifyListeners(collection);
}

void InMemoryDatabase::removeDocument(const QString &collection, const QString &documentID)
{
    auto found = m_collections.find(collection);
    if (found == m_collections.end() || found->erase(documentID) == 0)
        return;
    notifyListeners(collection);
}

// Sends listeners the current snapshot again although no document or revision has changed.
void InMemoryDatabase::touchCollection(const QString &collection)
{
    notifyListeners(collection);
}

QList<Document> InMemoryDatabase::documents(const QString &collection) const
{
    return snapshotOf(collection).documents;
}

std::optional<DocumentFields> InMemoryDatabase::document(const QString &collection, const QString &documentID) const
{
    auto found = m_collections.find(collection);
    if (found == m_collections.end())
        return std::nullopt;
    auto document = found->find(documentID);
    if (document == found->end())
        return std::nullopt;
    return document->second.fields;
}

DocumentRevision InMemoryDatabase::revision(const QString &collection, const QString &documentID) const
{
    auto found = m_collections.find(collection);
    if (found == m_collections.end())
        return {};
    auto document = found->find(documentID);
    if (document == found->end())
        return {};
    return DocumentRevision::counter(document->second.revision);
}

int InMemoryDatabase::liveListenerCount(const QString &collection) const
{
    int count = 0;
    for (const auto &entry : m_listeners) {
        if (collection.isEmpty() || entry.second.collection == collection)
            ++count;
    }
    return count;
}

std::optional<DatabaseError> InMemoryDatabase::failureFor(Operation operation, const QString &collection) const
{
    auto found = m_failures.find({operation, collection});
    // A failure for the named collection wins over the general one, which is stored under an empty
    // collection name.
    if (found == m_failures.end())
        found = m_failures.find({operation, QString()});
    if (found == m_failures.end())
        return std::nullopt;
    return found->second;
}

CollectionSnapshot InMemoryDatabase::snapshotOf(const QString &collection) const
{
    CollectionSnapshot snapshot;
    auto found = m_collections.find(collection);
    if (found == m_collections.end())
        return snapshot;
    snapshot.documents.reserve(qsizetype(found->size()));
    for (const auto &[id, stored] : *found)
        snapshot.documents.append(Document{id, stored.fields, DocumentRevision::counter(stored.revision)});
    return snapshot;
}

void InMemoryDatabase::notifyListeners(const QString &collection)
{
    std::optional<CollectionSnapshot> snapshot;
    for (const auto &[registration, listener] : m_listeners) {
        if (listener.collection != collection)
            continue;
        // The snapshot is built once, at the first matching listener, and not at all if there is
        // none. Each delivery carries the state as of this change, so two quick writes give two
        // deliveries. Posting rather than calling keeps callbacks from altering m_listeners during
        // this loop.
        if (!snapshot)
            snapshot = snapshotOf(collection);
        post([this, registration = registration, snapshot] { deliver(registration, snapshot, std::nullopt); });
    }
}

void InMemoryDatabase::deliver(ListenerRegistration registration, std::optional<CollectionSnapshot> snapshot,
                               std::optional<DatabaseError> error)
{
    auto found = m_listeners.find(registration);
    if (found == m_listeners.end())
        return; // removed since the delivery was queued
    // Copy the callback: it may remove its own registration while it runs.
    SnapshotListener callback = found->second.callback;
    if (callback)
        callback(std::move(snapshot), std::move(error));
}
