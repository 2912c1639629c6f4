/*
 * Supports tests that run against the Firestore and Authentication emulators: calls that wait for
 * asynchronous answers, REST access that bypasses the client under test, linked sample data, an
 * emulator process under the test's control and a TCP relay that can disturb connections. Shared
 * emulators are found through environment variables. OwnFirestoreEmulator keeps one port for its
 * lifetime, so stopping and starting it looks like an outage to a connected client. TcpRelay
 * stands between client and server and moves bytes both ways for each pair of sockets until it is
 * told to freeze, hold or cut them.
 */
#include "EmulatorSupport.h"

#include "model/RecordDocuments.h"
#include "platform/firestore/FirestoreDatabase.h"
#include "platform/firestore/FirestoreValues.h"
#include "platform/firestore/IdentityToolkitSignIn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QUuid>

#include <google/firestore/v1/firestore.pb.h>
#include <google/protobuf/util/json_util.h>
#include <unistd.h>

#include <csignal>

namespace EmulatorSupport {

std::optional<QString> signInAndWait(IdentityToolkitSignIn &signIn)
{
    // The outer optional tells whether the callback has run, the inner one carries its error.
    // Success is therefore an outer value holding an empty inner one, which the function returns
    // as nullopt.
    std::optional<std::optional<QString>> result;
    signIn.signInAnonymously([&](std::optional<QString> error) { result = error; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
        return QStringLiteral("no answer");
    return *result;
}

QString currentToken(IdentityToolkitSignIn &signIn)
{
    using namespace std::chrono_literals;
    // A timeout of zero asks for the token without waiting for one; the result is an empty string
    // when there is none.
    return signIn.tokenProvider()->waitForToken(std::stop_token(), 0ms).token.value_or(QString());
}

// Only the exact text "true" counts; "1" or "TRUE" does not.
bool isCI()
{
    return qEnvironmentVariable("CI") == u"true";
}

// An unset variable and one holding only white space both give an empty string, which stands for a
// missing emulator.
QString firestoreHost()
{
    return qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed();
}

QString authHost()
{
    return qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST").trimmed();
}

QString missingFirestoreMessage()
{
    return QStringLiteral("Firestore emulator missing: FIRESTORE_EMULATOR_HOST is not set "
                          "(start it with scripts/emulators.sh start and source its env)");
}

QString missingAuthMessage()
{
    return QStringLiteral("Authentication emulator missing: FIREBASE_AUTH_EMULATOR_HOST is not set "
                          "(start it with scripts/emulators.sh start and source its env)");
}

QString missingEmulatorProgramMessage()
{
    return QStringLiteral("Firestore emulator program missing: set ZEFA_FIRESTORE_EMULATOR "
                          "to cloud_firestore_emulator (scripts/emulators.sh does)");
}

// Each call makes up a new project name from 12 random hexadecimal digits, so data written under
// one set of settings is not seen under another. Callers that must share data have to share the
// settings.
FirestoreSettings freshSettings()
{
    FirestoreSettings settings;
    settings.projectID = QStringLiteral("demo-zefa-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    settings.apiKey = QStringLiteral("test-api-key");
    return settings.withEnvironment();
}

// Returns null when the settings name no emulator, so the caller must check before use. Every
// client gets a project of its own.
std::unique_ptr<DocumentDatabase> makeEmulatorClient()
{
    const FirestoreSettings settings = freshSettings();
    if (settings.emulatorHost.isEmpty())
        return nullptr;
    return std::make_unique<FirestoreDatabase>(settings, nullptr);
}

namespace Rest {

namespace {

// `path` is a collection for listing, or a collection and an identifier joined by a slash for a
// single document.
QUrl documentsUrl(const QString &projectID, const QString &path)
{
    return QUrl(QStringLiteral("http://%1/v1/projects/%2/databases/(default)/documents/%3")
                    .arg(firestoreHost(), projectID, path));
}

// Sends the request as the emulator's owner and waits for the answer: its status and body.
std::pair<int, QByteArray> send(QUrl url, const QByteArray &verb, const QByteArray &body = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer owner");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network.sendCustomRequest(request, verb, body);
    // The reply finishes only through the event loop, so `finished` cannot be emitted before
    // exec() starts to wait for it.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Deletion is only scheduled here, and `network` lives until the function returns, so status
    // and body can still be read below.
    reply->deleteLater();
    // Without any HTTP answer the attribute is empty and the status becomes 0, which callers treat
    // as failure like every status but 200.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 404 is the ordinary answer for a document that does not exist, so it is not worth a
    // warning.
    if (reply->error() != QNetworkReply::NoError && status != 404)
        qWarning("%s %s: %s", verb.constData(), qPrintable(url.toString()), qPrintable(reply->errorString()));
    return {status, reply->readAll()};
}

} // namespace

// Reads page after page until the server sends no further token; the token decides, not the number
// of documents, as a page may hold fewer than asked for. A failure on a later page discards the
// earlier ones, so an empty list can mean an empty collection or an error, told apart by the
// warning.
QList<Document> documents(const QString &projectID, const QString &collection)
{
    QList<Document> documents;
    QString pageToken;
    do {
        QUrl url = documentsUrl(projectID, collection);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("300"));
        if (!pageToken.isEmpty())
            query.addQueryItem(QStringLiteral("pageToken"), pageToken);
        url.setQuery(query);
        const auto [status, body] = send(url, "GET");
        google::firestore::v1::ListDocumentsResponse page;
        if (status != 200 || !google::protobuf::util::JsonStringToMessage(body.toStdString(), &page).ok()) {
            qWarning("cannot list %s", qPrintable(collection));
            return {};
        }
        for (const auto &document : page.documents())
            documents.append(FirestoreValues::documentFromProto(document));
        pageToken = QString::fromStdString(page.next_page_token());
    } while (!pageToken.isEmpty());
    return documents;
}

// A missing document, a failed request and an unreadable answer all give nullopt.
std::optional<Document> document(const QString &projectID, const QString &collection, const QString &id)
{
    const auto [status, body] = send(documentsUrl(projectID, collection + u'/' + id), "GET");
    google::firestore::v1::Document document;
    if (status != 200 || !google::protobuf::util::JsonStringToMessage(body.toStdString(), &document).ok())
        return std::nullopt;
    return FirestoreValues::documentFromProto(document);
}

bool write(const QString &projectID, const QString &collection, const QString &id, const DocumentFields &fields)
{
    google::firestore::v1::Document document;
    FirestoreValues::fieldsToProto(fields, document.mutable_fields());
    std::string json;
    if (!google::protobuf::util::MessageToJsonString(document, &json).ok())
        return false;
    // A PATCH without a field mask replaces the whole document.
    return send(documentsUrl(projectID, collection + u'/' + id), "PATCH", QByteArray::fromStdString(json)).first
           == 200;
}

bool remove(const QString &projectID, const QString &collection, const QString &id)
{
    return send(documentsUrl(projectID, collection + u'/' + id), "DELETE").first == 200;
}

} // namespace Rest

// The callback refers to this log, which must therefore outlive the listener it is given to. Each
// snapshot is kept as it came and also applied to `current`, which thus holds the collection as it
// stands after all of them.
DocumentDatabase::SnapshotListener ListenerLog::callback()
{
    return [this](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError> error) {
        // Exactly one of the two must be set. When both or neither are, QVERIFY leaves the
        // callback and nothing is recorded.
        QVERIFY(snapshot.has_value() != error.has_value());
        if (snapshot) {
            snapshots.append(*snapshot);
            current.apply(*snapshot);
        } else
            errors.append(*error);
    };
}

// The list is empty before the first snapshot as well as for an empty collection, so a test that
// needs the difference has to look at `snapshots`.
QStringList ListenerLog::lastIDs() const
{
    QStringList ids;
    if (!snapshots.isEmpty()) {
        for (const Document &d : current.documents)
            ids << d.id;
    }
    return ids;
}

std::optional<DatabaseError> setAndWait(DocumentDatabase &database, const QString &collection, const QString &id,
                                        const DocumentFields &fields, int timeoutMs)
{
    // As in signInAndWait(), the outer optional means answered and the inner one is the error; a
    // call without an answer in time is reported as an error of its own.
    std::optional<std::optional<DatabaseError>> result;
    database.setDocument(collection, id, fields, [&](std::optional<DatabaseError> error) { result = error; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, timeoutMs))
        return DatabaseError{QStringLiteral("no answer")};
    return *result;
}

// Issues all writes at once and then waits for their answers together, instead of one round trip
// after another. An empty list succeeds immediately.
bool writeAll(DocumentDatabase &database, const QString &collection, const QList<Document> &documents)
{
    int answered = 0;
    bool ok = true;
    for (const Document &document : documents) {
        database.setDocument(collection, document.id, document.fields, [&](std::optional<DatabaseError> error) {
            // Failures count as answers too, otherwise the wait below would run to its limit after
            // a single failed write.
            ++answered;
            if (error) {
                qWarning("write failed: %s", qPrintable(error->description));
                ok = false;
            }
        });
    }
    QElapsedTimer timer;
    timer.start();
    while (answered < documents.size() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // `ok` alone is not enough, since it stays true when answers are still missing after the 120
    // seconds.
    return ok && answered == documents.size();
}

qsizetype ParkData::size() const
{
    return resorts.size() + locations.size() + areas.size() + pois.size() + iconCategories.size();
}

// Builds linked records with predictable identifiers, such as resort-0-location-1-area-2. The
// counts multiply: 2 resorts, 3 locations each and 4 areas each make 2, 6 and 24 records; with 100
// points of interest and the single icon category size() is 133.
ParkData makeParkData(int resortCount, int locationsPerResort, int areasPerLocation, int poiCount)
{
    ParkData data;
    QList<Resort> resorts;
    QList<Location> locations;
    QList<Area> areas;
    for (int r = 0; r < resortCount; ++r) {
        Resort resort = Resort::makeNew(1971 + r);
        resort.id = QStringLiteral("resort-%1").arg(r);
        resort.title = QStringLiteral("Resort %1").arg(r);
        resorts << resort;
        data.resorts << Document{resort.id, RecordDocuments::writeResortDocument(resort)};
        for (int l = 0; l < locationsPerResort; ++l) {
            Location location;
            location.id = QStringLiteral("%1-location-%2").arg(resort.id).arg(l);
            location.title = QStringLiteral("Location %1").arg(l);
            location.icon = QStringLiteral("Icon/Park");
            location.opening = 1971 + l;
            location.resort = resort;
            locations << location;
            data.locations << Document{location.id, RecordDocuments::writeLocationDocument(location)};
            for (int a = 0; a < areasPerLocation; ++a) {
                Area area;
                area.id = QStringLiteral("%1-area-%2").arg(location.id).arg(a);
                area.title = QStringLiteral("Area %1").arg(a);
                area.icon = QStringLiteral("Icon/Park");
                area.order = a;
                area.resort = resort;
                area.location = location;
                areas << area;
                data.areas << Document{area.id, RecordDocuments::writeAreaDocument(area)};
            }
        }
    }
    // Points of interest go round the areas in turn: with 24 areas, number 25 stands in the area
    // at index 1. Without areas none are made, which also keeps the remainder from dividing by
    // zero.
    for (int p = 0; p < poiCount && !areas.isEmpty(); ++p) {
        const Area &area = areas.at(p % areas.size());
        POI poi = POI::placeholder(2000);
        // Padding to five digits makes the identifiers sort as their numbers do, up to 99999.
        poi.id = QStringLiteral("poi-%1").arg(p, 5, 10, QLatin1Char('0'));
        poi.title = QStringLiteral("Point of Interest %1").arg(p);
        poi.resort = area.resort;
        POILocation place;
        place.location = area.location;
        place.area = area;
        // A small step per record gives each its own latitude; number 100 lies at 28.001.
        place.latitude = 28.0 + p * 1e-5;
        place.longitude = -81.0;
        poi.locations.append(place);
        data.pois << Document{poi.id, RecordDocuments::writePOIDocument(poi)};
    }
    IconCategory icons;
    icons.id = QStringLiteral("rides");
    icons.title = QStringLiteral("Rides");
    icons.icon = QStringLiteral("Icon/Icons");
    data.iconCategories << Document{icons.id, RecordDocuments::writeIconCategoryDocument(icons)};
    return data;
}

// Collections are written in the order in which records refer to each other, resorts first, and
// the first one that fails ends the sequence.
bool writeParkData(DocumentDatabase &database, const ParkData &data)
{
    return writeAll(database, RecordDocuments::resortsCollection(), data.resorts)
           && writeAll(database, RecordDocuments::locationsCollection(), data.locations)
           && writeAll(database, RecordDocuments::areasCollection(), data.areas)
           && writeAll(database, RecordDocuments::poisCollection(), data.pois)
           && writeAll(database, RecordDocuments::iconCategoriesCollection(), data.iconCategories);
}

namespace {

// The lowest port the system hands out to sockets that bind no port of their own
// (outgoing connections among them).
int firstEphemeralPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        bool ok = false;
        // The file holds two numbers separated by a tab; simplified() turns the tab into a space,
        // so that the first section is the lower bound.
        const int first = QString::fromLatin1(range.readAll()).simplified().section(u' ', 0, 0).toInt(&ok);
        if (ok)
            return first;
    }
    // The usual Linux default, used when the file cannot be read.
    return 32768;
}

} // namespace

OwnFirestoreEmulator::OwnFirestoreEmulator()
{
    // While the emulator is stopped its port is free, and any outgoing connection on the
    // machine may be given it as its local port, so that the emulator cannot bind it
    // again. A port below the ephemeral range is never handed out that way.
    const int below = firstEphemeralPort();
    constexpr int lowest = 20000;
    // Tries random ports from 20000 up to just below the range. With a range starting at 32768
    // that is 20000 to 32767; a range starting at or below 20000 leaves nothing to choose from and
    // skips the loop.
    for (int attempt = 0; attempt < 100 && m_port == 0 && below > lowest; ++attempt) {
        const auto port = quint16(lowest + int(QRandomGenerator::global()->bounded(below - lowest)));
        // Listening shows that the port is free; the probe gives it up again at the end of the
        // round, so the emulator can bind it.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            m_port = port;
    }
    // When no low port was found, any port the system offers has to do. m_port stays 0 if that
    // fails too.
    if (m_port == 0) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            m_port = probe.serverPort();
    }
}

// The emulator runs in a session of its own and could outlive the test program if it were not
// stopped here.
OwnFirestoreEmulator::~OwnFirestoreEmulator()
{
    stop();
}

// The environment variable takes precedence over the usual installation path. The result is empty
// when neither names an executable file.
QString OwnFirestoreEmulator::launcher()
{
    const QStringList candidates{
        qEnvironmentVariable("ZEFA_FIRESTORE_EMULATOR"),
        QStringLiteral("/usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud_firestore_emulator"),
    };
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
}

QString OwnFirestoreEmulator::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

FirestoreSettings OwnFirestoreEmulator::projectSettings() const
{
    FirestoreSettings settings = freshSettings();
    // Set after freshSettings(), which applies the environment, so that this emulator's address
    // wins over a shared one. The project is new on each call: a test that restarts the emulator
    // and goes on with the same project must keep its settings.
    settings.emulatorHost = host();
    settings.callRetryWindow = std::chrono::seconds(180);
    return settings;
}

bool OwnFirestoreEmulator::answers() const
{
    FirestoreDatabase probe(projectSettings(), nullptr);
    // Writes a document to a new project and turns the result round: no error means that the
    // emulator answers.
    return !setAndWait(probe, QStringLiteral("probes"), QStringLiteral("p"), {{QStringLiteral("title"), 1}});
}

// Ends a previous run first, so it also serves as a restart on the same port. A false result may
// leave the process running, until the next stop() or the destructor.
bool OwnFirestoreEmulator::start(int timeoutMs)
{
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own, so that stopping it ends the Java process too.
    m_process->setChildProcessModifier([] { ::setsid(); });
    m_process->start(launcher(), {QStringLiteral("start"), QStringLiteral("--host=127.0.0.1"),
                                  QStringLiteral("--port=%1").arg(m_port)});
    if (!m_process->waitForStarted(10000))
        return false;
    QElapsedTimer timer;
    timer.start();
    // Gives up early when the launcher has exited, as nothing would come up on the port any more.
    while (timer.elapsed() < timeoutMs && m_process->state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        // An accepted connection is not enough; the server counts as started once it answers a
        // request with 200. A round may wait 500 ms to connect and 2 s for the answer, so the call
        // can overrun `timeoutMs` a little.
        if (socket.waitForConnected(500)) {
            socket.write("GET / HTTP/1.0\r\n\r\n");
            if (socket.waitForReadyRead(2000) && socket.readAll().contains("200"))
                return true;
        }
        QTest::qWait(250);
    }
    return false;
}

// SIGTERM lets the processes shut down by themselves, whereas the SIGKILL of kill() ends them
// without a chance to react, as in a crash.
void OwnFirestoreEmulator::stop()
{
    end(SIGTERM);
}

void OwnFirestoreEmulator::kill()
{
    end(SIGKILL);
}

void OwnFirestoreEmulator::end(int signal)
{
    // Nothing was started or it has already been stopped, so repeated calls do no harm.
    if (!m_process)
        return;
    // Through setsid() the launcher's process identifier is also that of its group, and a negative
    // number makes ::kill() signal the whole group. The identifier is taken before the wait
    // because QProcess reports 0 once the process has finished.
    if (m_process->state() != QProcess::NotRunning) {
        // The launcher script ends at once; the Java server behind it takes a moment
        // more. It is stopped when its port refuses connections.
        const pid_t group = pid_t(m_process->processId());
        ::kill(-group, signal);
        m_process->waitForFinished(10000);
        QElapsedTimer timer;
        timer.start();
        // Polls for up to 15 seconds until a connection fails, so that a following start() finds
        // the port free. Whatever remains in the group after that is killed.
        while (timer.elapsed() < 15000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            if (!socket.waitForConnected(500))
                break;
            socket.abort();
            QTest::qWait(100);
        }
        ::kill(-group, SIGKILL);
    }
    m_process.reset();
}

} // namespace EmulatorSupport

