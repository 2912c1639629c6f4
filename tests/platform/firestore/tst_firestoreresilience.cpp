// The Firestore client through sleep, outages and flaky networks, against the
// Firestore emulator (behind a token gate or a TCP relay where the test needs one)
// and the Authentication emulator.
#include "../../store/StoreTestSupport.h"

#include "support/emulator/EmulatorSupport.h"

#include "model/RecordDocuments.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/firestore/FirestoreDatabase.h"
#include "platform/firestore/IdentityToolkitSignIn.h"
#include "store/FirestoreManager.h"
#include "store/NotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <grpc/support/log.h>

#include <cmath>
#include <limits>
#include <map>

using namespace EmulatorSupport;
using namespace std::chrono_literals;

namespace {

// The auth emulator stamps tokens to the second: waiting for the next second makes
// the next token differ from the current one.
void waitForTheNextSecond()
{
    QTest::qWait(1100);
}

} // namespace

class TestFirestoreResilience : public QObject
{
    Q_OBJECT

    // A signed-in session and a client that reaches the emulator through the gate
    // with the session's tokens.
    struct SignedInClient
    {
        InMemoryCredentialStore credentials;
        std::unique_ptr<IdentityToolkitSignIn> signIn;
        std::unique_ptr<FirestoreGate> gate;
        std::unique_ptr<FirestoreDatabase> database;
    };

    static bool makeSignedInClient(SignedInClient &client)
    {
        const FirestoreSettings settings = freshSettings();
        client.signIn = std::make_unique<IdentityToolkitSignIn>(settings, &client.credentials);
        if (signInAndWait(*client.signIn))
            return false;
        client.gate = std::make_unique<FirestoreGate>(settings.emulatorHost);
        if (!client.gate->start())
            return false;
        FirestoreSettings viaGate = settings;
        viaGate.emulatorHost = client.gate->host();
        client.database = std::make_unique<FirestoreDatabase>(viaGate, client.signIn->tokenProvider());
        return true;
    }

private Q_SLOTS:
    void init() { ZEFA_REQUIRE_EMULATOR(firestoreHost(), missingFirestoreMessage()); }

    void tokenThatExpiredDuringSleepIsRefreshedBeforeUse()
    {
        ZEFA_REQUIRE_EMULATOR(authHost(), missingAuthMessage());
        SignedInClient client;
        QVERIFY(makeSignedInClient(client));
        const QString first = currentToken(*client.signIn);
        QCOMPARE(setAndWait(*client.database, "resorts", "a", {{"title", "A"}}), std::nullopt);
        QCOMPARE(client.gate->tokensSeen(), QStringList{first});

        // The machine slept for two hours: the wall clock moved on, the timers did not
        // fire. The next call waits for a fresh token instead of sending the old one.
        waitForTheNextSecond();
        QSignalSpy changed(client.signIn.get(), &IdentityToolkitSignIn::idTokenChanged);
        client.signIn->setWallClock([] { return std::chrono::system_clock::now() + 2h; });
        QCOMPARE(setAndWait(*client.database, "resorts", "b", {{"title", "B"}}), std::nullopt);
        QCOMPARE(changed.size(), 1);
        const QString second = currentToken(*client.signIn);
        QVERIFY(second != first);
        QCOMPARE(client.gate->tokensSeen(), (QStringList{first, second}));
        QCOMPARE(client.gate->rejectedCalls(), 0);
        // The next refresh is planned an hour ahead on the moved clock.
        QVERIFY(client.signIn->msecondsToRefresh() > 30 * 60 * 1000);
    }

