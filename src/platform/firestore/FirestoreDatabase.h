#pragma once

#include "platform/DocumentDatabase.h"
#include "platform/firestore/AccessTokenProvider.h"
#include "platform/firestore/FirestoreSettings.h"

#include <QHash>
#include <QStringList>
#include <QThreadPool>

#include <map>
#include <memory>
#include <vector>

class IdentityToolkitSignIn;

namespace google::firestore::v1 {
class CommitRequest;
}

// DocumentDatabase on Cloud Firestore, spoken over its gRPC protocol.
//
// - getDocuments of a collection that has a Listen stream open is answered from that
//   stream instead of a query of its own: at once from the stream's last consistent
//   snapshot when the stream is live and that snapshot shows every write of this
//   client acknowledged so far; otherwise (the stream is opening, resumes after a
//   break, or has yet to show such a write) with the stream's next such snapshot.
//   The answer is never older than what the stream last delivered to its listeners,
//   and a change another client made reaches it as soon as the stream has it. When the
//   stream breaks or ends first, and whenever no stream is open or it waits out a
//   back-off, getDocuments is a RunQuery over the whole collection; either way it has
//   the retry window of a one-shot call.
// - Listeners of one collection share one Listen stream with one query target; a
//   listener added while the stream has a snapshot gets that snapshot at once.
// - setDocument and deleteDocument are a Commit with one update write (no mask) or
//   one delete write; writes go out one at a time, in the order they were asked for,
//   and succeed only once the server acknowledged them. A document beyond
//   DocumentLimits (a NaN or an infinity among them) is refused before anything is sent.
// - updateDocument reads the one document (BatchGetDocuments) in the order of the
//   writes, decides on the GUI thread and commits the decision with a precondition: the
//   update time it read, or that the document does not exist. When the precondition
//   fails, the document changed meanwhile: it is read and decided on again, a few
//   times at most.
// - deleteUnreferencedDocument runs in a read-write transaction: the referring
//   documents (a query per guard), the document itself, then the delete committed
//   with the transaction; an aborted transaction is run again a few times.
// - One-shot calls wait for the connection while it is down and retry transient
//   failures with a jittered back-off until the settings' callRetryWindow has passed
//   since they were asked for; other failures are reported at once. A call whose
//   token the server rejects is tried once more with a fresh token; a call whose
//   token cannot be renewed fails with the sign-in's reason. Failures are described
//   in words, with the service's own message as the details.
// - The client sends no keepalive pings, which servers allow only every few minutes.
//   Instead, when a call or stream has waited 5 s for an answer and nothing at all
//   was heard meanwhile (and every 25 s while streams are open and quiet), it asks
//   the server a question that costs nothing; a connection that leaves it unanswered
//   for 5 s is replaced, and its calls and streams start again at once on a new one.
//   While the server cannot be reached, the channel tries to connect about every
//   second, and reachability() says so.
// - A broken Listen stream is opened again after a jittered back-off and resumes
//   from its resume token. A stream is opened again from scratch, delivering the
//   whole collection, when the server does not honour the token (it resets the
//   target, removes it with an error, ends the stream with an error, reads at an
//   earlier time than before, or sends nothing for 4 s while answering other calls)
//   or when the stream does not show a write of this client within 2 s of its
//   acknowledgement: a stream the server stopped serving never stays stale.
// - enableNetwork leaves a healthy connection and its streams alone; otherwise it
//   connects at once and reopens broken streams without waiting out their back-off.
//   A connection that has been quiet for a while is checked.
//
// gRPC's own log messages are dropped unless GRPC_VERBOSITY or GRPC_TRACE asks for
// them. Network work runs on threads of its own; every completion and snapshot is
// delivered on the thread that owns this object (the GUI thread). Destroying it
// cancels every call and stream without waiting for the network.
class FirestoreDatabase final : public DocumentDatabase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirestoreDatabase)
public:
    // With an emulator host in the settings the client connects in plain text, and
    // authenticates as the emulator's owner unless tokens are given; otherwise it uses
    // TLS and the tokens.
    FirestoreDatabase(const FirestoreSettings &settings, std::shared_ptr<AccessTokenProvider> tokens,
                      QObject *parent = nullptr);
    ~FirestoreDatabase() override;

    void enableNetwork(Completion completion) override;
    void getDocuments(const QString &collection, SnapshotCompletion completion) override;
    ListenerRegistration addSnapshotListener(const QString &collection, SnapshotListener listener) override;
    void removeListener(ListenerRegistration registration) override;
    void setDocument(const QString &collection, const QString &documentID, const DocumentFields &fields,
                     Completion completion) override;
    void deleteDocument(const QString &collection, const QString &documentID, Completion completion) override;
    void updateDocument(const QString &collection, const QString &documentID, Decide decide,
                        WriteCompletion completion) override;
    void deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                    const QList<ReferenceGuard> &guards, WriteCompletion completion) override;
    DatabaseReachability reachability() const override;

    // Sets many documents of a collection in as few commits as the service allows
    // (whole documents, as setDocument does); the completion reports the first failure.
    // Commits that succeeded before it stay.
    void setDocuments(const QString &collection, const QList<Document> &documents, Completion completion);

    // Whether any of the collections holds a document, reading at most one of each.
    using PresenceCompletion = std::function<void(std::optional<bool> any, std::optional<DatabaseError> error)>;
    void holdsDocuments(const QStringList &collections, PresenceCompletion completion);

    const FirestoreSettings &settings() const { return m_settings; }

    // How many Listen streams the client has opened so far (each collection's first,
    // and every reconnect).
    int listenStreamsOpened() const;
    // How many times the connection was given up and replaced by a new one.
    int connectionsReplaced() const;

    class Connection;
    class CollectionListen;

    struct StoredDocument;

private:
    struct PendingGet;
    struct PendingUpdate;

    // Reads the collection with a RunQuery; safe to call from any thread.
    void runQuery(const QString &collection, PendingGet get);
    // Hands a get its answer on this object's thread; safe to call from any thread.
    void answerGet(PendingGet get, CollectionSnapshot snapshot);

    void dropListenIfUnused(const QString &collection);
    // The steps of updateDocument: read on the write thread, decide here, commit on the
    // write thread, and read again when the document changed meanwhile.
    void readForUpdate(std::shared_ptr<PendingUpdate> update);
    void decideUpdate(std::shared_ptr<PendingUpdate> update, StoredDocument read);
    void updateCommitted(std::shared_ptr<PendingUpdate> update, DocumentFields written,
                         std::optional<DatabaseError> error, bool changedMeanwhile, bool resent,
                         DocumentRevision revision);
    // Runs the commits on the write thread, one after the other, until one fails.
    void commitInOrder(const QString &collection, std::vector<google::firestore::v1::CommitRequest> requests,
                       Completion completion);

    FirestoreSettings m_settings;
    std::shared_ptr<Connection> m_connection;
    QThreadPool m_readPool;
    QThreadPool m_writePool;
    std::map<QString, std::unique_ptr<CollectionListen>> m_listens;
    QHash<ListenerRegistration, QString> m_registrations;
    ListenerRegistration m_nextRegistration = 1;
    DatabaseReachability m_reachability;
};

// The Firestore client for the settings (the emulator addresses of the environment
// applied): the emulator's owner credentials with FIRESTORE_EMULATOR_HOST, the
// sign-in's ID token otherwise.
std::unique_ptr<DocumentDatabase> makeFirestoreDatabase(const FirestoreSettings &settings,
                                                         IdentityToolkitSignIn *signIn);
