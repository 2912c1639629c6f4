// Long rounds against the Firestore emulator, kept out of the default test run
// (configure with -DZEFA_LONG_TESTS=ON, run with ctest -L long): listeners that come
// back after every one of many restarts, and a long session with listeners open
// that the server never closes for pinging too often.
#include "support/emulator/EmulatorSupport.h"

#include "platform/firestore/FirestoreDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <grpc/support/log.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

using namespace EmulatorSupport;
using namespace std::chrono_literals;

namespace {

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

std::atomic<int> tooManyPings = 0;

void countTooManyPings(gpr_log_func_args *args)
{
    if (std::strstr(args->message, "too_many_pings"))
        ++tooManyPings;
}

} // namespace

class TestFirestoreLong : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZEFA_REQUIRE_EMULATOR(firestoreHost(), missingFirestoreMessage()); }

    // ZEFA_LONG_RESTARTS rounds (20) of: SIGKILL, writes during a 20 s gap, start on the
    // same port; every listener delivers a write made after each restart within 5 s of
    // the server answering, with only what the new server holds.
    void listenersComeBackAfterEveryRestart()
    {
        const int rounds = fromEnvironment("ZEFA_LONG_RESTARTS", 20);
        ZEFA_REQUIRE_EMULATOR(OwnFirestoreEmulator::launcher(), missingEmulatorProgramMessage());
        OwnFirestoreEmulator emulator;
        QVERIFY2(emulator.start(), "own Firestore emulator did not start");
        FirestoreDatabase db(emulator.projectSettings(), nullptr);
        const QStringList collections{"resorts", "locations", "areas"};
        std::map<QString, ListenerLog> logs;
        for (const QString &collection : collections)
            db.addSnapshotListener(collection, logs[collection].callback());
        for (const QString &collection : collections)
            QTRY_VERIFY_WITH_TIMEOUT(!logs[collection].snapshots.isEmpty(), 30000);

        QList<qint64> delivered;
        for (int round = 1; round <= rounds; ++round) {
            emulator.kill();
            const QString during = QStringLiteral("during-%1").arg(round);
            const QString after = QStringLiteral("after-%1").arg(round);
            int answers = 0;
            for (const QString &collection : collections) {
                db.setDocument(collection, during, {{"round", round}},
                               [&](std::optional<DatabaseError> error) { answers += error ? 100 : 1; });
            }
            QTest::qWait(20000);
            QVERIFY2(emulator.start(), "own Firestore emulator did not start again");
            QVERIFY(emulator.answers());
            QElapsedTimer sinceReturn;
            sinceReturn.start();
            for (const QString &collection : collections)
                QCOMPARE(setAndWait(db, collection, after, {{"round", round}}), std::nullopt);
            for (const QString &collection : collections)
                QTRY_COMPARE_WITH_TIMEOUT(logs[collection].lastIDs(), (QStringList{after, during}), 30000);
            delivered.append(sinceReturn.elapsed());
            QCOMPARE(answers, int(collections.size()));
            qInfo("round %d: every listener delivered the write made after the restart %lld ms after the server "
                  "answered",
                  round, delivered.last());
        }
        QList<qint64> sorted = delivered;
        std::sort(sorted.begin(), sorted.end());
        qInfo("%d restarts: %lld ms at least, %lld ms median, %lld ms at most", rounds, sorted.first(),
              sorted.at(sorted.size() / 2), sorted.last());
        QVERIFY2(sorted.last() <= 5000, qPrintable(QString::number(sorted.last())));
        for (const QString &collection : collections)
            QVERIFY(logs[collection].errors.isEmpty());
        emulator.stop();
    }

    // ZEFA_LONG_MINUTES (15) with five listeners open and nothing written: the server
    // never closes the connection for too many pings, no stream is opened again, and
    // a write at the end reaches the listener.
    void noTooManyPingsInALongSession()
    {
        const int minutes = fromEnvironment("ZEFA_LONG_MINUTES", 15);
        FirestoreDatabase db(freshSettings(), nullptr);
        gpr_set_log_function(countTooManyPings); // after the client chose its own
        const QStringList collections{"resorts", "locations", "areas", "pois", "iconCategories"};
        std::map<QString, ListenerLog> logs;
        for (const QString &collection : collections)
            db.addSnapshotListener(collection, logs[collection].callback());
        for (const QString &collection : collections)
            QTRY_VERIFY_WITH_TIMEOUT(!logs[collection].snapshots.isEmpty(), 30000);

        QElapsedTimer session;
        session.start();
        while (session.elapsed() < minutes * 60000LL)
            QTest::qWait(1000);
        QCOMPARE(setAndWait(db, "pois", "late", {{"title", "Late"}}), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(logs["pois"].lastIDs(), QStringList{"late"}, 30000);
        qInfo("%lld s with listeners open: %d too_many_pings, %d Listen streams opened, %d connections replaced",
              session.elapsed() / 1000, tooManyPings.load(), db.listenStreamsOpened(), db.connectionsReplaced());
        QCOMPARE(tooManyPings.load(), 0);
        QCOMPARE(db.listenStreamsOpened(), int(collections.size()));
        QCOMPARE(db.connectionsReplaced(), 0);
        QVERIFY(db.reachability().reachable);
    }
};

int main(int argc, char *argv[])
{
    // Each round takes longer than Qt Test gives a test function by default.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(3 * 3600 * 1000));
    QCoreApplication app(argc, argv);
    TestFirestoreLong test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_firestorelong.moc"
