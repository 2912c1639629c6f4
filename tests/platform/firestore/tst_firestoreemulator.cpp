// The Firestore client against the Firestore emulator, and the store end to end on
// both backends (the embedded database and the emulator).
#include "support/RecordBuilders.h"
#include "support/emulator/EmulatorSupport.h"

#include "model/RecordDocuments.h"
#include "platform/SqliteDatabase.h"
#include "platform/firestore/FirestoreDatabase.h"
#include "store/ConsoleOutput.h"
#include "store/FirestoreManager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <limits>

using namespace EmulatorSupport;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(DocumentFields)

namespace {

std::optional<CollectionSnapshot> getAndWait(DocumentDatabase &db, const QString &collection)
{
    std::optional<CollectionSnapshot> result;
    bool answered = false;
    db.getDocuments(collection, [&](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError> error) {
        answered = true;
        if (error)
            qWarning("read failed: %s", qPrintable(error->description));
        result = snapshot;
    });
    if (!QTest::qWaitFor([&] { return answered; }, 60000))
        qWarning("read not answered");
    return result;
}

QStringList idsOf(const CollectionSnapshot &snapshot)
{
    return Fixture::idsOf(snapshot.documents);
}

// The identifiers in alphabetical order.
template<typename Record>
QStringList idsOf(const QList<Record> &records)
{
    QStringList ids = Fixture::idsOf(records);
    ids.sort();
    return ids;
}

// A client that reaches the emulator through a gate, which counts its calls.
struct GatedClient
{
    explicit GatedClient(const FirestoreSettings &settings, std::chrono::milliseconds retryWindow = 60s)
        : gate(settings.emulatorHost)
    {
        if (!gate.start())
            return;
        FirestoreSettings viaGate = settings;
        viaGate.emulatorHost = gate.host();
        viaGate.callRetryWindow = retryWindow;
        database = std::make_unique<FirestoreDatabase>(viaGate, nullptr);
    }

    FirestoreGate gate;
    std::unique_ptr<FirestoreDatabase> database;
};

// One read of a collection, as it is answered.
struct Read
{
    int answers = 0;
    std::optional<CollectionSnapshot> snapshot;
    std::optional<DatabaseError> error;

    void start(DocumentDatabase &db, const QString &collection)
    {
        db.getDocuments(collection, [this](std::optional<CollectionSnapshot> answer,
                                           std::optional<DatabaseError> failure) {
            ++answers;
            snapshot = std::move(answer);
            error = std::move(failure);
        });
    }
};

QString titleIn(const CollectionSnapshot &snapshot, const QString &id)
{
    for (const Document &document : snapshot.documents) {
        if (document.id == id) {
            const DocumentValue *title = document.fields.find(QStringLiteral("title"));
            return title && title->toString() ? *title->toString() : QString();
        }
    }
    return {};
}

} // namespace

class TestFirestoreEmulator : public QObject
{
    Q_OBJECT

    std::unique_ptr<FirestoreDatabase> makeClient(const FirestoreSettings &settings)
    {
        return std::make_unique<FirestoreDatabase>(settings, nullptr);
    }

private Q_SLOTS:
    void init()
    {
        // The embedded rows of the store suite need no emulator.
        if (!QByteArray(QTest::currentTestFunction()).startsWith("store"))
            ZEFA_REQUIRE_EMULATOR(firestoreHost(), missingFirestoreMessage());
    }

    void oneShotReadsWritesAndDeletes()
    {
        auto db = makeClient(freshSettings());
        QCOMPARE(getAndWait(*db, "resorts").value().documents.size(), 0);

        QCOMPARE(setAndWait(*db, "resorts", "b", {{"title", "B"}, {"opening", 1971}}), std::nullopt);
        db->setDocument("resorts", "c", {{"title", "C"}}, {}); // no completion wanted
        QCOMPARE(setAndWait(*db, "resorts", "a", {{"title", "A"}}), std::nullopt);
        // A set replaces the whole document: "opening" goes.
        QCOMPARE(setAndWait(*db, "resorts", "b", {{"title", "B2"}}), std::nullopt);
        const CollectionSnapshot snapshot = getAndWait(*db, "resorts").value();
        QCOMPARE(idsOf(snapshot), (QStringList{"a", "b", "c"}));
        QVERIFY(snapshot.documents.at(1).fields == (DocumentFields{{"title", "B2"}}));

        std::optional<std::optional<DatabaseError>> deleted;
        db->deleteDocument("resorts", "a", [&](std::optional<DatabaseError> error) { deleted = error; });
        QVERIFY(QTest::qWaitFor([&] { return deleted.has_value(); }, 60000));
        QCOMPARE(*deleted, std::nullopt);
        QCOMPARE(idsOf(getAndWait(*db, "resorts").value()), (QStringList{"b", "c"}));
    }