    void rejectedTokenIsRefreshedAndTheCallRetriedOnce()
    {
        ZEFA_REQUIRE_EMULATOR(authHost(), missingAuthMessage());
        SignedInClient client;
        QVERIFY(makeSignedInClient(client));
        const QString first = currentToken(*client.signIn);
        QCOMPARE(setAndWait(*client.database, "resorts", "a", {{"title", "A"}}), std::nullopt);

        // The service no longer takes the token though the client's clock says it is
        // valid (revoked, or the clocks disagree): refreshed, and the write tried again.
        waitForTheNextSecond();
        client.gate->rejectToken(first);
        QSignalSpy changed(client.signIn.get(), &IdentityToolkitSignIn::idTokenChanged);
        QCOMPARE(setAndWait(*client.database, "resorts", "b", {{"title", "B"}}), std::nullopt);
        QCOMPARE(changed.size(), 1);
        const QString second = currentToken(*client.signIn);
        QCOMPARE(client.gate->tokensSeen(), (QStringList{first, first, second}));
        QCOMPARE(client.gate->commitCalls(), 3);

        // A listener whose stream is rejected gets on with a fresh token too.
        waitForTheNextSecond();
        client.gate->rejectToken(second);
        ListenerLog log;
        client.database->addSnapshotListener("resorts", log.callback());
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), (QStringList{"a", "b"}), 30000);
        QCOMPARE(client.database->listenStreamsOpened(), 2);
        QVERIFY(log.errors.isEmpty());

        // Tried once more only: a second rejection is reported.
        client.gate->rejectAll(true);
        const int before = client.gate->commitCalls();
        const std::optional<DatabaseError> error =
            setAndWait(*client.database, "resorts", "c", {{"title", "C"}});
        QVERIFY(error.has_value());
        QCOMPARE(error->description, QStringLiteral("The database did not accept the sign-in."));
        QVERIFY2(error->details.contains(QStringLiteral("invalid authentication")), qPrintable(error->details));
        QCOMPARE(client.gate->commitCalls(), before + 2);
    }

    void listenerResumesWithinFiveSecondsOfTheServersReturn()
    {
        ZEFA_REQUIRE_EMULATOR(OwnFirestoreEmulator::launcher(), missingEmulatorProgramMessage());
        OwnFirestoreEmulator emulator;
        QVERIFY2(emulator.start(), "own Firestore emulator did not start");
        FirestoreDatabase db(emulator.projectSettings(), nullptr);
        QCOMPARE(setAndWait(db, "resorts", "before", {{"title", "Before"}}), std::nullopt);
        ListenerLog log;
        db.addSnapshotListener("resorts", log.callback());
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), QStringList{"before"}, 30000);

        emulator.stop();
        // A write asked for while the server is away waits for it, and is answered
        // once, after the server acknowledged it. (It goes to another collection: the
        // emulator mishandles a commit that reaches a Listen target while the target is
        // still being set up, which the hosted service does not.)
        int answers = 0;
        std::optional<DatabaseError> duringError;
        db.setDocument("locations", "during", {{"title", "During"}}, [&](std::optional<DatabaseError> error) {
            ++answers;
            duringError = error;
        });
        QTest::qWait(2000);
        QCOMPARE(answers, 0);

        // The emulator keeps nothing: after the restart the collection holds only what
        // is written from now on. No enableNetwork: the client reconnects by itself.
        QVERIFY2(emulator.start(), "own Firestore emulator did not start again");
        QVERIFY(emulator.answers());
        QElapsedTimer sinceReturn;
        sinceReturn.start();
        // The resumed stream hears that "before" is gone; then a write is made.
        QTRY_VERIFY_WITH_TIMEOUT(log.snapshots.size() > 1 && log.lastIDs().isEmpty(), 30000);
        QCOMPARE(setAndWait(db, "resorts", "after", {{"title", "After"}}), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), QStringList{"after"}, 30000);
        const qint64 resumedAfter = sinceReturn.elapsed();
        qInfo("the listener delivered a write made after the restart %lld ms after the server returned",
              resumedAfter);
        QVERIFY2(resumedAfter <= 5000, qPrintable(QString::number(resumedAfter)));
        QVERIFY(log.errors.isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 30000);
        QVERIFY2(!duringError, qPrintable(duringError ? duringError->description : QString()));
        std::optional<CollectionSnapshot> locations;
        db.getDocuments("locations", [&](std::optional<CollectionSnapshot> snapshot, auto) { locations = snapshot; });
        QTRY_VERIFY_WITH_TIMEOUT(locations.has_value(), 30000);
        QCOMPARE(locations->documents.size(), 1);
        QCOMPARE(locations->documents.first().id, QStringLiteral("during"));
        QCOMPARE(answers, 1);
        emulator.stop();
    }

    // The server dies without a word (SIGKILL) and starts again empty on the same port,
    // as a server that lost every stream's state. Every listener comes back with the
    // whole current state: what the old server held is gone, writes the client made
    // during the gap land once, and a write made after the restart arrives within 5 s
    // of the server answering. No enableNetwork: the client recovers by itself.
    void listenersComeBackAfterTheServerRestarts_data()
    {
        QTest::addColumn<int>("gapSeconds");
        QTest::addColumn<bool>("writesDuringGap");
        QTest::newRow("gap 0 s") << 0 << false;
        QTest::newRow("gap 0 s, writes during it") << 0 << true;
        QTest::newRow("gap 20 s") << 20 << false;
        QTest::newRow("gap 20 s, writes during it") << 20 << true;
    }

    void listenersComeBackAfterTheServerRestarts()
    {
        QFETCH(int, gapSeconds);
        QFETCH(bool, writesDuringGap);
        ZEFA_REQUIRE_EMULATOR(OwnFirestoreEmulator::launcher(), missingEmulatorProgramMessage());
        OwnFirestoreEmulator emulator;
        QVERIFY2(emulator.start(), "own Firestore emulator did not start");
        FirestoreDatabase db(emulator.projectSettings(), nullptr);
        const QStringList collections{"resorts", "locations"};
        std::map<QString, ListenerLog> logs;
        for (const QString &collection : collections) {
            QCOMPARE(setAndWait(db, collection, "before", {{"title", "Before"}}), std::nullopt);
            db.addSnapshotListener(collection, logs[collection].callback());
        }
        for (const QString &collection : collections)
            QTRY_COMPARE_WITH_TIMEOUT(logs[collection].lastIDs(), QStringList{"before"}, 30000);

        emulator.kill();
        int answers = 0;
        QStringList failures;
        if (writesDuringGap) {
            for (const QString &collection : collections) {
                db.setDocument(collection, "during", {{"title", "During"}}, [&](std::optional<DatabaseError> error) {
                    ++answers;
                    if (error)
                        failures << error->fullText();
                });
            }
        }
        QTest::qWait(gapSeconds * 1000);
        QVERIFY2(emulator.start(), "own Firestore emulator did not start again");
        QVERIFY(emulator.answers());
        QElapsedTimer sinceReturn;
        sinceReturn.start();
        for (const QString &collection : collections)
            QCOMPARE(setAndWait(db, collection, "after", {{"title", "After"}}), std::nullopt);
        const QStringList expected = writesDuringGap ? QStringList{"after", "during"} : QStringList{"after"};
        for (const QString &collection : collections)
            QTRY_COMPARE_WITH_TIMEOUT(logs[collection].lastIDs(), expected, 30000);
        const qint64 delivered = sinceReturn.elapsed();
        qInfo("every listener delivered a write made after the restart %lld ms after the server answered",
              delivered);
        QVERIFY2(delivered <= 5000, qPrintable(QString::number(delivered)));
        QCOMPARE(answers, writesDuringGap ? 2 : 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        for (const QString &collection : collections)
            QVERIFY(logs[collection].errors.isEmpty());
        emulator.stop();
    }

    // A connection that stops passing anything without being closed (a sleep, a change
    // of network) is given up within 15 s while a call or a stream waits for an answer;
    // the call is answered on a new connection, and the listeners carry on.
    void frozenConnectionIsReplacedWhileACallWaits_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::newRow("save") << "save";
        QTest::newRow("read") << "read";
        QTest::newRow("new listener") << "listener";
    }

    void frozenConnectionIsReplacedWhileACallWaits()
    {
        QFETCH(QString, waiting);
        TcpRelay relay(firestoreHost());
        QVERIFY(relay.open());
        FirestoreSettings settings = freshSettings();
        FirestoreSettings viaRelay = settings;
        viaRelay.emulatorHost = relay.host();
        FirestoreDatabase client(viaRelay, nullptr);
        FirestoreDatabase other(settings, nullptr);
        QCOMPARE(setAndWait(other, "areas", "a0", {{"title", "Zero"}}), std::nullopt);
        ListenerLog log;
        client.addSnapshotListener("areas", log.callback());
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), QStringList{"a0"}, 30000);
        QSignalSpy reachability(&client, &DocumentDatabase::reachabilityChanged);

        relay.freezeOpenConnections();
        QElapsedTimer sinceFreeze;
        sinceFreeze.start();
        bool answered = false;
        if (waiting == u"save") {
            QCOMPARE(setAndWait(client, "areas", "a1", {{"title", "One"}}, 30000), std::nullopt);
            answered = true;
        } else if (waiting == u"read") {
            client.getDocuments("pois", [&](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError>) {
                answered = snapshot.has_value();
            });
        } else {
            ListenerLog second;
            client.addSnapshotListener("pois", second.callback());
            QTRY_VERIFY_WITH_TIMEOUT(!second.snapshots.isEmpty(), 30000);
            answered = true;
        }
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        const qint64 replacedAfter = sinceFreeze.elapsed();
        qInfo("a frozen connection was replaced and the %s answered after %lld ms", qPrintable(waiting),
              replacedAfter);
        QVERIFY2(replacedAfter <= 15000, qPrintable(QString::number(replacedAfter)));
        QCOMPARE(client.connectionsReplaced(), 1);
        QCOMPARE(relay.connectionsAccepted(), 2);
        // Unreachable while the connection was given up, reachable again on the new one.
        QTRY_VERIFY(client.reachability().reachable);
        QVERIFY(reachability.size() >= 2);

        // The listener carries on on the new connection.
        QCOMPARE(setAndWait(other, "areas", "a2", {{"title", "Two"}}), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(log.lastIDs().contains(QStringLiteral("a2")), 30000);
        QVERIFY(log.errors.isEmpty());
    }

    // While the database cannot be reached the store says so once, in words, and once
    // again when it can; the load chain waits meanwhile and then carries on.
    void storeLogsEachReachabilityChangeOnce()
    {
        TcpRelay relay(firestoreHost());
        QVERIFY(relay.open());
        const quint16 port = relay.port();
        relay.close();
        FirestoreSettings settings = freshSettings();
        settings.emulatorHost = relay.host();
        StoreTest::Capture capture;
        auto *database = new FirestoreDatabase(settings, nullptr);
        FirestoreManager store(database);
        QTRY_VERIFY_WITH_TIMEOUT(!database->reachability().reachable, 10000);
        QVERIFY(!database->reachability().lastContact);
        QTest::qWait(3000); // attempts to connect go on meanwhile
        QCOMPARE(capture.logged.filter(QStringLiteral("cannot be reached")).size(), 1);
        QVERIFY2(capture.logged.filter(QStringLiteral("cannot be reached")).first().startsWith(u"error: "),
                 qPrintable(capture.logged.join(u'\n')));

        QVERIFY(relay.open(port));
        QTRY_VERIFY_WITH_TIMEOUT(database->reachability().reachable, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(capture.logged.contains(QStringLiteral("info: Loaded resorts")), 30000);
        QVERIFY(database->reachability().lastContact);
        QCOMPARE(capture.logged.filter(QStringLiteral("cannot be reached")).size(), 1);
        QCOMPARE(capture.logged.filter(QStringLiteral("info: The database can be reached again")).size(), 1);
    }

    // gRPC's own messages (a connection closed by the server, a failed attempt to
    // connect) stay off standard error unless the user asks for them with gRPC's
    // variables. Run in a process of its own, since the choice is made once.
    void grpcMessagesStayOffStandardErrorUnlessAsked_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("shown");
        QTest::newRow("not asked") << QString() << false;
        QTest::newRow("GRPC_VERBOSITY") << "GRPC_VERBOSITY=ERROR" << true;
        QTest::newRow("GRPC_TRACE") << "GRPC_TRACE=none" << true;
    }

    void grpcMessagesStayOffStandardErrorUnlessAsked()
    {
        QFETCH(QString, variable);
        QFETCH(bool, shown);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("GRPC_VERBOSITY"));
        environment.remove(QStringLiteral("GRPC_TRACE"));
        environment.insert(QStringLiteral("ZEFA_GRPC_MESSAGE_CHILD"), QStringLiteral("1"));
        if (!variable.isEmpty())
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(errors.contains("a message of gRPC's own") == shown, errors.constData());
    }

    void writesRetryOnlyPassingFailuresAndOnlyForTheirWindow()
    {
        // A refusal is reported at once, without another attempt.
        FirestoreGate gate(firestoreHost());
        QVERIFY(gate.start());
        FirestoreSettings viaGate = freshSettings();
        viaGate.emulatorHost = gate.host();
        FirestoreDatabase db(viaGate, nullptr);
        // (a field name the service reserves: the client does not check field names)
        const std::optional<DatabaseError> refused = setAndWait(db, "resorts", "a", {{"__reserved__", "X"}});
        QVERIFY(refused.has_value());
        QCOMPARE(gate.commitCalls(), 1);

        // A server that stays away: the write waits out its window, then reports.
        TcpRelay nothing(firestoreHost());
        QVERIFY(nothing.open());
        nothing.close();
        FirestoreSettings away = freshSettings();
        away.emulatorHost = nothing.host();
        away.callRetryWindow = 3s;
        FirestoreDatabase unreachable(away, nullptr);
        QElapsedTimer timer;
        timer.start();
        const std::optional<DatabaseError> gaveUp = setAndWait(unreachable, "resorts", "a", {{"title", "A"}});
        QVERIFY(gaveUp.has_value());
        QVERIFY2(timer.elapsed() >= 2500 && timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
        qInfo("gave up after %lld ms: %s", timer.elapsed(), qPrintable(gaveUp->description));
    }

    void droppedConnectionIsNoticedWithinHalfAMinute()
    {
        TcpRelay relay(firestoreHost());
        QVERIFY(relay.open());
        FirestoreSettings settings = freshSettings();
        FirestoreSettings viaRelay = settings;
        viaRelay.emulatorHost = relay.host();
        FirestoreDatabase listening(viaRelay, nullptr);
        FirestoreDatabase writing(settings, nullptr);
        ListenerLog log;
        listening.addSnapshotListener("areas", log.callback());
        QTRY_COMPARE_WITH_TIMEOUT(log.snapshots.size(), 1, 30000);

        // The connection goes silent without being closed, as after a sleep or a
        // change of network; new connections get through.
        relay.freezeOpenConnections();
        QElapsedTimer sinceDrop;
        sinceDrop.start();
        QCOMPARE(setAndWait(writing, "areas", "a1", {{"title", "One"}}), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), QStringList{"a1"}, 60000);
        qInfo("a silent connection was replaced after %lld ms", sinceDrop.elapsed());
        QVERIFY2(sinceDrop.elapsed() <= 40000, qPrintable(QString::number(sinceDrop.elapsed())));
        QCOMPARE(relay.connectionsAccepted(), 2);
    }

    void tenActivationsOpenNoNewListenStream()
    {
        FirestoreGate gate(firestoreHost());
        QVERIFY(gate.start());
        FirestoreSettings settings = freshSettings();
        {
            FirestoreDatabase seeder(settings, nullptr);
            QVERIFY(writeParkData(seeder, makeParkData(2, 2, 2, 12)));
        }
        settings.emulatorHost = gate.host();
        auto *database = new FirestoreDatabase(settings, nullptr);
        FirestoreManager store(database);
        const auto activate = [&] {
            bool added = false;
            store.addListeners(true, [&] { added = true; });
            QTRY_VERIFY(added);
        };
        // The load chain that started with the store reads each collection once more:
        // the store has settled once nothing has been loaded for a second.
        QElapsedTimer sinceLoad;
        sinceLoad.start();
        const QMetaObject::Connection watching =
            connect(NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
                    [&sinceLoad] { sinceLoad.restart(); });
        activate();
        QTRY_COMPARE_WITH_TIMEOUT(store.pois().size(), 12, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(store.iconCategories().size(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(store.resorts().size(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(store.locations().size(), 4, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(sinceLoad.elapsed() > 1000, 30000);
        QObject::disconnect(watching);
        QCOMPARE(database->listenStreamsOpened(), 5);
        QCOMPARE(gate.listenCalls(), 5);

        // Each activation enables the network and adds the five listeners again; the
        // live streams serve them from memory.
        QSignalSpy resortsLoaded(&store, &FirestoreManager::resortsChanged);
        connect(&store, &FirestoreManager::resortsChanged, this, [&store] {
            QStringList read;
            for (const Resort &resort : store.resorts())
                read << resort.id + u'=' + resort.title;
            qInfo("the resorts changed to: %s", qPrintable(read.join(u", ")));
        });
        for (int activation = 0; activation < 10; ++activation)
            activate();
        QTest::qWait(500);
        QCOMPARE(database->listenStreamsOpened(), 5);
        QCOMPARE(gate.listenCalls(), 5);
        QCOMPARE(store.pois().size(), 12);
        QCOMPARE(resortsLoaded.size(), 0); // the same content: nothing changed

        // The reused streams still carry changes.
        const IconCategory shops =
            Fixture::titled(Fixture::iconCategory(QStringLiteral("shops")), QStringLiteral("Shops"));
        QCOMPARE(setAndWait(*database, RecordDocuments::iconCategoriesCollection(), shops.id,
                            RecordDocuments::writeIconCategoryDocument(shops)),
                 std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(store.iconCategories().size(), 2, 30000);
        QCOMPARE(gate.listenCalls(), 5);
    }

    void nanDocumentIsDeliveredOnce()
    {
        FirestoreGate gate(firestoreHost());
        QVERIFY(gate.start());
        gate.forgetResumeTokens(true);
        FirestoreSettings settings = freshSettings();
        FirestoreSettings viaGate = settings;
        viaGate.emulatorHost = gate.host();
        FirestoreDatabase listening(viaGate, nullptr);
        FirestoreDatabase writing(settings, nullptr);
        // ZEFA never writes a NaN; another program did.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(Rest::write(settings.projectID, "pois", "odd",
                            {{"title", "Odd"},
                             {"latitude", nan},
                             {"stats", DocumentFields{{"ratios", DocumentValue::Array{1.5, nan}}}}}));
        ListenerLog log;
        listening.addSnapshotListener("pois", log.callback());
        QTRY_COMPARE_WITH_TIMEOUT(log.snapshots.size(), 1, 30000);
        QVERIFY(std::isnan(log.snapshots.first().documents.first().fields.find("latitude")->toDouble().value()));

        // The stream breaks and comes back; the server sends the whole collection
        // again, the document unchanged.
        gate.dropListenStreams();
        QTRY_COMPARE_WITH_TIMEOUT(gate.listenCalls(), 2, 30000);
        QTest::qWait(1000);
        QCOMPARE(setAndWait(writing, "pois", "plain", {{"title", "Plain"}}), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), (QStringList{"odd", "plain"}), 30000);
        QCOMPARE(log.snapshots.size(), 2);
    }
};

// The child of grpcMessagesStayOffStandardErrorUnlessAsked: a client comes up, and
// gRPC writes a message of its own.
int grpcMessageChild()
{
    FirestoreSettings settings;
    settings.projectID = QStringLiteral("demo-zefa");
    settings.emulatorHost = QStringLiteral("127.0.0.1:1");
    FirestoreDatabase database(settings, nullptr);
    gpr_log(GPR_ERROR, "a message of gRPC's own");
    return 0;
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("ZEFA_GRPC_MESSAGE_CHILD"))
        return grpcMessageChild();
    QCoreApplication app(argc, argv);
    TestFirestoreResilience test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_firestoreresilience.moc"