namespace EmulatorSupport {

// One relayed connection. The sockets are held by QPointer because they belong to the object tree
// and may be deleted while the pair still exists.
struct TcpRelay::Pair
{
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> server;
    // No bytes pass in either direction, and the end of one side is not passed on to the other.
    bool frozen = false;
    // Only bytes from the server are held back; what the client sends still arrives.
    bool answersHeld = false;

    // Aborting a connected socket emits `disconnected`, which can lead back here through the
    // handler in accept(). The nested call ends because abort() does nothing on a socket that is
    // already closed.
    void drop()
    {
        if (client)
            client->abort();
        if (server)
            server->abort();
    }
};

TcpRelay::TcpRelay(const QString &target, QObject *parent)
    : QObject(parent)
{
    // Splits at the last colon, so a target ending in ":8080" gives port 8080 and everything
    // before it as the address. The address must be numeric, as QHostAddress does not look up
    // names.
    m_targetAddress = QHostAddress(target.section(u':', 0, -2));
    m_targetPort = quint16(target.section(u':', -1).toUInt());
    connect(&m_server, &QTcpServer::newConnection, this, &TcpRelay::accept);
}

TcpRelay::~TcpRelay()
{
    close();
}

// Port 0 lets the system choose. The port is remembered after close(), so host() stays valid and
// the relay can be opened again on the same one.
bool TcpRelay::open(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void TcpRelay::close()
{
    // Listening stops first, so that a client whose connection is cut cannot come straight back
    // in.
    m_server.close();
    cutOpenConnections();
}

QString TcpRelay::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

// Affects the connections open now; later ones follow holdNewConnections(). Both sides stay
// connected but hear nothing more, as on a network that has gone silent.
void TcpRelay::freezeOpenConnections()
{
    for (const auto &pair : m_pairs)
        pair->frozen = true;
}

// Requests still reach the server, so a write can take effect there while the client never learns
// of it.
void TcpRelay::holdAnswersOnOpenConnections()
{
    for (const auto &pair : m_pairs)
        pair->answersHeld = true;
}

void TcpRelay::holdNewConnections(bool hold)
{
    // Read when a connection is accepted, so switching it off does not release connections that
    // were accepted while it was on.
    m_hold = hold;
}

void TcpRelay::cutOpenConnections()
{
    // The list is emptied before the loop because dropping a pair can run the handler in accept(),
    // which erases from m_pairs and would upset an iteration over it.
    const auto pairs = std::exchange(m_pairs, {});
    for (const auto &pair : pairs)
        pair->drop();
}

void TcpRelay::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        ++m_accepted;
        auto pair = std::make_shared<Pair>();
        pair->client = client;
        // The server socket is a child of the client socket, which in turn becomes a child of the
        // relay, so deleting the client takes both away.
        pair->server = new QTcpSocket(client);
        pair->frozen = m_hold;
        client->setParent(this);
        m_pairs.push_back(pair);
        // The handlers hold the pair weakly and m_pairs owns it; signals that arrive after the
        // pair has gone do nothing.
        std::weak_ptr<Pair> weak = pair;
        // Bytes that may not pass yet are left unread in the sending socket, so a later call
        // forwards them together with the newer ones, in order.
        const auto pass = [weak](QTcpSocket *from, QTcpSocket *to) {
            auto pair = weak.lock();
            if (!pair || pair->frozen || !from || !to || to->state() != QAbstractSocket::ConnectedState)
                return;
            if (pair->answersHeld && from == pair->server)
                return;
            to->write(from->readAll());
        };
        QTcpSocket *server = pair->server;
        connect(client, &QTcpSocket::readyRead, this, [=] { pass(client, server); });
        connect(server, &QTcpSocket::readyRead, this, [=] { pass(server, client); });
        // The client may have sent its first bytes before the server connection stood. They were
        // left waiting then and are passed on here; otherwise they would wait until the client
        // sent more.
        connect(server, &QTcpSocket::connected, this, [=] { pass(client, server); });
        const auto end = [this, weak] {
            auto pair = weak.lock();
            if (!pair || pair->frozen)
                return;
            // The local pointer keeps the pair alive after it leaves the list, so both sockets can
            // still be dropped and the client scheduled for deletion.
            std::erase(m_pairs, pair);
            pair->drop();
            if (pair->client)
                pair->client->deleteLater();
        };
        connect(client, &QTcpSocket::disconnected, this, end);
        connect(server, &QTcpSocket::disconnected, this, end);
        // A refused connection was never established and emits no `disconnected`, so without this
        // the client would stay connected to nothing.
        connect(server, &QTcpSocket::errorOccurred, this, end);
        server->connectToHost(m_targetAddress, m_targetPort);
    }
}

} // namespace EmulatorSupport