    void everyValueTypeSurvivesTheServer()
    {
        auto db = makeClient(freshSettings());
        const QString reference = db->settings().documentsRoot() + QStringLiteral("/resorts/wdw");
        const DocumentFields fields{
            {"null", nullptr},
            {"bool", false},
            {"int", qint64(1) << 53},
            {"double", 2.5},
            {"wholeDouble", 3.0},
            {"string", "\u201cEpcot\u201d \u00e9"},
            // Arrays cannot hold arrays directly in Firestore; a map between them is fine.
            {"array", DocumentValue::Array{1, "x", DocumentFields{{"inner", DocumentValue::Array{true}}}}},
            {"map", DocumentFields{{"nested", DocumentFields{{"deep", 1.25}}}}},
            {"timestamp", DocumentTimestamp{1600000000, 500000000}},
            {"geo", DocumentGeoPoint{-12.5, 130.25}},
            {"ref", DocumentReference{reference}},
            {"bytes", DocumentBytes{QByteArray("\x01\x00\xfe", 3)}},
        };
        const auto error = setAndWait(*db, "things", "all", fields);
        QVERIFY2(!error, qPrintable(error ? error->description : QString()));
        const CollectionSnapshot snapshot = getAndWait(*db, "things").value();
        QCOMPARE(snapshot.documents.size(), 1);
        QVERIFY(snapshot.documents.first().fields == fields);
        QVERIFY(snapshot.documents.first().fields.find("wholeDouble")->isDouble());
    }

