#pragma once

#include "platform/DocumentDatabase.h"
#include "platform/firestore/AccessTokenProvider.h"
#include "platform/firestore/FirestoreSettings.h"

#include <QHash>
#include <QThreadPool>

#include <map>
#include <memory>

class IdentityToolkitSignIn;

// DocumentDatabase on Cloud Firestore, spoken over its gRPC protocol.
//
// - getDocuments is a RunQuery over the whole collection.
// - Listeners of one collection share one Listen stream with one query target; a
//   listener added while the stream has a snapshot gets that snapshot at once.
// - setDocument and deleteDocument are a Commit with one update write (no mask) or
//   one delete write; writes go out one at a time, in the order they were asked for,
//   and succeed only once the server acknowledged them.
// - One-shot calls wait for the connection while it is down and retry transient
//   failures with a jittered back-off until the settings' callRetryWindow has passed
//   since they were asked for; other failures are reported at once. A call whose
//   token the server rejects is tried once more with a fresh token.
// - The channel keeps its connection alive with pings (a dropped connection is noticed
//   within 30 s) and reconnects by itself every few seconds while the server is away;
//   a broken Listen stream is opened again after a jittered back-off and resumes from
//   its resume token as soon as the channel connects.
// - enableNetwork leaves a healthy connection and its streams alone; otherwise it
//   connects at once and reopens broken streams without waiting out their back-off.
//
// Network work runs on threads of its own; every completion and snapshot is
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
    // Not atomic yet: see FirestoreStandInUpdates.cpp.
    void updateDocument(const QString &collection, const QString &documentID, Decide decide,
                        WriteCompletion completion) override;
    void deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                    const QList<ReferenceGuard> &guards, WriteCompletion completion) override;

    const FirestoreSettings &settings() const { return m_settings; }

    // How many Listen streams the client has opened so far (each collection's first,
    // and every reconnect).
    int listenStreamsOpened() const;

    class Connection;
    class CollectionListen;

private:
    void dropListenIfUnused(const QString &collection);

    FirestoreSettings m_settings;
    std::shared_ptr<Connection> m_connection;
    QThreadPool m_readPool;
    QThreadPool m_writePool;
    std::map<QString, std::unique_ptr<CollectionListen>> m_listens;
    QHash<ListenerRegistration, QString> m_registrations;
    ListenerRegistration m_nextRegistration = 1;
};

// The Firestore client for the settings (the emulator addresses of the environment
// applied): the emulator's owner credentials with FIRESTORE_EMULATOR_HOST, the
// sign-in's ID token otherwise.
std::unique_ptr<DocumentDatabase> makeFirestoreDatabase(const FirestoreSettings &settings,
                                                         IdentityToolkitSignIn *signIn);
