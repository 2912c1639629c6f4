#pragma once

#include "platform/DocumentDatabase.h"

#include <QHash>
#include <QStringList>

#include <map>

// A document database held in memory, for tests. It keeps the guarantees of
// DocumentDatabase (every answer is a queued call on the GUI thread) and lets a
// test fail any operation, see which requests were made in which order, and count
// listener registrations and removals.
class InMemoryDatabase : public DocumentDatabase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InMemoryDatabase)
public:
    // SetDocument covers updateDocument too, DeleteDocument the guarded delete.
    enum class Operation { EnableNetwork, GetDocuments, Listen, SetDocument, DeleteDocument };
    Q_ENUM(Operation)

    explicit InMemoryDatabase(QObject *parent = nullptr);
    ~InMemoryDatabase() override;

    void enableNetwork(Completion completion) override;
    void getDocuments(const QString &collection, SnapshotCompletion completion) override;
    ListenerRegistration addSnapshotListener(const QString &collection, SnapshotListener listener) override;
    void removeListener(ListenerRegistration registration) override;
    void setDocument(const QString &collection, const QString &documentID, const DocumentFields &fields,
                     Completion completion) override;
    void deleteDocument(const QString &collection, const QString &documentID, Completion completion) override;
    // Atomic by nature: each runs as one queued call. A failure set for SetDocument
    // (DeleteDocument) fails an update (a guarded delete) before anything is read.
    void updateDocument(const QString &collection, const QString &documentID, Decide decide,
                        WriteCompletion completion) override;
    void deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                    const QList<ReferenceGuard> &guards, WriteCompletion completion) override;

    // Makes every later call of the operation fail with this error, on every collection
    // or only on the one named; std::nullopt lets it succeed again. A failing Listen
    // still registers the listener, whose first delivery is then the error.
    void setFailure(Operation operation, std::optional<DatabaseError> error, const QString &collection = {});
    void clearFailures();

    // Delivers an error (and no snapshot) to every live listener of the collection.
    void sendListenerError(const QString &collection, const DatabaseError &error);

    // Changes the content directly, as another client would; live listeners see the
    // change. Every write of a document gives it the next revision of one counter.
    void putDocument(const QString &collection, const QString &documentID, const DocumentFields &fields);
    void removeDocument(const QString &collection, const QString &documentID);
    // Re-delivers the unchanged collection to its live listeners.
    void touchCollection(const QString &collection);

    QList<Document> documents(const QString &collection) const;
    std::optional<DocumentFields> document(const QString &collection, const QString &documentID) const;

    // The revision of a stored document (none when there is no such document).
    DocumentRevision revision(const QString &collection, const QString &documentID) const;

    // One line per request, in call order: "enableNetwork", "get resorts", "listen pois",
    // "remove <registration>", "set pois/<id>", "delete areas/<id>" (plain or guarded),
    // "update pois/<id>".
    QStringList requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    int registrationCount() const { return m_registrationCount; }
    int removalCount() const { return m_removalCount; }
    // Live listeners, on one collection or on all of them.
    int liveListenerCount(const QString &collection = {}) const;

private:
    struct Listener
    {
        QString collection;
        SnapshotListener callback;
    };

    std::optional<DatabaseError> failureFor(Operation operation, const QString &collection) const;
    CollectionSnapshot snapshotOf(const QString &collection) const;
    void notifyListeners(const QString &collection);
    void deliver(ListenerRegistration registration, std::optional<CollectionSnapshot> snapshot,
                 std::optional<DatabaseError> error);
    template<typename Function>
    void post(Function function);

    struct Stored
    {
        DocumentFields fields;
        qint64 revision = 0;
    };
    QHash<QString, std::map<QString, Stored>> m_collections;
    qint64 m_revisions = 0;
    std::map<ListenerRegistration, Listener> m_listeners;
    std::map<std::pair<Operation, QString>, DatabaseError> m_failures;
    QStringList m_requests;
    ListenerRegistration m_nextRegistration = 1;
    int m_registrationCount = 0;
    int m_removalCount = 0;
};