    void listenersShareAStreamAndLateListenersGetTheSnapshot()
    {
        auto db = makeClient(freshSettings());
        QCOMPARE(setAndWait(*db, "areas", "a1", {{"title", "One"}}), std::nullopt);

        ListenerLog first, second;
        const ListenerRegistration r1 = db->addSnapshotListener("areas", first.callback());
        QTRY_COMPARE_WITH_TIMEOUT(first.snapshots.size(), 1, 30000);
        QCOMPARE(first.lastIDs(), QStringList{"a1"});

        // Joining the running stream: the current snapshot comes from memory, but never
        // inside the call.
        const ListenerRegistration r2 = db->addSnapshotListener("areas", second.callback());
        QVERIFY(r2 != r1);
        QCOMPARE(second.snapshots.size(), 0);
        QTRY_COMPARE(second.snapshots.size(), 1);
        QCOMPARE(second.lastIDs(), QStringList{"a1"});

        QCOMPARE(setAndWait(*db, "areas", "a2", {{"title", "Two"}}), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(first.lastIDs(), (QStringList{"a1", "a2"}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(second.lastIDs(), (QStringList{"a1", "a2"}), 30000);

        // After the first, the listeners hear only what changed.
        QVERIFY(first.snapshots.last().isDelta);

        // Replacing a registration (add, then remove the old) keeps the stream and its
        // state; the new one's first snapshot is whole all the same.
        ListenerLog third;
        const ListenerRegistration r3 = db->addSnapshotListener("areas", third.callback());
        db->removeListener(r1);
        QTRY_COMPARE(third.snapshots.size(), 1);
        QVERIFY(!third.snapshots.first().isDelta);
        QCOMPARE(idsOf(third.snapshots.first()), (QStringList{"a1", "a2"}));

        std::optional<std::optional<DatabaseError>> deleted;
        db->deleteDocument("areas", "a1", [&](std::optional<DatabaseError> error) { deleted = error; });
        QTRY_COMPARE_WITH_TIMEOUT(third.lastIDs(), QStringList{"a2"}, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(second.lastIDs(), QStringList{"a2"}, 30000);
        QCOMPARE(first.lastIDs(), (QStringList{"a1", "a2"})); // removed: hears nothing more
        db->removeListener(r2);
        db->removeListener(r3);
        QVERIFY(first.errors.isEmpty() && second.errors.isEmpty() && third.errors.isEmpty());
    }

    void writeOfASecondClientReachesTheListener()
    {
        const FirestoreSettings settings = freshSettings();
        auto listening = makeClient(settings);
        auto writing = makeClient(settings);
        ListenerLog log;
        listening->addSnapshotListener("pois", log.callback());
        QTRY_COMPARE_WITH_TIMEOUT(log.snapshots.size(), 1, 30000);
        QVERIFY(log.lastIDs().isEmpty());

        QCOMPARE(setAndWait(*writing, "pois", "p1", {{"title", "Ride"}}), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), QStringList{"p1"}, 30000);
        QVERIFY(log.snapshots.last().documents.first().fields == (DocumentFields{{"title", "Ride"}}));
    }

    void destroyingTheClientCancelsEverything()
    {
        auto db = makeClient(freshSettings());
        ListenerLog log;
        for (const char *collection : {"resorts", "locations", "areas", "pois", "iconCategories"})
            db->addSnapshotListener(collection, log.callback());
        bool answered = false;
        db->getDocuments("resorts", [&](auto, auto) { answered = true; });
        db->setDocument("resorts", "x", {{"title", "X"}}, [&](auto) { answered = true; });
        db.reset(); // must return promptly, and nothing is called afterwards
        QTest::qWait(200);
        QVERIFY(!answered);
    }

    // A read of a collection whose stream is live costs no query: it is what the stream
    // holds, a change of another writer that the stream delivered included. This
    // client's own acknowledged writes are in it even before the stream shows them: it
    // waits for the stream until then.
    void readDuringALiveStreamComesFromTheStream()
    {
        const FirestoreSettings settings = freshSettings();
        GatedClient client(settings);
        QVERIFY(client.database);
        FirestoreDatabase &db = *client.database;
        QCOMPARE(setAndWait(db, "pois", "p1", {{"title", "One"}}), std::nullopt);
        QCOMPARE(setAndWait(db, "pois", "p2", {{"title", "Two"}}), std::nullopt);
        ListenerLog log;
        db.addSnapshotListener("pois", log.callback());
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), (QStringList{"p1", "p2"}), 30000);

        QVERIFY(Rest::write(settings.projectID, "pois", "p1", {{"title", "Changed elsewhere"}}));
        QVERIFY(Rest::write(settings.projectID, "pois", "p3", {{"title", "Three"}}));
        QTRY_COMPARE_WITH_TIMEOUT(titleIn(log.current, "p1"), QStringLiteral("Changed elsewhere"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), (QStringList{"p1", "p2", "p3"}), 30000);
        const CollectionSnapshot read = getAndWait(db, "pois").value();
        QVERIFY(!read.isDelta);
        QCOMPARE(idsOf(read), (QStringList{"p1", "p2", "p3"}));
        QVERIFY(read.documents == log.current.documents); // revisions too
        QCOMPARE(client.gate.runQueryCalls(), 0);

        // The stream cannot show the writes while its answers are held back (for less
        // than the time it has to show them).
        client.gate.holdListenAnswers(true);
        QCOMPARE(setAndWait(db, "pois", "p2", {{"title", "Two again"}}), std::nullopt);
        std::optional<std::optional<DatabaseError>> deleted;
        db.deleteDocument("pois", "p3", [&](std::optional<DatabaseError> error) { deleted = error; });
        QTRY_VERIFY_WITH_TIMEOUT(deleted.has_value(), 30000);
        QCOMPARE(*deleted, std::nullopt);
        Read afterOwnWrites;
        afterOwnWrites.start(db, "pois");
        QTest::qWait(200);
        QCOMPARE(afterOwnWrites.answers, 0);
        client.gate.holdListenAnswers(false);
        QTRY_COMPARE_WITH_TIMEOUT(afterOwnWrites.answers, 1, 30000);
        QCOMPARE(idsOf(afterOwnWrites.snapshot.value()), (QStringList{"p1", "p2"}));
        QCOMPARE(titleIn(*afterOwnWrites.snapshot, "p2"), QStringLiteral("Two again"));
        QCOMPARE(titleIn(*afterOwnWrites.snapshot, "p1"), QStringLiteral("Changed elsewhere"));
        QCOMPARE(client.gate.listenCalls(), 1);
        QVERIFY(log.errors.isEmpty());
    }

    // Without a live stream of the collection a read is a query, and sees a change that
    // another writer made just before.
    void readWithoutALiveStreamQueries_data()
    {
        QTest::addColumn<bool>("listenedBefore");
        QTest::newRow("never listened") << false;
        QTest::newRow("listener removed") << true;
    }

    void readWithoutALiveStreamQueries()
    {
        QFETCH(bool, listenedBefore);
        const FirestoreSettings settings = freshSettings();
        GatedClient client(settings);
        QVERIFY(client.database);
        FirestoreDatabase &db = *client.database;
        QCOMPARE(setAndWait(db, "areas", "a1", {{"title", "One"}}), std::nullopt);
        ListenerLog others;
        db.addSnapshotListener("resorts", others.callback()); // a stream of another collection
        if (listenedBefore) {
            ListenerLog log;
            const ListenerRegistration registration = db.addSnapshotListener("areas", log.callback());
            QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), QStringList{"a1"}, 30000);
            db.removeListener(registration);
            QTest::qWait(100); // the unused stream is closed
        }
        QTRY_COMPARE_WITH_TIMEOUT(others.snapshots.size(), 1, 30000);

