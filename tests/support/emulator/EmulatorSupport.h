#pragma once

#include "platform/DocumentDatabase.h"
#include "platform/firestore/FirestoreSettings.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class IdentityToolkitSignIn;

// What the emulator tests share: the emulator addresses from the environment, a
// project of their own for each test, a fixture of park data, and waiting for the
// client's answers.
namespace EmulatorSupport {

bool isCI();
// "host:port" from FIRESTORE_EMULATOR_HOST / FIREBASE_AUTH_EMULATOR_HOST; empty when unset.
QString firestoreHost();
QString authHost();
// What to say when an emulator is missing.
QString missingFirestoreMessage();
QString missingAuthMessage();
// What to say when there is no emulator program for a test's own emulator
// (OwnFirestoreEmulator::launcher() is empty).
QString missingEmulatorProgramMessage();

// Settings for a fresh project on the emulators: each test keeps to its own data.
FirestoreSettings freshSettings();

// A Firestore client on a fresh project of the emulator, for suites that run over
// several backends; nullptr when FIRESTORE_EMULATOR_HOST is not set.
std::unique_ptr<DocumentDatabase> makeEmulatorClient();

// Signs in anonymously and waits for the answer: nullopt on success, else the error
// ("no answer" after 30 s).
std::optional<QString> signInAndWait(IdentityToolkitSignIn &signIn);
// The token the sign-in holds now, without waiting; empty when it has none.
QString currentToken(IdentityToolkitSignIn &signIn);

// The emulator's REST API, as another program would use it: documents of a project
// read, written and deleted past the client. Reads come back with their revisions.
namespace Rest {
// Every document of a collection; empty (with a warning) when the emulator cannot list it.
QList<Document> documents(const QString &projectID, const QString &collection);
// The document; nullopt when there is none.
std::optional<Document> document(const QString &projectID, const QString &collection, const QString &id);
// Replaces the whole document (creating it when missing) with exactly these fields;
// false when the emulator refused.
bool write(const QString &projectID, const QString &collection, const QString &id, const DocumentFields &fields);
bool remove(const QString &projectID, const QString &collection, const QString &id);
} // namespace Rest

// Records every delivery of one listener.
struct ListenerLog
{
    QList<CollectionSnapshot> snapshots;
    // The collection as the deliveries so far tell it (a delta applied to what came
    // before); lastIDs() lists its documents.
    CollectionSnapshot current;
    QList<DatabaseError> errors;

    DocumentDatabase::SnapshotListener callback();
    QStringList lastIDs() const;
};

// Sets one document and waits for the answer (up to timeoutMs).
std::optional<DatabaseError> setAndWait(DocumentDatabase &database, const QString &collection, const QString &id,
                                        const DocumentFields &fields, int timeoutMs = 60000);

// Writes documents and waits until every write is answered; false on any failure.
bool writeAll(DocumentDatabase &database, const QString &collection, const QList<Document> &documents);

// A generated park data set: `resorts` resorts with `locationsPerResort` locations,
// `areasPerLocation` areas each, and `poiCount` points of interest spread over them.
struct ParkData
{
    QList<Document> resorts, locations, areas, pois, iconCategories;
    qsizetype size() const;
};
ParkData makeParkData(int resorts, int locationsPerResort, int areasPerLocation, int poiCount);
bool writeParkData(DocumentDatabase &database, const ParkData &data);

// A Firestore emulator of the test's own, which the test can stop and start again on
// the same port (the shared one keeps running for the other tests).
class OwnFirestoreEmulator
{
public:
    OwnFirestoreEmulator();
    ~OwnFirestoreEmulator();
    // Empty when no emulator program is found.
    static QString launcher();
    bool start(int timeoutMs = 90000);
    void stop();
    // Ends the emulator with SIGKILL, as a server that dies without a word, and waits
    // until its port refuses connections.
    void kill();
    QString host() const;
    // Settings for a fresh project on this emulator, whose calls keep trying long
    // enough for the emulator to start again on a busy machine.
    FirestoreSettings projectSettings() const;
    // Whether a write of a client of its own goes through: the server is back once it
    // answers a call, since a fresh Java process takes a while over its first ones.
    bool answers() const;

private:
    void end(int signal);

    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

} // namespace EmulatorSupport

namespace grpc {
class Server;
}

namespace EmulatorSupport {

// A TCP relay on 127.0.0.1 in front of a server, standing for the network between
// the client and the server: it forwards, refuses connections (the server cannot be
// reached), or stops passing bytes on the open connections without closing them (a
// connection that silently went away, as after a laptop's sleep or a network change).
// It runs on the thread that owns it, so the test must keep that thread's event loop
// going (QTRY_*, QTest::qWait).
class TcpRelay : public QObject
{
public:
    explicit TcpRelay(const QString &target, QObject *parent = nullptr);
    ~TcpRelay() override;