        QVERIFY(Rest::write(settings.projectID, "areas", "a1", {{"title", "Changed elsewhere"}}));
        const CollectionSnapshot read = getAndWait(db, "areas").value();
        QCOMPARE(titleIn(read, "a1"), QStringLiteral("Changed elsewhere"));
        QCOMPARE(client.gate.queriedCollections(), QStringList{"areas"});
    }

    // A stream that is not consistent (opening, or resuming after a break) answers a read
    // only once it is, and then with what the server holds: never with what the stream
    // held before the break, and without a query of the read's own. Another writer
    // changes the document before the stream opens, or while the broken stream's
    // answers are held back.
    void readWaitsForTheStreamToBeConsistent_data()
    {
        QTest::addColumn<bool>("resuming");
        QTest::newRow("opening") << false;
        QTest::newRow("resuming") << true;
    }

    void readWaitsForTheStreamToBeConsistent()
    {
        QFETCH(bool, resuming);
        const FirestoreSettings settings = freshSettings();
        GatedClient client(settings);
        QVERIFY(client.database);
        FirestoreDatabase &db = *client.database;
        QCOMPARE(setAndWait(db, "pois", "p1", {{"title", "One"}}), std::nullopt);
        ListenerLog log;
        if (resuming) {
            db.addSnapshotListener("pois", log.callback());
            QTRY_COMPARE_WITH_TIMEOUT(log.lastIDs(), QStringList{"p1"}, 30000);
            client.gate.holdListenAnswers(true);
            QVERIFY(Rest::write(settings.projectID, "pois", "p1", {{"title", "Changed elsewhere"}}));
            client.gate.dropListenStreams();
            QTRY_COMPARE_WITH_TIMEOUT(client.gate.listenCalls(), 2, 30000);
            QCOMPARE(titleIn(log.current, "p1"), QStringLiteral("One"));
        } else {
            client.gate.holdListenAnswers(true);
            QVERIFY(Rest::write(settings.projectID, "pois", "p1", {{"title", "Changed elsewhere"}}));
            db.addSnapshotListener("pois", log.callback());
        }

        Read read;
        read.start(db, "pois");
        QTest::qWait(500);
        QCOMPARE(read.answers, 0);
        client.gate.holdListenAnswers(false);
        QTRY_COMPARE_WITH_TIMEOUT(read.answers, 1, 30000);
        QVERIFY2(!read.error, qPrintable(read.error.value_or(DatabaseError{}).fullText()));
        QCOMPARE(idsOf(read.snapshot.value()), QStringList{"p1"});
        QCOMPARE(titleIn(*read.snapshot, "p1"), QStringLiteral("Changed elsewhere"));
        QCOMPARE(client.gate.runQueryCalls(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(titleIn(log.current, "p1"), QStringLiteral("Changed elsewhere"), 30000);
        QCOMPARE(read.answers, 1);
    }

    // A read waiting for a stream that never becomes consistent fails once its retry
    // window has passed, as a query does, and is answered once.
    void readWaitingForAStreamEndsWithItsWindow()
    {
        GatedClient client(freshSettings(), 2s);
        QVERIFY(client.database);
        client.gate.holdListenAnswers(true);
        ListenerLog log;
        client.database->addSnapshotListener("pois", log.callback());
        QElapsedTimer clock;
        clock.start();
        Read read;
        read.start(*client.database, "pois");
        QTRY_COMPARE_WITH_TIMEOUT(read.answers, 1, 15000);
        QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!read.snapshot);
        QVERIFY(read.error);
        QTest::qWait(300);
        QCOMPARE(read.answers, 1);
        client.gate.holdListenAnswers(false);
    }

    // An update whose document another writer changes between its read and its commit
    // reads and decides again on what that writer left: nothing of theirs is lost, and
    // a document that keeps changing is never overwritten.
    void updateDecidesAgainWhenTheDocumentChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<int>("otherWrites"); // by the decisions' first calls
        QTest::newRow("changed once") << true << 1;
        QTest::newRow("changed every time") << true << 99;
        QTest::newRow("deleted meanwhile") << true << -1;
        QTest::newRow("created meanwhile") << false << 1;
    }
    void updateDecidesAgainWhenTheDocumentChangedMeanwhile()
    {
        QFETCH(bool, storedBefore);
        QFETCH(int, otherWrites);
        const FirestoreSettings settings = freshSettings();
        auto db = makeClient(settings);
        const QString pois = QStringLiteral("pois");
        if (storedBefore)
            QCOMPARE(setAndWait(*db, pois, "p", {{"title", "A"}, {"opening", 1971}}), std::nullopt);

        // Mine changes the title of what it is given; theirs moves the opening on each time.
        QList<std::optional<Document>> seen;
        std::optional<WriteOutcome> outcome;
        db->updateDocument(
            pois, QStringLiteral("p"),
            [&](const std::optional<Document> &stored) {
                seen.append(stored);
                if (otherWrites < 0 && seen.size() == 1) {
                    [&] { QVERIFY(Rest::remove(settings.projectID, pois, QStringLiteral("p"))); }();
                } else if (seen.size() <= otherWrites) {
                    [&] {
                        QVERIFY(Rest::write(settings.projectID, pois, QStringLiteral("p"),
                                            {{"title", "A"}, {"opening", 1999 + seen.size()}}));
                    }();
                }
                if (!stored)
                    return seen.size() == 1 ? UpdateDecision::write({{"title", "Mine"}})
                                            : UpdateDecision::refuse(DatabaseError{QStringLiteral("gone")});
                DocumentFields fields = stored->fields;
                fields.insert(QStringLiteral("title"), QStringLiteral("Mine"));
                return UpdateDecision::write(fields);
            },
            [&](const WriteOutcome &answer) { outcome = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(outcome, 60000);
        const std::optional<Document> stored = Rest::document(settings.projectID, pois, QStringLiteral("p"));

        if (otherWrites == 1) {
            // Decided again on their document, which was written over only in my field.
            QCOMPARE(seen.size(), 2);
            QVERIFY(seen.at(1));
            QCOMPARE(*seen.at(1)->fields.find(QStringLiteral("opening")), DocumentValue(2000));
            QVERIFY2(!outcome->error, qPrintable(outcome->error.value_or(DatabaseError{}).fullText()));
            QVERIFY(stored);
            QCOMPARE(stored->fields, (DocumentFields{{"opening", 2000}, {"title", "Mine"}}));
            QCOMPARE(outcome->revision, stored->revision);
        } else if (otherWrites < 0) {
            // A document deleted meanwhile is not written again unless the decision says so.
            QCOMPARE(seen.size(), 2);
            QVERIFY(!seen.at(1));
            QVERIFY(outcome->refused);
            QVERIFY(!stored);
        } else {
            // Given up after a few rounds; their last write stays.
            QVERIFY(seen.size() >= 3 && seen.size() <= 10);
            QVERIFY(outcome->error);
            QVERIFY2(outcome->error->description.contains(QStringLiteral("kept changing")),
                     qPrintable(outcome->error->description));
            QVERIFY(stored);
            QCOMPARE(*stored->fields.find(QStringLiteral("title")), DocumentValue("A"));
            QCOMPARE(*stored->fields.find(QStringLiteral("opening")), DocumentValue(1999 + seen.size()));
        }
    }

    // An update whose commit landed but whose answer was lost is sent again on a new
    // connection, where it fails its precondition (the document is no longer as it was
    // read): finding the document as it wrote it, it counts as done, and a new record
    // is not taken for one created by someone else.
    void updateWhoseAnswerWasLostCountsAsDone_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("a change") << true;
        QTest::newRow("a new record") << false;
    }
    void updateWhoseAnswerWasLostCountsAsDone()
    {
        QFETCH(bool, storedBefore);
        TcpRelay relay(firestoreHost());
        QVERIFY(relay.open());
        const FirestoreSettings settings = freshSettings();
        FirestoreSettings viaRelay = settings;
        viaRelay.emulatorHost = relay.host();
        FirestoreDatabase client(viaRelay, nullptr);
        const QString pois = QStringLiteral("pois");
        if (storedBefore)
            QCOMPARE(setAndWait(client, pois, "p", {{"title", "A"}, {"opening", 1971}}), std::nullopt);

        int decisions = 0;
        std::optional<WriteOutcome> outcome;
        client.updateDocument(
            pois, QStringLiteral("p"),
            [&](const std::optional<Document> &stored) {
                ++decisions;
                relay.holdAnswersOnOpenConnections(); // the commit gets through, its answer does not
                if (stored && storedBefore) {
                    DocumentFields fields = stored->fields;
                    fields.insert(QStringLiteral("title"), QStringLiteral("Mine"));
                    return UpdateDecision::write(fields);
                }
                if (stored)
                    return UpdateDecision::refuse(DatabaseError{QStringLiteral("taken")});
                return UpdateDecision::write({{"title", "Mine"}});
            },
            [&](const WriteOutcome &answer) { outcome = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(outcome, 60000);
        QVERIFY2(!outcome->error, qPrintable(outcome->error.value_or(DatabaseError{}).fullText()));
        QCOMPARE(decisions, 1);
        QCOMPARE(client.connectionsReplaced(), 1);
        const std::optional<Document> stored = Rest::document(settings.projectID, pois, QStringLiteral("p"));
        QVERIFY(stored);
        QCOMPARE(*stored->fields.find(QStringLiteral("title")), DocumentValue("Mine"));
        QCOMPARE(outcome->revision, stored->revision);
    }

    // An update that writes a document the service would refuse or keep other than as
    // written, or a plain set of one, fails before anything is sent.
    void writesBeyondTheLimitsAreRefused_data()
    {
        QTest::addColumn<DocumentFields>("fields");
        QTest::addColumn<QString>("refusal");
        const QString notFinite = QStringLiteral("not finite");
        QTest::newRow("NaN") << DocumentFields{{"latitude", std::nan("")}} << notFinite;
        QTest::newRow("infinity in an array")
            << DocumentFields{{"list", DocumentValue::Array{1.0, -std::numeric_limits<double>::infinity()}}}
            << QStringLiteral("\u201Clist[1]\u201D");
        QTest::newRow("NaN in a geo point") << DocumentFields{{"at", DocumentGeoPoint{std::nan(""), 1}}} << notFinite;
        QTest::newRow("over 1 MiB") << DocumentFields{{"title", QString(1'100'000, u'x')}}
                                    << QStringLiteral("at most 1048576 bytes");
    }
    void writesBeyondTheLimitsAreRefused()
    {
        QFETCH(DocumentFields, fields);
        QFETCH(QString, refusal);
        const FirestoreSettings settings = freshSettings();
        auto db = makeClient(settings);
        const QString pois = QStringLiteral("pois");
        QCOMPARE(setAndWait(*db, pois, "p", {{"title", "Stored"}}), std::nullopt);

        const std::optional<DatabaseError> set = setAndWait(*db, pois, "q", fields);
        QVERIFY(set);
        QVERIFY2(set->description.contains(refusal), qPrintable(set->description));
        std::optional<WriteOutcome> updated;
        db->updateDocument(
            pois, QStringLiteral("p"), [&](const auto &) { return UpdateDecision::write(fields); },
            [&](const WriteOutcome &answer) { updated = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(updated, 60000);
        QVERIFY(updated->error);
        QVERIFY2(updated->error->description.contains(refusal), qPrintable(updated->error->description));
        QVERIFY(!Rest::document(settings.projectID, pois, QStringLiteral("q")));
        QCOMPARE(Rest::document(settings.projectID, pois, QStringLiteral("p"))->fields,
                 (DocumentFields{{"title", "Stored"}}));
    }

    // A guarded delete is refused while another document refers to the deleted one by
    // a guard (a field, or a field of the maps in an array), and names every one.
    void guardedDeleteKeepsReferredDocuments_data()
    {
        QTest::addColumn<QList<Document>>("others"); // identifiers "collection/id"
        QTest::addColumn<QStringList>("referrers");
        auto place = [](const QString &area) { return DocumentValue(DocumentFields{{"area", area}}); };
        QTest::newRow("nothing refers")
            << QList<Document>{{"areas/a", {{"groupID", "y"}}}, {"pois/p", {{"locations", DocumentValue::Array{place("y")}}}}}
            << QStringList{};
        QTest::newRow("a place among others")
            << QList<Document>{{"pois/p", {{"locations", DocumentValue::Array{place("y"), place("x")}}}},
                               {"pois/q", {{"locations", DocumentValue::Array{"x", place("z")}}}}}
            << QStringList{"pois/p"};
        QTest::newRow("every referrer named")
            << QList<Document>{{"areas/a", {{"groupID", "x"}}},
                               {"areas/b", {{"groupID", "x"}}},
                               {"pois/p", {{"locations", DocumentValue::Array{place("x")}}}}}
            << QStringList{"areas/a", "areas/b", "pois/p"};
        QTest::newRow("itself") << QList<Document>{{"areas/x", {{"groupID", "x"}}}} << QStringList{};
        QTest::newRow("not as a string") << QList<Document>{{"areas/a", {{"groupID", DocumentValue::Array{"x"}}}}}
                                         << QStringList{};
    }
    void guardedDeleteKeepsReferredDocuments()
    {
        QFETCH(QList<Document>, others);
        QFETCH(QStringList, referrers);
        const FirestoreSettings settings = freshSettings();
        auto db = makeClient(settings);
        const QString areas = QStringLiteral("areas");
        QCOMPARE(setAndWait(*db, areas, "x", {{"title", "Target"}}), std::nullopt);
        for (const Document &other : std::as_const(others)) {
            const QStringList name = other.id.split(u'/');
            if (name.at(1) != u"x")
                QCOMPARE(setAndWait(*db, name.at(0), name.at(1), other.fields), std::nullopt);
        }
        const QList<ReferenceGuard> guards = {{areas, QStringLiteral("groupID"), {}},
                                              {QStringLiteral("pois"), QStringLiteral("locations"), QStringLiteral("area")}};
        std::optional<WriteOutcome> outcome;
        db->deleteUnreferencedDocument(areas, QStringLiteral("x"), guards,
                                       [&](const WriteOutcome &answer) { outcome = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(outcome, 60000);
        QStringList named;
        for (const DocumentKey &key : std::as_const(outcome->referrers))
            named.append(key.collection + u'/' + key.id);
        named.sort();
        QCOMPARE(named, referrers);
        QCOMPARE(outcome->refused, !referrers.isEmpty());
        if (referrers.isEmpty())
            QVERIFY2(!outcome->error, qPrintable(outcome->error.value_or(DatabaseError{}).fullText()));
        else
            QVERIFY(outcome->error && outcome->error->description.contains(QStringLiteral("\u201Careas/x\u201D")));
        QCOMPARE(Rest::document(settings.projectID, areas, QStringLiteral("x")).has_value(), !referrers.isEmpty());
    }

    // The store end to end, the same on both backends: load chain, listeners and
    // cascade, save and delete round trips, a second client's write.
    void storeLoadsListensSavesAndDeletes_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("embedded") << QStringLiteral("embedded");
        QTest::newRow("firestore") << QStringLiteral("firestore");
    }

    void storeLoadsListensSavesAndDeletes()
    {
        QFETCH(QString, backend);
        QTemporaryDir directory;
        const FirestoreSettings settings = freshSettings();
        std::function<DocumentDatabase *()> makeBackendClient;
        if (backend == u"firestore") {
            ZEFA_REQUIRE_EMULATOR(firestoreHost(), missingFirestoreMessage());
            makeBackendClient = [&] { return new FirestoreDatabase(settings, nullptr); };
        } else {
            const QString path = directory.filePath(QStringLiteral("store.sqlite"));
            makeBackendClient = [path] { return new SqliteDatabase(path); };
        }

        std::unique_ptr<DocumentDatabase> seeder(makeBackendClient());
        const ParkData data = makeParkData(2, 2, 2, 12);
        QVERIFY(writeParkData(*seeder, data));

        QStringList printed;
        ConsoleOutput::setSink([&](const QString &line) { printed << line; });
        auto guard = qScopeGuard([] { ConsoleOutput::setSink({}); });

        FirestoreManager store(makeBackendClient());
        QTRY_COMPARE_WITH_TIMEOUT(store.pois().size(), 12, 60000);
        QCOMPARE(store.resorts().size(), 2);
        QCOMPARE(store.locations().size(), 4);
        QCOMPARE(store.areas().size(), 8);
        QCOMPARE(store.iconCategories().size(), 0); // listener only
        // Every reference resolved against the loaded parents.
        for (const POI &poi : store.pois()) {
            QCOMPARE(poi.locations.size(), 1);
            QVERIFY(store.hasArea(poi.locations.first().area->id));
            QCOMPARE(poi.resort->title.left(7), QStringLiteral("Resort "));
        }

        bool added = false;
        store.addListeners(true, [&] { added = true; });
        QTRY_VERIFY(added);
        QTRY_COMPARE_WITH_TIMEOUT(store.iconCategories().size(), 1, 30000);

        // Cascade: a resort snapshot re-registers the locations listener, and on down.
        const auto locationRegistration = store.locationListener();
        const auto poiRegistration = store.poiListener();
        Resort renamed = store.resorts().first();
        renamed.title = QStringLiteral("Renamed Resort");
        std::optional<std::optional<DatabaseError>> saved;
        store.saveResort(renamed, [&](std::optional<DatabaseError> error) { saved = error; });
        QTRY_VERIFY_WITH_TIMEOUT(saved.has_value(), 30000);
        QCOMPARE(*saved, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(store.findResort(renamed.id).value().title == renamed.title, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(store.poiListener() != poiRegistration, 30000);
        QVERIFY(store.locationListener() != locationRegistration);
        // Dependents were read again against the new parent.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(store.pois().begin(), store.pois().end(),
                        [&](const POI &poi) { return poi.resort->title == renamed.title; }),
            30000);

        // Save a new point of interest, then delete it.
        POI poi = store.pois().first();
        poi.id = QStringLiteral("new-poi");
        poi.title = QStringLiteral("Brand New Ride");
        saved.reset();
        store.savePOI(poi, [&](std::optional<DatabaseError> error) { saved = error; });
        QTRY_COMPARE_WITH_TIMEOUT(store.pois().size(), 13, 30000);
        QVERIFY(store.hasPOI("new-poi"));
        QCOMPARE(*saved, std::nullopt);
        std::optional<std::optional<DatabaseError>> deleted;
        store.deletePOI(poi, [&](std::optional<DatabaseError> error) { deleted = error; });
        QTRY_COMPARE_WITH_TIMEOUT(store.pois().size(), 12, 30000);
        QTRY_VERIFY(deleted.has_value());
        QCOMPARE(*deleted, std::nullopt);
        QVERIFY(!store.hasPOI("new-poi"));

        // A change written by another client arrives through the listeners.
        IconCategory shops = IconCategory::makeNew();
        shops.id = QStringLiteral("shops");
        shops.title = QStringLiteral("Shops");
        QVERIFY(writeAll(*seeder, RecordDocuments::iconCategoriesCollection(),
                         {Document{shops.id, RecordDocuments::writeIconCategoryDocument(shops)}}));
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(store.iconCategories()), (QStringList{"rides", "shops"}), 30000);
        QVERIFY2(printed.isEmpty(), qPrintable(printed.join('\n')));
    }

    // The store started as the application starts it (the load chain, and the listeners
    // added at once) reads each collection whose stream is open by then from the
    // stream: the points of interest reach it from the server once, not twice.
    void storeStartReadsThePointsOfInterestOnce()
    {
        ZEFA_REQUIRE_EMULATOR(firestoreHost(), missingFirestoreMessage());
        const FirestoreSettings settings = freshSettings();
        {
            FirestoreDatabase seeder(settings, nullptr);
            QVERIFY(writeParkData(seeder, makeParkData(2, 2, 2, 12)));
        }
        GatedClient client(settings);
        QVERIFY(client.database);
        FirestoreDatabase *database = client.database.release();
        FirestoreManager store(database);
        bool added = false;
        QMetaObject::invokeMethod(&store, [&] { store.addListeners(true, [&] { added = true; }); },
                                  Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(added, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(store.pois().size(), 12, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(store.iconCategories().size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!store.hasWaitingWork(), 30000);
        QTest::qWait(500);
        QVERIFY2(!client.gate.queriedCollections().contains(RecordDocuments::poisCollection()),
                 qPrintable(client.gate.queriedCollections().join(u", ")));
        QCOMPARE(client.gate.listenCalls(), 5);
        for (const POI &poi : store.pois())
            QVERIFY(store.hasArea(poi.locations.first().area->id));
    }
};

QTEST_GUILESS_MAIN(TestFirestoreEmulator)
#include "tst_firestoreemulator.moc"