    // Listens on the given port, or on a free one for 0; false when it cannot.
    bool open(quint16 port = 0);
    // Stops listening and drops every open connection.
    void close();
    // Stops passing bytes on the open connections, leaving them open; connections
    // made later are forwarded.
    void freezeOpenConnections();
    // Passes on what the client sends over the open connections but none of the
    // server's answers (a connection that went away after a request got through).
    void holdAnswersOnOpenConnections();
    // Connections made from now on are accepted and then left without an answer (a
    // server that takes the connection and never replies), until told otherwise.
    void holdNewConnections(bool hold);
    // Drops every open connection.
    void cutOpenConnections();

    quint16 port() const { return m_port; }
    QString host() const;
    int connectionsAccepted() const { return m_accepted; }

private:
    struct Pair;
    void accept();

    QHostAddress m_targetAddress;
    quint16 m_targetPort = 0;
    QTcpServer m_server;
    quint16 m_port = 0;
    int m_accepted = 0;
    bool m_hold = false;
    std::vector<std::shared_ptr<Pair>> m_pairs;
};

// A Firestore server for the client that checks tokens the way the hosted service does
// and passes every accepted call on to the Firestore emulator (as its owner). The
// emulator itself takes any token; the gate answers UNAUTHENTICATED to a token the
// test marks as rejected, and counts what it sees. Listen, RunQuery and Commit only.
// It can also hold back what the server sends on Listen streams.
class FirestoreGate
{
public:
    explicit FirestoreGate(const QString &upstream);
    ~FirestoreGate();

    // Starts on a free port of 127.0.0.1; false when it cannot.
    bool start();
    QString host() const;

    // Tokens answered with UNAUTHENTICATED from now on; rejectAll answers so to every token.
    void rejectToken(const QString &token);
    void rejectAll(bool reject);
    // Streams that resume are answered with the whole result again, as the service
    // does when a resume token is too old to resume from.
    void forgetResumeTokens(bool forget);
    // Ends every open Listen stream, as a server going down for maintenance does.
    void dropListenStreams();
    // While held, nothing the server sends on Listen streams (open or new) reaches the
    // client; released, it follows in order. Other calls are answered as usual.
    void holdListenAnswers(bool hold);

    // The bearer tokens of the calls, in arrival order.
    QStringList tokensSeen() const;
    int commitCalls() const;
    // RunQuery calls, and the collections they read in arrival order.
    int runQueryCalls() const;
    QStringList queriedCollections() const;
    int listenCalls() const;
    int rejectedCalls() const;

    class Service;

private:
    std::unique_ptr<Service> m_service;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;
};

} // namespace EmulatorSupport

// Fails in CI and skips elsewhere when the emulator is not configured.
#define ZEFA_REQUIRE_EMULATOR(host, message)                                                                          \
    do {                                                                                                              \
        if ((host).isEmpty()) {                                                                                       \
            if (EmulatorSupport::isCI())                                                                              \
                QFAIL(qPrintable(message));                                                                           \
            QSKIP(qPrintable(message));                                                                               \
        }                                                                                                             \
    } while (false)
