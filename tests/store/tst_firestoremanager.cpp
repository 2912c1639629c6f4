/*
 * Tests how a store keeps its arrays of resorts, locations, areas, points of interest and icon
 * categories in step with a document database. A typical test fills an in-memory database or an
 * SQLite file, builds a store on it, sets off its load chain, its listeners or a snapshot handler,
 * then compares the arrays with the requests, log lines and notifications that came of it.
 * Deliveries arrive through the event loop, so a test has to wait before it compares. Spies,
 * captures and cleared request lists are set up after the preparation has settled where a test
 * looks at one change alone. The last tests cover identifier checks, look-ups and the command
 * channel.
 */
#include "StoreTestSupport.h"

#include "support/RawDocumentText.h"

#include "model/ImageAsset.h"
#include "platform/DocumentJson.h"
#include "platform/SqliteDatabase.h"
#include "store/CommandManager.h"
#include "store/FirestoreManager.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>


using namespace StoreTest;

namespace {

// These names serve both as database collections and as parts of the expected request lines, such
// as "get resorts" or "listen pois".
const QString kResorts = QStringLiteral("resorts");
const QString kLocations = QStringLiteral("locations");
const QString kAreas = QStringLiteral("areas");
const QString kPOIs = QStringLiteral("pois");
const QString kIconCategories = QStringLiteral("iconCategories");

// Requests without the registration numbers, which differ from run to run.
QStringList requestVerbs(const InMemoryDatabase &database)
{
    // Works on a copy, so the database's own record of requests keeps its numbers. The pattern is
    // anchored at both ends: "remove 12" becomes "remove", while a line such as "listen areas"
    // stays as it is.
    QStringList requests = database.requests();
    requests.replaceInStrings(QRegularExpression(QStringLiteral("^remove \\d+$")), QStringLiteral("remove"));
    return requests;
}

// Takes the merged event list of a capture rather than its logged list, so the level is already
// gone and an expectation can name the bare message.
QStringList onlyLogs(const QStringList &events)
{
    QStringList logs;
    for (const QString &event : events) {
        // The prefix "log: " is five characters long, so "log: Loaded areas" gives "Loaded areas".
        // Entries starting with "print: " or "post: " are dropped.
        if (event.startsWith(u"log: "))
            logs.append(event.mid(5));
    }
    return logs;
}

// Feeds the database's current content straight to the handlers, in load order.
void loadDirectly(FirestoreManager &store, const InMemoryDatabase &database)
{
    // Parents go first because a record holds its parents' records: a location its resort, an area
    // its location, a place of a point of interest its area. A handler called too early would find
    // no parent to put in. The calls need neither a listener nor the event loop, so the arrays can
    // be checked right afterwards.
    store.handleResortsSnapshot({database.documents(kResorts)});
    store.handleLocationsSnapshot({database.documents(kLocations)});
    store.handleAreasSnapshot({database.documents(kAreas)});
    store.handlePOIsSnapshot({database.documents(kPOIs)});
    store.handleIconCategoriesSnapshot({database.documents(kIconCategories)});
}

// An area of a group-repair case, written "id:type:groupID"; "-" is no group.
Area areaFromText(const QString &text)
{
    // "A:area:g1" gives the identifier "A", the type "area" and the group "g1". The text must have
    // three parts and a type word that AreaType knows, because the result of fromString is
    // dereferenced without a check.
    const QStringList parts = text.split(u':');
    const AreaType type = *AreaType::fromString(parts.at(1));
    const QString groupID = parts.at(2) == u"-" ? Area::noAreaGroupAssigned() : parts.at(2);
    // One home location is shared by the areas of all cases, since the cases differ only in
    // identifier, type and group.
    static const Location home = location(QStringLiteral("l1"), resort(QStringLiteral("r1")));
    return area(parts.at(0), home, type, groupID);
}

// Waits until the store has nothing left to read and nothing more has happened for
// a while: a large delivery is read on a worker thread, and the deliveries it sets
// off arrive only after it is taken in.
void settleStore(FirestoreManager &store, const Capture &capture)
{
    // No list has a size of -1, so the first comparison fails and at least one full wait takes
    // place, even if nothing has happened yet.
    qsizetype seen = -1;
    while (seen != capture.events.size() || store.hasWaitingWork()) {
        // The size is noted before the wait. An event arriving during the wait makes the sizes
        // differ and brings another round, so the loop ends only after a round that added no event
        // and left no work waiting. The capture must therefore be alive while the store works.
        seen = capture.events.size();
        settle();
        QTest::qWait(150);
    }
}


// A change of the array as text, "whole" or "changed:p2 added:p7 removed:p3".
QString describe(const ArrayChange &change)
{
    // A whole change is told by its flag alone; the lists of identifiers are not looked at then.
    if (change.whole)
        return QStringLiteral("whole");
    QStringList parts;
    // The words come in this fixed order, whatever happened first. A change of p1 and p6 with p8
    // added and p2 removed reads "changed:p1,p6 added:p8 removed:p2".
    for (const auto &[word, ids] : {std::pair{QStringLiteral("changed:"), change.changed},
                                    std::pair{QStringLiteral("added:"), change.added},
                                    std::pair{QStringLiteral("removed:"), change.removed}}) {
        // Empty lists leave no word behind, so a change without any identifiers gives an empty
        // string.
        if (!ids.isEmpty())
            parts.append(word + ids.join(u','));
    }
    return parts.join(u' ');
}

// SQL that writes a whole document past the client, as the sqlite3 shell would.
QByteArray rawWrite(const QString &collection, const QString &id, const DocumentFields &fields)
{
    // The fields are encoded as the database client encodes them, so the stored text is readable
    // to a store even though the row is written by plain SQL.
    QByteArray text = DocumentJson::encode(fields);
    // A single quote ends an SQL text literal, so it is doubled: "it's" becomes "it''s". The
    // collection and the identifier are put in as they are and must not contain a quote.
    text.replace('\'', "''");
    // An existing row has its fields replaced as a whole, unlike a save through the store, which
    // keeps stored fields that the record does not have.
    return "INSERT INTO documents (collection, id, fields) VALUES ('" + collection.toUtf8() + "', '" + id.toUtf8()
        + "', '" + text + "') ON CONFLICT (collection, id) DO UPDATE SET fields = excluded.fields;";
}

// Every collection read whole from the file by a store of its own.
struct FullReading
{
    // The false keeps the new store from starting a load chain of its own, so the chain below is
    // the only reading it makes. It adds no listeners either and therefore stays at the state of
    // the file at this moment.
    explicit FullReading(const QString &path) : store(new SqliteDatabase(path), false)
    {
        bool done = false;
        // Each fetch is started from the completion of the one before, so that parents are in
        // place when their children are read. The last completion sets the flag; icon categories
        // are not part of the chain. The reading logs and posts like any other, which a capture
        // alive at the time also records.
        store.fetchResorts(false, [&] {
            store.fetchLocations(false, [&] { store.fetchAreas(false, [&] { store.fetchPOIs([&] { done = true; }); }); });
        });
        // The flag is a local captured by reference, so the constructor must not go on before the
        // chain has ended. On a timeout the macro records the failure and returns from the
        // constructor, leaving the store partly read.
        QTRY_VERIFY(done);
    }
    FirestoreManager store;
};

// The records as two readings of the same documents give them alike: a place's
// identifier is made afresh by every reading.
QList<POI> withoutPlaceIDs(QList<POI> pois)
{
    // The list is taken by value, so the caller's records keep their identifiers.
    for (POI &poi : pois) {
        POILocationSet places;
        // Each place is copied, given the null identifier and appended to a new set. Two readings
        // of one document then compare equal if their places agree in everything else.
        for (POILocation place : poi.locations) {
            place.id = QUuid();
            places.append(place);
        }
        poi.locations = places;
    }
    return pois;
}

} // namespace

// QTest runs the private slots as tests; a slot ending in _data fills the table for the test of
// the same name, which then runs once per row. The class has no fields, and each test makes its
// own database and store. What the tests do share is process-wide: the message handler, the
// console sink and the notification center, which a capture hooks into for its lifetime.
class TestFirestoreManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Installed once for the whole run. A capture keeps this handler as the previous one,
        // passes it messages of other categories and puts it back at its end, so the log is quiet
        // again between captures.
        silenceStoreLog();
    }

    // Load chain

    void loadChainReadsCollectionsInOrder()
    {
        // Filling the data set is done before the requests are cleared, so that the list compared
        // below starts with the store's own first request.
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        database->clearRequests();
        Capture capture;

        // Built after the capture, so that the first log line and notification are caught. The
        // constructor with the database alone starts the load chain.
        FirestoreManager store(database);
        QVERIFY(database->requests().isEmpty()); // the chain starts after the constructor returns
        // Points of interest are the last step, so their arrival marks the end of the chain.
        // Settling afterwards gives a surplus request or notification time to show up before the
        // exact comparisons.
        QTRY_COMPARE(store.pois().size(), 1);
        settle();

        QCOMPARE(database->requests(), (QStringList{"get resorts", "get locations", "get areas", "get pois"}));
        // The merged list fixes the order within a step as well as between steps: a collection is
        // logged first and posted second, and the next one begins only after that.
        QCOMPARE(capture.events,
                 (QStringList{"log: Loaded resorts", "post: didLoadResorts", "log: Loaded locations",
                              "post: didLoadLocations", "log: Loaded areas", "post: didLoadAreas", "log: Loaded POIs",
                              "post: didLoadPOIs"}));
        QVERIFY(capture.printed.isEmpty());
        // Each step read its references against the records loaded before it.
        QCOMPARE(store.locations().first().resort, store.resorts().first());
        QCOMPARE(store.areas().first().location, store.locations().first());
        QCOMPARE(store.pois().first().locations.first().area, store.areas().first());
        QVERIFY(store.iconCategories().isEmpty()); // icon categories come only through their listener
        QVERIFY(!store.listenersActive());
    }

    void loadChainStopsAtAFailedStep_data()
    {
        // A row makes the reading of one collection fail. Its request list ends with the failing
        // request, from which the test also works out how many steps succeeded before it.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("resorts") << kResorts << "An error occured when trying to get the resorts: offline"
                                 << QStringList{"get resorts"};
        QTest::newRow("locations") << kLocations << "An error occured when trying to get the locations: offline"
                                   << QStringList{"get resorts", "get locations"};
        QTest::newRow("areas") << kAreas << "An error occured when trying to get the areas: offline"
                               << QStringList{"get resorts", "get locations", "get areas"};
        QTest::newRow("pois") << kPOIs << "An error occured when trying to get the POIs: offline"
                              << QStringList{"get resorts", "get locations", "get areas", "get pois"};
    }
    void loadChainStopsAtAFailedStep()
    {
        QFETCH(QString, failing);
        QFETCH(QString, line);
        QFETCH(QStringList, requests);
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        database->clearRequests();
        // The failure is bound to one collection, so the steps before it succeed and the chain
        // really reaches the failing one.
        database->setFailure(InMemoryDatabase::Operation::GetDocuments, DatabaseError{QStringLiteral("offline")},
                             failing);
        Capture capture;

        FirestoreManager store(database);
        // The printed line is the sign that the chain has failed. It is compared once more after
        // settling, to show that no second line follows.
        QTRY_COMPARE(capture.printed, QStringList{line});
        settle();

        QCOMPARE(database->requests(), requests);
        QCOMPARE(capture.printed, QStringList{line});
        // The failing request is counted in the list, hence the minus one. For areas there are
        // three requests and so two loaded steps: resorts and locations hold one record each,
        // areas hold none, and two notifications were posted.
        const qsizetype loadedSteps = requests.size() - 1;
        QCOMPARE(store.resorts().size(), loadedSteps > 0 ? 1 : 0);
        QCOMPARE(store.locations().size(), loadedSteps > 1 ? 1 : 0);
        QCOMPARE(store.areas().size(), loadedSteps > 2 ? 1 : 0);
        QVERIFY(store.pois().isEmpty());
        QCOMPARE(capture.notifications.size(), loadedSteps);
    }

    // Listeners

    void addListenersTwiceLeavesFiveLiveRegistrations()
    {
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        Capture capture;
        // With false the constructor leaves the load chain out, so whatever arrives here comes
        // through the listeners.
        FirestoreManager store(database, false);
        QSignalSpy active(&store, &FirestoreManager::listenersActiveChanged);

        bool done = false;
        // The completion runs after the answer about the network, which comes through the event
        // loop; right after the call the listeners are therefore not active yet.
        store.addListeners(true, [&] { done = true; });
        QVERIFY(!store.listenersActive()); // still waiting for the network
        QTRY_VERIFY(done);
        QVERIFY(store.listenersActive());
        // The second call is made while the first set of listeners is live. It has to replace that
        // set, not add to it.
        store.addListeners(true);
        settle();

        QCOMPARE(database->liveListenerCount(), 5);
        for (const QString &collection : {kResorts, kLocations, kAreas, kPOIs, kIconCategories})
            QCOMPARE(database->liveListenerCount(collection), 1);
        // Registrations minus removals must agree with the live count. However many listeners were
        // registered on the way, including those replaced by a cascade, the surplus has been
        // removed.
        QCOMPARE(database->registrationCount() - database->removalCount(), 5);
        // The second call does not report the listeners as inactive in between; observers see one
        // change from inactive to active.
        QCOMPARE(active.count(), 1);
        // Both calls go all the way through enabling the network and adding listeners, so either
        // line appears twice.
        QCOMPARE(capture.logged.count(QStringLiteral("info: Enabled network for Firestore")), 2);
        QCOMPARE(capture.logged.count(QStringLiteral("info: Added database listeners")), 2);
        QCOMPARE(store.resorts().size(), 1);
        QCOMPARE(store.pois().size(), 1);
        QCOMPARE(store.iconCategories().size(), 1);
        QVERIFY(capture.printed.isEmpty());
    }

    void failedNetworkEnableStillAddsListeners()
    {
        auto *database = new InMemoryDatabase;
        // The failure concerns the network alone; registering a listener still works on this
        // database, which holds no documents.
        database->setFailure(InMemoryDatabase::Operation::EnableNetwork, DatabaseError{QStringLiteral("no route")});
        Capture capture;
        FirestoreManager store(database, false);
        bool done = false;
        store.addListeners(true, [&] { done = true; });
        QTRY_VERIFY(done);

        // Compares just the first two entries, since deliveries from the new listeners may be
        // logged after them. The error comes before the line about the listeners, so the listeners
        // are added in spite of the failure and not ahead of the answer.
        QCOMPARE(capture.logged.mid(0, 2),
                 (QStringList{"error: An error occured when trying to enable the network for Firestore: no route",
                              "info: Added database listeners"}));
        QCOMPARE(database->liveListenerCount(), 5);
        QVERIFY(capture.printed.isEmpty());
    }

    void parentSnapshotCascadesToDependents_data()
    {
        // The second row sends the resorts again with no change in them. The cascade must be the
        // same, because it depends on the delivery and not on whether a record differs.
        QTest::addColumn<bool>("changeResort");
        QTest::newRow("changed resort") << true;
        QTest::newRow("unchanged resorts") << false;
    }
    void parentSnapshotCascadesToDependents()
    {
        QFETCH(bool, changeResort);
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        FirestoreManager store(database, false);
        store.addListeners(false);
        settle();
        // Cleared after settling, so the requests of the first registration and its own cascades
        // are gone and the list shows just what one resort delivery sets off.
        database->clearRequests();
        Capture capture;

        if (changeResort)
            put(*database, titled(resort(QStringLiteral("r1"), 2000), QStringLiteral("Renamed")));
        else
            database->touchCollection(kResorts);
        settle();

        // Each delivery registers a new listener for the next dependent collection and then
        // removes the one it replaces. Resorts and icon categories are not listened to anew. The
        // numbers of the removals are cut off because they depend on how many registrations went
        // before.
        QCOMPARE(requestVerbs(*database),
                 (QStringList{"listen locations", "remove", "listen areas", "remove", "listen pois", "remove"}));
        QCOMPARE(onlyLogs(capture.events),
                 (QStringList{"Loaded resorts", "Loaded locations", "Loaded areas", "Loaded POIs"}));
        QCOMPARE(database->liveListenerCount(), 5);
        // The dependents were read again against the new parent.
        const QString title = changeResort ? QStringLiteral("Renamed") : QStringLiteral("Resort r1");
        // The title is checked in each place that holds a copy of the resort, from the location
        // down to the location inside a place of the point of interest. A copy left over from
        // before the change would show in one of them.
        QCOMPARE(store.locations().first().resort->title, title);
        QCOMPARE(store.areas().first().resort->title, title);
        QCOMPARE(store.pois().first().resort->title, title);
        QCOMPARE(store.pois().first().locations.first().location->resort->title, title);
    }

    void listenerErrorChangesNothing_data()
    {
        // One row per collection, as a failing parent must not set off the cascade that a delivery
        // from the same collection would.
        QTest::addColumn<QString>("collection");
        for (const QString &collection : {kResorts, kLocations, kAreas, kPOIs, kIconCategories})
            QTest::newRow(qPrintable(collection)) << collection;
    }
    void listenerErrorChangesNothing()
    {
        QFETCH(QString, collection);
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        FirestoreManager store(database, false);
        store.addListeners(false);
        settle();
        // The arrays are copied before the error, so the comparisons below are against the content
        // as loaded, not against the store itself.
        const auto resorts = store.resorts();
        const auto locations = store.locations();
        const auto areas = store.areas();
        const auto pois = store.pois();
        const auto iconCategories = store.iconCategories();
        database->clearRequests();
        Capture capture;
        QSignalSpy poisChanged(&store, &FirestoreManager::poisChanged);

        // Sent to a live listener. The handler must end early: no new listeners, no log line, no
        // notification and no change signal, with the records loaded earlier still in place.
        database->sendListenerError(collection, DatabaseError{QStringLiteral("permission denied")});
        settle();

        QVERIFY(database->requests().isEmpty()); // no cascade
        QVERIFY(capture.events.isEmpty());
        QCOMPARE(poisChanged.count(), 0);
        QCOMPARE(store.resorts(), resorts);
        QCOMPARE(store.locations(), locations);
        QCOMPARE(store.areas(), areas);
        QCOMPARE(store.pois(), pois);
        QCOMPARE(store.iconCategories(), iconCategories);
    }

    void equalSnapshotNotifiesNoObserver()
    {
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        FirestoreManager store(database, false);
        store.addListeners(false);
        settle();
        // The spies are set up after the first deliveries have settled, since those filled the
        // arrays and did emit the signals.
        QSignalSpy resortsChanged(&store, &FirestoreManager::resortsChanged);
        QSignalSpy locationsChanged(&store, &FirestoreManager::locationsChanged);
        QSignalSpy areasChanged(&store, &FirestoreManager::areasChanged);
        QSignalSpy areaGroupsChanged(&store, &FirestoreManager::areaGroupsChanged);
        QSignalSpy iconCategoriesChanged(&store, &FirestoreManager::iconCategoriesChanged);
        Capture capture;

        // The icon categories are touched first and have no dependents, so their notification
        // heads the list below, followed by the cascade that starts at the resorts.
        database->touchCollection(kIconCategories);
        database->touchCollection(kResorts); // cascades through locations and areas
        settle();
        QCOMPARE(resortsChanged.count(), 0);
        QCOMPARE(locationsChanged.count(), 0);
        QCOMPARE(areasChanged.count(), 0);
        QCOMPARE(areaGroupsChanged.count(), 0);
        QCOMPARE(iconCategoriesChanged.count(), 0);
        // Logging and posting still happen.
        QCOMPARE(capture.notifications,
                 (QStringList{"didLoadIconCategories", "didLoadResorts", "didLoadLocations", "didLoadAreas",
                              "didLoadPOIs"}));
        QCOMPARE(onlyLogs(capture.events).size(), 5);

        // A real change after the equal deliveries shows that the spy is connected and that a
        // count of zero above meant silence. The set of icons is compared to make sure the new
        // content was taken in.
        put(*database, iconCategory(QStringLiteral("ic1"), {QStringLiteral("Icon/Star")}, {}));
        settle();
        QCOMPARE(iconCategoriesChanged.count(), 1);
        QCOMPARE(store.iconCategories().first().icons, QSet<QString>{QStringLiteral("Icon/Star")});
    }

    // A delivery reads again only what changed: a record made anew gets fresh place
    // identifiers (and a fresh placeholder resort where its document names none), so
    // those show which records were built again.
    void unchangedDocumentsAreNotReadAgain_data()
    {
        // The rows follow the two separate branches built in the test: r1, l1, a1 with p1, and r2,
        // l2, a2 with p2 and p3. A change of r1 reaches p1 alone, and a change of a2 reaches p2
        // and p3.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rebuilt"); // points of interest read again
        QTest::newRow("nothing") << "nothing" << QStringList{};
        QTest::newRow("one point of interest") << "poi" << QStringList{"p1"};
        QTest::newRow("a resort") << "resort" << QStringList{"p1"};
        QTest::newRow("an area") << "area" << QStringList{"p2", "p3"};
    }
    void unchangedDocumentsAreNotReadAgain()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, rebuilt);
        auto *database = new InMemoryDatabase;
        // Two complete branches are needed so that a change in one can be told from a general new
        // reading, which would also renew the records of the other.
        const Resort r1 = resort(QStringLiteral("r1"));
        const Resort r2 = resort(QStringLiteral("r2"), 2001);
        const Location l1 = location(QStringLiteral("l1"), r1);
        const Location l2 = location(QStringLiteral("l2"), r2);
        const Area a1 = area(QStringLiteral("a1"), l1);
        Area a2 = area(QStringLiteral("a2"), l2);
        for (const Resort &record : {r1, r2})
            put(*database, record);
        for (const Location &record : {l1, l2})
            put(*database, record);
        for (const Area &record : {a1, a2})
            put(*database, record);
        POI p1 = titled(poi(QStringLiteral("p1"), r1, {a1}), QStringLiteral("Ride"));
        put(*database, p1);
        put(*database, titled(poi(QStringLiteral("p2"), r2, {a2}), QStringLiteral("Show")));
        // The document is built from a normal record and its resort is then taken out, so that p3
        // differs from p2 only in lacking that reference, besides its identifier and title.
        DocumentFields orphan = document(titled(poi(QStringLiteral("p3"), r2, {a2}), QStringLiteral("Shop"))).fields;
        orphan.remove(QStringLiteral("resort")); // read with a fresh placeholder resort every time
        database->putDocument(kPOIs, QStringLiteral("p3"), orphan);
        put(*database, iconCategory(QStringLiteral("ic1"), {QStringLiteral("Icon/Park")}, {}));

        FirestoreManager store(database, false);
        store.addListeners(false);
        settle();
        // Gives each point of interest a text made of its resort's identifier and its places'
        // identifiers. The places' identifiers change whenever a record is built anew; for p3 the
        // placeholder resort's identifier does so too. Equal texts before and after therefore mean
        // that the record was kept.
        auto identities = [&store] {
            QHash<QString, QString> byPOI;
            for (const POI &record : store.pois()) {
                QString identity = record.resort->id;
                for (const POILocation &place : record.locations)
                    identity += u' ' + place.id.toString();
                byPOI.insert(record.id, identity);
            }
            return byPOI;
        };
        const QHash<QString, QString> before = identities();
        QCOMPARE(before.size(), 3);
        QSignalSpy poisChanged(&store, &FirestoreManager::poisChanged);
        QSignalSpy locationsChanged(&store, &FirestoreManager::locationsChanged);
        Capture capture;

        if (change == u"poi") {
            p1.title = QStringLiteral("Coaster");
            put(*database, p1);
        } else if (change == u"resort") {
            put(*database, titled(resort(QStringLiteral("r1"), 2000), QStringLiteral("Renamed")));
        } else if (change == u"area") {
            a2.title = QStringLiteral("Renamed");
            put(*database, a2);
        } else {
            // The resorts' delivery leads to a new locations listener, whose delivery comes after
            // the one already on its way for the points of interest. That is why the expected list
            // has points of interest twice: once directly after the resorts and once at the end of
            // the cascade.
            database->touchCollection(kResorts); // the whole cascade, with nothing new
            database->touchCollection(kPOIs);
        }
        settle();

        const QHash<QString, QString> after = identities();
        // Each record is checked in both directions: those in the list must have a new identity,
        // the others must have the old one. In the row without a change the list is empty and all
        // three must be the same.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after.value(it.key()) != it.value(), rebuilt.contains(it.key()));
        // A changed record leads to one signal, and a cascade that brings nothing new leads to
        // none. Locations change only in the resort row, because l1 holds the record of r1.
        QCOMPARE(poisChanged.count(), rebuilt.isEmpty() ? 0 : 1);
        QCOMPARE(locationsChanged.count(), change == u"resort" ? 1 : 0);
        // Every delivery is still logged and posted.
        const QStringList expected = change == u"poi" ? QStringList{"didLoadPOIs"}
            : change == u"area"                        ? QStringList{"didLoadAreas", "didLoadPOIs"}
            : change == u"resort" ? QStringList{"didLoadResorts", "didLoadLocations", "didLoadAreas", "didLoadPOIs"}
                                  : QStringList{"didLoadResorts", "didLoadPOIs", "didLoadLocations", "didLoadAreas",
                                                "didLoadPOIs"};
        QCOMPARE(capture.notifications, expected);
        QCOMPARE(onlyLogs(capture.events).size(), expected.size());
        // What was read again holds the change, and what was kept still equals a fresh read.
        FirestoreManager fresh(new InMemoryDatabase, false);
        // The second store has held nothing before, so it must read every document handed to it.
        // The collections are fed in parent order, as the references are resolved against what it
        // has already taken in.
        for (const QString &collection : {kResorts, kLocations, kAreas, kPOIs}) {
            const CollectionSnapshot snapshot{database->documents(collection)};
            if (collection == kResorts)
                fresh.handleResortsSnapshot(snapshot);
            else if (collection == kLocations)
                fresh.handleLocationsSnapshot(snapshot);
            else if (collection == kAreas)
                fresh.handleAreasSnapshot(snapshot);
            else
                fresh.handlePOIsSnapshot(snapshot);
        }
        QCOMPARE(store.resorts(), fresh.resorts());
        QCOMPARE(store.locations(), fresh.locations());
        QCOMPARE(store.areas(), fresh.areas());
        QCOMPARE(store.pois().size(), fresh.pois().size());
        for (qsizetype i = 0; i < store.pois().size(); ++i) {
            // A copy is adjusted, not the store's own record. What differs by nature at every
            // reading is taken over from the fresh record, and the rest must then be equal.
            POI kept = store.pois().at(i);
            const POI &read = fresh.pois().at(i);
            QCOMPARE(kept.id, read.id);
            if (kept.id == u"p3")
                kept.resort = read.resort; // the placeholder is new at every reading
            QCOMPARE(kept.locations.size(), read.locations.size());
            POILocationSet places;
            for (qsizetype k = 0; k < kept.locations.size(); ++k) {
                POILocation place = kept.locations.at(k);
                place.id = read.locations.at(k).id; // and so is every place's identifier
                places.append(place);
            }
            kept.locations = places;
            QCOMPARE(kept, read);
        }
    }

    // A whole delivery may leave out the fields of documents whose records the store
    // holds. One it does not hold (any more) at that revision is never made a record of
    // nothing: the store keeps what it has and has the collection delivered again.
    void documentLeftOutButNotHeldIsDeliveredAgain_data()
    {
        // The two rows are the two ways in which the store can fail to have a matching record: it
        // holds no record for the identifier, or it holds one read at a different revision.
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<qint64>("revision"); // of the document left out
        QTest::newRow("nothing held yet") << false << qint64(1);
        QTest::newRow("held at another revision") << true << qint64(1000);
    }
    void documentLeftOutButNotHeldIsDeliveredAgain()
    {
        QFETCH(bool, loadedBefore);
        QFETCH(qint64, revision);
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        FirestoreManager store(database, false);
        loadDirectly(store, *database);
        const QList<POI> before = store.pois();
        QCOMPARE(before.size(), 1);
        // An empty snapshot takes the point of interest out again. The other collections stay
        // loaded, so the later delivery finds its parents.
        if (!loadedBefore) {
            store.handlePOIsSnapshot(CollectionSnapshot());
            QVERIFY(store.pois().isEmpty());
        }
        const QList<POI> held = store.pois();
        database->clearRequests();

        // The document has an identifier and a revision but no fields, and the flag at the same
        // position in the second list says that they were left out. Without the flag, empty fields
        // would mean a document that really is empty.
        CollectionSnapshot leftOut({Document{before.first().id, {}, DocumentRevision::counter(revision)}});
        leftOut.fieldsLeftOut = {true};
        store.handlePOIsSnapshot(leftOut);
        // Checked right after the call, before the event loop runs: the array is as it was, and
        // the request for a new listener has been made. No removal follows it, since this store
        // had no listener for the collection.
        QCOMPARE(store.pois(), held);
        QCOMPARE(database->requests(), QStringList{QStringLiteral("listen pois")});
        // The new listener delivers the document with its fields, which gives the record back in
        // both rows.
        QTRY_COMPARE(store.pois().size(), 1);
        QCOMPARE(store.pois().first().title, before.first().title);
        QCOMPARE(store.pois().first().locations.size(), before.first().locations.size());
    }

    // On the embedded database a repeated delivery of unchanged content decodes no
    // stored document and builds no record again; a save decodes only its document.
    void repeatedDeliveryDecodesNothingAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        const Resort r1 = resort(QStringLiteral("r1"));
        const Location l1 = location(QStringLiteral("l1"), r1);
        const Area a1 = area(QStringLiteral("a1"), l1);
        POI p1 = titled(poi(QStringLiteral("p1"), r1, {a1}), QStringLiteral("Ride"));
        const POI p2 = titled(poi(QStringLiteral("p2"), r1, {a1}), QStringLiteral("Show"));
        {
            // The block closes this connection before the store opens the file. A write returns an
            // optional error, so the negation means that it succeeded.
            SqliteDatabase seed(path);
            QVERIFY(!seed.writeDocuments(kResorts, {document(r1)}));
            QVERIFY(!seed.writeDocuments(kLocations, {document(l1)}));
            QVERIFY(!seed.writeDocuments(kAreas, {document(a1)}));
            QVERIFY(!seed.writeDocuments(kPOIs, {document(p1),
                                                 document(p2)}));
            QVERIFY(!seed.writeDocuments(kIconCategories, {document(iconCategory(QStringLiteral("ic1"), {}, {}))}));
        }
        auto *database = new SqliteDatabase(path);
        FirestoreManager store(database);
        QTRY_COMPARE(store.pois().size(), 2);
        bool added = false;
        store.addListeners(true, [&] { added = true; });
        QTRY_VERIFY(added);
        QTRY_COMPARE(store.iconCategories().size(), 1);
        settle();
        // One resort, one location, one area, two points of interest and one icon category make
        // six. The load chain and the listeners both delivered the first five, and yet none of
        // them was decoded twice.
        QCOMPARE(database->decodedDocumentCount(), 6u); // each stored document once
        // Relies on each point of interest having one place. The list follows the array's order by
        // title, so "Ride" comes first and "Show" last.
        auto placeIDs = [&store] {
            QStringList ids;
            for (const POI &record : store.pois())
                ids.append(record.locations.first().id.toString());
            return ids;
        };
        const QStringList places = placeIDs();
        QSignalSpy poisChanged(&store, &FirestoreManager::poisChanged);
        Capture capture;

        // The flag is reset before it is used again; otherwise the wait below would end at once on
        // the value of the first call.
        added = false;
        store.addListeners(true, [&] { added = true; }); // every listener delivers anew
        QTRY_VERIFY(added);
        settle();
        QCOMPARE(database->decodedDocumentCount(), 6u);
        QCOMPARE(placeIDs(), places);
        QCOMPARE(poisChanged.count(), 0);
        // Every delivery is still logged and posted.
        for (const char *name :
             {"didLoadResorts", "didLoadLocations", "didLoadAreas", "didLoadPOIs", "didLoadIconCategories"})
            QVERIFY2(capture.notifications.contains(QString::fromLatin1(name)), name);
        // The number of deliveries is not fixed here, as cascades may repeat a collection. What
        // must hold is that there are as many load lines as notifications.
        QStringList loadLines = capture.logged.filter(QStringLiteral("info: Loaded "));
        QCOMPARE(loadLines.size(), capture.notifications.size());
        // The capture was made after the first set of listeners, so it has seen the line of the
        // second call only.
        QCOMPARE(capture.logged.count(QStringLiteral("info: Added database listeners")), 1);

        p1.title = QStringLiteral("Coaster");
        bool saved = false;
        store.savePOI(p1, [&](auto) { saved = true; });
        QTRY_VERIFY(saved);
        // "Coaster" still sorts before "Show", so the changed record remains the first one, and
        // the positions used in the checks below mean the same records as before.
        QTRY_COMPARE(store.pois().first().title, p1.title);
        // Six documents from before and the saved one make seven. The place of the saved record
        // has a new identifier because that record was built again.
        QCOMPARE(database->decodedDocumentCount(), 7u);
        QCOMPARE(placeIDs().last(), places.last()); // "Show" was kept
        QVERIFY(placeIDs().first() != places.first());
    }

    // A start-up as the application makes it, with the load chain and the listeners
    // running together (the listeners deliver each collection in their own order):
    // each point of interest is read from its document once, and no record is rebound
    // to parents read meanwhile. A parent changed afterwards still rebinds the records
    // that hold it, and only those.
    void startReadsEachPointOfInterestOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        const Resort r1 = resort(QStringLiteral("r1"));
        Location l1 = location(QStringLiteral("l1"), r1);
        const Location l2 = location(QStringLiteral("l2"), r1);
        const Area a1 = area(QStringLiteral("a1"), l1);
        const Area a2 = area(QStringLiteral("a2"), l2);
        QList<Document> pois;
        // Every third record stands in a1, the others in a2. With twelve records that gives p3,
        // p6, p9 and p12 in a1, the four that the renamed location must reach later.
        for (int i = 1; i <= 12; ++i) {
            const POI record =
                titled(poi(QStringLiteral("p%1").arg(i), r1, {i % 3 == 0 ? a1 : a2}), QStringLiteral("Ride %1").arg(i));
            pois.append({record.id, RecordDocuments::writePOIDocument(record)});
        }
        {
            SqliteDatabase seed(path);
            QVERIFY(!seed.writeDocuments(kResorts, {{r1.id, RecordDocuments::writeResortDocument(r1)}}));
            QVERIFY(!seed.writeDocuments(kLocations, {{l1.id, RecordDocuments::writeLocationDocument(l1)},
                                                      {l2.id, RecordDocuments::writeLocationDocument(l2)}}));
            QVERIFY(!seed.writeDocuments(kAreas, {{a1.id, RecordDocuments::writeAreaDocument(a1)},
                                                  {a2.id, RecordDocuments::writeAreaDocument(a2)}}));
            QVERIFY(!seed.writeDocuments(kPOIs, pois));
            QVERIFY(!seed.writeDocuments(kIconCategories,
                                         {{QStringLiteral("ic1"), RecordDocuments::writeIconCategoryDocument(
                                                                      iconCategory(QStringLiteral("ic1"), {}, {}))}}));
        }
        auto *database = new SqliteDatabase(path);
        // The file is looked at in short intervals, so that a change written past this connection
        // is noticed soon enough for the waits below.
        database->setPollInterval(20);
        FirestoreManager store(database);
        bool added = false;
        // The call is queued and not made directly. It runs from the event loop, where the load
        // chain has its turns as well, so the two overlap as the test wants.
        QMetaObject::invokeMethod(&store, [&] { store.addListeners(true, [&] { added = true; }); },
                                  Qt::QueuedConnection);
        QTRY_VERIFY(added);
        QTRY_COMPARE(store.pois().size(), pois.size());
        QTRY_COMPARE(store.iconCategories().size(), 1);
        Capture capture;
        settleStore(store, capture);
        // Twelve documents were decoded once each although the chain and the listeners both
        // delivered them, and no record had to be given other parents afterwards.
        QCOMPARE(store.deliveryCounts().poisDecoded, quint64(pois.size()));
        QCOMPARE(store.deliveryCounts().poisRebound, 0u);
        // A place holds its location directly and once more inside its area. Both copies must
        // agree, or the record would be a mixture of two readings.
        for (const POI &record : store.pois())
            QCOMPARE(record.locations.first().location->title, record.locations.first().area->location->title);

        // A renamed location: the four records in its area are rebound and show it.
        l1.title = QStringLiteral("Harbour");
        QCOMPARE(runSql(path, rawWrite(kLocations, l1.id, RecordDocuments::writeLocationDocument(l1))), SQLITE_OK);
        // p3 is in a1 and therefore in l1. The change reaches the store through its polling of the
        // file, so it has to be waited for.
        QTRY_VERIFY(store.findPOI(QStringLiteral("p3"))->locations.first().location->title == l1.title);
        settleStore(store, capture);
        // The documents of the points of interest have not changed, so none is decoded again. Four
        // records are rebound, those in a1, which is why the count of decoded documents stays at
        // twelve.
        QCOMPARE(store.deliveryCounts().poisDecoded, quint64(pois.size()));
        QCOMPARE(store.deliveryCounts().poisRebound, 4u);
        for (const POI &record : store.pois()) {
            const POILocation &place = record.locations.first();
            QCOMPARE(place.location->title, place.area->id == a1.id ? l1.title : l2.title);
            QCOMPARE(place.area->location->title, place.location->title);
        }
    }

    // A start-up as the application makes it, with the load chain and the listeners
    // running together. A delivery large enough to be read on a worker thread changes
    // nothing that can be seen: the same requests, log lines and notifications in the
    // same order as with a few points of interest read on the GUI thread, and the
    // records of a plain read. Delivered again unchanged, it builds nothing.
    void largeDeliveriesKeepWhatHappensAndInWhichOrder()
    {
        // What one start-up shows to the outside. Two of these are compared, one with few and one
        // with many points of interest, and may differ only in whether callbacks had to wait.
        struct StartUp
        {
            QStringList requests;
            QStringList events;
            bool waited = false; // whether the store had callbacks wait for a reading
        };
        // Both databases get the same parents and differ only in the number of points of interest,
        // so the lists of requests and events can be compared directly.
        auto fill = [](InMemoryDatabase &database, int count) {
            const Resort r1 = resort(QStringLiteral("r1"));
            const Location l1 = location(QStringLiteral("l1"), r1);
            const Area a1 = area(QStringLiteral("a1"), l1);
            const Area a2 = area(QStringLiteral("a2"), l1);
            put(database, r1);
            put(database, l1);
            put(database, a1);
            put(database, a2);
            // Five titles are used in turn, so equal titles are frequent, and some differ only by
            // case or have an accent. This puts the sorting to the test: the large reading must
            // order such records exactly as the plain one does.
            const QStringList titles = {QStringLiteral("Zephyr"), QStringLiteral("Carousel"), QStringLiteral("The Ark"),
                                        QStringLiteral("Ávalon"), QStringLiteral("carousel")};
            for (int i = 0; i < count; ++i) {
                // The number is padded to five digits, so that identifiers sort as text in the
                // order of their numbers: p00000 up to p05999.
                put(database, titled(poi(QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0')),
                                  r1, {i % 3 ? a1 : a2}), titles.at(i % titles.size())));
            }
            put(database, iconCategory(QStringLiteral("ic1"), {QStringLiteral("Icon/Park")}, {}));
        };
        // The capture is made after the store, yet loses nothing, because the load chain begins
        // only when the event loop runs.
        auto startUp = [](FirestoreManager &store, InMemoryDatabase &database, StartUp &result) {
            Capture capture;
            QTimer watch; // on every turn of the event loop
            // An interval of zero fires whenever the event loop has nothing else to do. The flag
            // keeps its value once set, so a short wait for a reading is noticed even though it is
            // over by the end.
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout,
                             [&] { result.waited = result.waited || store.hasWaitingWork(); });
            watch.start();
            QMetaObject::invokeMethod(&store, [&store] { store.addListeners(true); }, Qt::QueuedConnection);
            // Inside a lambda the macro returns from the lambda alone. The caller therefore asks
            // afterwards whether the test has failed, since it would otherwise go on with an
            // incomplete result.
            QTRY_VERIFY(store.listenersActive() && !store.pois().isEmpty() && !store.iconCategories().isEmpty());
            settleStore(store, capture);
            result.requests = requestVerbs(database);
            result.events = capture.events;
        };

        auto *smallDatabase = new InMemoryDatabase;
        fill(*smallDatabase, 5);
        FirestoreManager small(smallDatabase);
        StartUp few;
        startUp(small, *smallDatabase, few);
        QVERIFY(!QTest::currentTestFailed());
        // The small store must not have waited and the large one must have. Without both, the
        // comparison would not be between a reading on the GUI thread and one on a worker.
        QVERIFY(!few.waited);

        auto *largeDatabase = new InMemoryDatabase;
        const int count = 6000;
        fill(*largeDatabase, count);
        FirestoreManager large(largeDatabase);
        StartUp many;
        startUp(large, *largeDatabase, many);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(many.waited);
        // The numbers of removed registrations have been cut off already, so the lists must agree
        // entry by entry, including the order between requests.
        QCOMPARE(many.requests, few.requests);
        QCOMPARE(many.events, few.events);
        QCOMPARE(many.events.count(QStringLiteral("post: didLoadPOIs")), 3);

        // The records are those of a plain read, in its order, up to the place
        // identifiers that every reading makes anew.
        FirestoreManager plain(new InMemoryDatabase, false);
        // This store is fed by direct handler calls without chain or listeners, and its arrays are
        // used as the reference for content and order.
        loadDirectly(plain, *largeDatabase);
        QCOMPARE(large.pois().size(), count);
        QCOMPARE(plain.pois().size(), count);
        for (qsizetype i = 0; i < count; ++i) {
            POI read = plain.pois().at(i);
            const POI &kept = large.pois().at(i);
            QCOMPARE(read.locations.size(), 1);
            // The place identifier of the store's record is put into the copy of the plain one.
            // Afterwards the two must be equal as whole records.
            POILocation place = read.locations.first();
            place.id = kept.locations.first().id;
            read.locations = {place};
            QCOMPARE(kept, read);
        }
        QCOMPARE(large.areas(), plain.areas());
        QVERIFY(large.hasPOI(QStringLiteral("p05999")));

        // Everything delivered again: nothing is built and nothing changes, while every
        // delivery is still logged and posted, as with the few.
        auto deliverAgain = [](FirestoreManager &store, QStringList &events) {
            // Registering the listeners anew makes the database deliver each collection again. A
            // capture of its own keeps the events apart from those of the start-up.
            Capture capture;
            store.addListeners(false);
            settleStore(store, capture);
            events = capture.events;
        };
        const QList<POI> before = large.pois();
        QSignalSpy poisChanged(&large, &FirestoreManager::poisChanged);
        QStringList fewAgain;
        QStringList manyAgain;
        deliverAgain(small, fewAgain);
        deliverAgain(large, manyAgain);
        QCOMPARE(manyAgain, fewAgain);
        QVERIFY(manyAgain.contains(QStringLiteral("post: didLoadPOIs")));
        QCOMPARE(poisChanged.count(), 0);
        // The copy taken before shares its memory with the store's array. The same address
        // afterwards shows that the array was neither replaced nor written to, since writing to a
        // shared list would have moved it to new memory.
        QCOMPARE(large.pois().constData(), before.constData());

        // A changed point of interest, then resorts and locations delivered while it is
        // read: the resorts replace the locations listener, so the locations delivery
        // that waited behind them is dropped, as the database drops it at once for the few.
        auto changeWhileReading = [](FirestoreManager &store, InMemoryDatabase &database, QStringList &events) {
            Capture capture;
            // A copy of the first record is changed and put into the database. The two further
            // deliveries are requested before the event loop runs, so they come while the large
            // store still reads the first.
            POI changed = store.pois().first();
            changed.title = QStringLiteral("Renamed");
            put(database, changed);
            database.touchCollection(kResorts);
            database.touchCollection(kLocations);
            settleStore(store, capture);
            events = capture.events;
        };
        changeWhileReading(small, *smallDatabase, fewAgain);
        changeWhileReading(large, *largeDatabase, manyAgain);
        QCOMPARE(manyAgain, fewAgain);
        // One delivery of locations appears although there were two reasons for one: the touch and
        // the cascade from the resorts. The delivery belonging to the replaced listener is
        // dropped, and the one of its successor is taken in.
        QCOMPARE(onlyLogs(manyAgain), (QStringList{"Loaded POIs", "Loaded resorts", "Loaded locations", "Loaded areas",
                                                   "Loaded POIs"}));
        QCOMPARE(large.findPOI(before.first().id)->title, QStringLiteral("Renamed"));
    }

    // A large array that the store alone held lends its memory to a later reading;
    // one still held elsewhere stays as it was.
    void replacedArraysLendOnlyTheirOwnMemory()
    {
        auto *database = new InMemoryDatabase;
        const Resort r1 = resort(QStringLiteral("r1"));
        const Location l1 = location(QStringLiteral("l1"), r1);
        Area a1 = area(QStringLiteral("a1"), l1);
        put(*database, r1);
        put(*database, l1);
        put(*database, a1);
        // The same size as in the test of large deliveries, where it was enough to have the
        // reading done on a worker thread.
        const int count = 6000;
        for (int i = 0; i < count; ++i)
            put(*database,
                titled(poi(QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0')), r1, {a1}), QStringLiteral("Ride")));
        FirestoreManager store(database);
        Capture capture;
        store.addListeners(true);
        QTRY_COMPARE(store.pois().size(), count);
        settleStore(store, capture);

        // Every point of interest follows a renamed area.
        auto renameArea = [&](const QString &title) {
            // Each point of interest holds a copy of a1, so renaming it leads to a new version of
            // every record and thus to a new array. The function returns true only if the size is
            // right and each record shows the new title.
            a1.title = title;
            put(*database, a1);
            settleStore(store, capture);
            QThreadPool::globalInstance()->waitForDone(); // where replaced arrays are emptied
            return store.pois().size() == count
                && std::all_of(store.pois().begin(), store.pois().end(),
                               [&](const POI &poi) { return poi.locations.first().area->title == title; });
        };
        QVERIFY(renameArea(QStringLiteral("First")));
        // Only the address is kept, not a copy of the list. The array titled "First" thus belongs
        // to the store alone, and its memory is free for use once "Second" has replaced it.
        const POI *storeAlone = store.pois().constData();
        QVERIFY(renameArea(QStringLiteral("Second")));
        // This copy shares the array titled "Second". From here on that array has a second owner
        // and must not be used for a later reading.
        const QList<POI> held = store.pois();
        QVERIFY(renameArea(QStringLiteral("Third")));
        // "Third" was built in the memory that "First" had occupied, so the address noted earlier
        // turns up again.
        QCOMPARE(store.pois().constData(), storeAlone);
        QVERIFY(renameArea(QStringLiteral("Fourth")));
        // "Second" was replaced by "Third" but is still held here, so "Fourth" must be somewhere
        // else. The loop below checks that the held records kept their identifiers and the title
        // "Second".
        QVERIFY(store.pois().constData() != held.constData());
        QCOMPARE(held.size(), count);
        for (qsizetype i = 0; i < count; ++i) {
            QCOMPARE(held.at(i).id, store.pois().at(i).id);
            QCOMPARE(held.at(i).locations.first().area->title, QStringLiteral("Second"));
        }
    }

    // Group repair and area groups

    void groupRepair_data()
    {
        // Area "A" is the one examined; the other entries are what its group may refer to. Any
        // existing area will do as a group, whatever its type, and "A" itself counts too. A
        // reference to no area becomes the sentinel.
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QString>("groupOfA");
        const QString none = Area::noAreaGroupAssigned();
        QTest::newRow("group present") << QStringList{"A:area:g1", "g1:areaGroup:-"} << "g1";
        QTest::newRow("named area is a plain area") << QStringList{"A:area:g1", "g1:area:-"} << "g1";
        QTest::newRow("named area is hidden") << QStringList{"A:hiddenArea:h1", "h1:hiddenArea:-"} << "h1";
        QTest::newRow("own identifier") << QStringList{"A:area:A"} << "A";
        QTest::newRow("no such area") << QStringList{"A:area:gone", "g1:areaGroup:-"} << none;
        // Identifiers are compared with regard to case, so "G1" does not find "g1".
        QTest::newRow("case differs") << QStringList{"A:area:G1", "g1:areaGroup:-"} << none;
        // The reference and the identifier are two Unicode spellings of the same text, one with a
        // combining accent and one with a single character. They count as a match, and the group
        // keeps the spelling in which it was stored.
        QTest::newRow("canonically equivalent") << QStringList{"A:area:Cafe\u0301", "Caf\u00e9:areaGroup:-"}
                                                << "Cafe\u0301";
        QTest::newRow("sentinel stays") << QStringList{"A:area:-"} << none;
    }
    void groupRepair()
    {
        QFETCH(QStringList, areas);
        QFETCH(QString, groupOfA);
        auto *database = new InMemoryDatabase;
        for (const QString &text : areas)
            put(*database, areaFromText(text));
        // The stored document is taken before the snapshot is handled, so that the comparison at
        // the end shows whether the repair stayed in the store's memory.
        const auto stored = database->document(kAreas, QStringLiteral("A"));
        FirestoreManager store(database, false);

        store.handleAreasSnapshot({database->documents(kAreas)});
        QCOMPARE(store.findArea(QStringLiteral("A"))->groupID, groupOfA);
        QCOMPARE(database->document(kAreas, QStringLiteral("A")), stored); // nothing written back
    }

    void areaGroupsFollowTypeAndAreaOrder()
    {
        auto *database = new InMemoryDatabase;
        const Location home = location(QStringLiteral("l1"), resort(QStringLiteral("r1")));
        // The last argument is the order: plain has 1, g1 and h have 2, and g2 has 3. The areas
        // are put in a different sequence, so the result cannot come from the sequence of writing.
        const Area plain = area(QStringLiteral("plain"), home, AreaType::area, Area::noAreaGroupAssigned(), 1);
        Area unflaggedGroup = area(QStringLiteral("g2"), home, AreaType::areaGroup, Area::noAreaGroupAssigned(), 3);
        // The flag contradicts the type on purpose. The area is still expected among the groups,
        // so it is the type that decides.
        unflaggedGroup.isAreaGroup = false;
        put(*database, unflaggedGroup);
        put(*database, plain);
        put(*database, area(QStringLiteral("g1"), home, AreaType::areaGroup, Area::noAreaGroupAssigned(), 2));
        // A hidden area that belongs to a group is not a group itself. It shares the order 2 with
        // g1 and must follow it in the areas while being absent from the groups.
        put(*database, area(QStringLiteral("h"), home, AreaType::hiddenArea, QStringLiteral("g1"), 2));
        FirestoreManager store(database, false);
        QSignalSpy areaGroupsChanged(&store, &FirestoreManager::areaGroupsChanged);

        store.handleAreasSnapshot({database->documents(kAreas)});
        QStringList areaIDs;
        for (const Area &area : store.areas())
            areaIDs.append(area.id);
        QStringList groupIDs;
        for (const Area &group : store.areaGroups())
            groupIDs.append(group.id);
        QCOMPARE(areaIDs, (QStringList{"plain", "g1", "h", "g2"})); // by order, stable
        QCOMPARE(groupIDs, (QStringList{"g1", "g2"}));
        QCOMPARE(areaGroupsChanged.count(), 1);
    }

    // Writes and deletes

    void writesReportTheirOutcome_data()
    {
        // Each of the five kinds has a row for saving and one for deleting. The message is the
        // start of the console line; the description of the error is added to it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isDelete");
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("message");
        QTest::newRow("save resort") << "resort" << false << kResorts << "Error setting resort data: ";
        QTest::newRow("save location") << "location" << false << kLocations << "Error setting location data: ";
        QTest::newRow("save area") << "area" << false << kAreas << "Error setting area data: ";
        QTest::newRow("save POI") << "poi" << false << kPOIs << "Error setting POI data: ";
        QTest::newRow("save icon category") << "iconCategory" << false << kIconCategories
                                            << "Error setting icon category data: ";
        QTest::newRow("delete resort") << "resort" << true << kResorts << "Error deleting resort: ";
        QTest::newRow("delete location") << "location" << true << kLocations << "Error deleting location: ";
        QTest::newRow("delete area") << "area" << true << kAreas << "Error deleting area: ";
        QTest::newRow("delete POI") << "poi" << true << kPOIs << "Error deleting POI: ";
        QTest::newRow("delete icon category") << "iconCategory" << true << kIconCategories
                                              << "Error deleting icon category: ";
    }
    void writesReportTheirOutcome()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isDelete);
        QFETCH(QString, collection);
        QFETCH(QString, message);

        // Both outcomes run for each row, with a new database and store each time, so the failure
        // set in the second round cannot touch the first.
        for (bool fail : {false, true}) {
            auto *database = new InMemoryDatabase;
            FirestoreManager store(database, false);
            const Resort r = resort(QStringLiteral("x1"));
            const Location l = location(QStringLiteral("x1"), r);
            const Area a = area(QStringLiteral("x1"), l);
            const POI p = titled(poi(QStringLiteral("x1"), r, {a}), QStringLiteral("Ride"));
            const IconCategory c = iconCategory(QStringLiteral("x1"), {}, {});
            // The stored document has a field that no record writes. After a save it shows that
            // fields are added to the document; after a failure it shows that nothing was changed.
            database->putDocument(collection, QStringLiteral("x1"), {{QStringLiteral("old"), true}});
            if (fail) {
                database->setFailure(isDelete ? InMemoryDatabase::Operation::DeleteDocument
                                              : InMemoryDatabase::Operation::SetDocument,
                                     DatabaseError{QStringLiteral("quota exceeded"), QStringLiteral("code 8")},
                                     collection);
            }
            const auto before = database->document(collection, QStringLiteral("x1"));
            Capture capture;

            // Two levels are needed: the outer optional tells whether the completion has run, the
            // inner one whether it brought an error. A success therefore leaves the outer one
            // filled and the inner one empty.
            std::optional<std::optional<DatabaseError>> outcome;
            auto completion = [&](std::optional<DatabaseError> error) { outcome = error; };
            if (kind == u"resort")
                isDelete ? store.deleteResort(r, completion) : store.saveResort(r, completion);
            else if (kind == u"location")
                isDelete ? store.deleteLocation(l, completion) : store.saveLocation(l, completion);
            else if (kind == u"area")
                isDelete ? store.deleteArea(a, completion) : store.saveArea(a, completion);
            else if (kind == u"poi")
                isDelete ? store.deletePOI(p, completion) : store.savePOI(p, completion);
            else
                isDelete ? store.deleteIconCategory(c, completion) : store.saveIconCategory(c, completion);
            QVERIFY(!outcome); // answered later, as the client answers
            QTRY_VERIFY(outcome);

            const auto after = database->document(collection, QStringLiteral("x1"));
            if (fail) {
                QCOMPARE(*outcome, std::optional(DatabaseError(QStringLiteral("quota exceeded"), QStringLiteral("code 8"))));
                // The console line carries the service's own words too.
                QCOMPARE(capture.printed, QStringList{message + QStringLiteral("quota exceeded (code 8)")});
                QCOMPARE(after, before);
            } else {
                QCOMPARE(*outcome, std::optional<DatabaseError>());
                QVERIFY(capture.printed.isEmpty());
                // After a delete the document must be gone, after a save it must be there, hence
                // the negated flag.
                QCOMPARE(after.has_value(), !isDelete);
                if (after) // the record's fields written over the stored ones, the others kept
                    QVERIFY(after->contains(QStringLiteral("old")) && after->contains(QStringLiteral("title")));
            }
            // The arrays change only through a listener.
            QVERIFY(store.resorts().isEmpty() && store.pois().isEmpty() && store.iconCategories().isEmpty());
            // A failed write goes to the console and to the completion, not into the log.
            QVERIFY(capture.logged.isEmpty());
        }
    }

    void unusableIdentifierIsNeverSent_data()
    {
        // The forms tried here are refused by the store before a request is made. The last row has
        // 1501 characters of one byte each, one more than the longest identifier that the
        // availability test accepts.
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("slash") << "parks/epcot";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("reserved form") << "__name__";
        QTest::newRow("too long") << QString(1501, u'a');
    }
    void unusableIdentifierIsNeverSent()
    {
        QFETCH(QString, id);
        auto *database = new InMemoryDatabase;
        FirestoreManager store(database, false);
        Capture capture;
        std::optional<DatabaseError> saveError;
        std::optional<DatabaseError> deleteError;
        // One save and one delete stand for the rest, on two different kinds of record. The
        // completion must run even though nothing is sent, otherwise a caller would wait for an
        // answer in vain.
        store.saveResort(resort(id), [&](std::optional<DatabaseError> error) { saveError = error; });
        store.deletePOI(titled(poi(id, resort(QStringLiteral("r"))), QStringLiteral("Ride")),
                        [&](std::optional<DatabaseError> error) { deleteError = error; });
        QTRY_VERIFY(saveError && deleteError);
        QVERIFY(database->requests().isEmpty());
        QCOMPARE(capture.printed.size(), 2);
        // The line starts like that of a failed write and ends with the description handed to the
        // completion, so both tell the same reason.
        QCOMPARE(capture.printed.at(0), QStringLiteral("Error setting resort data: ") + saveError->description);
        QCOMPARE(capture.printed.at(1), QStringLiteral("Error deleting POI: ") + deleteError->description);
    }

    // A document the embedded database cannot read is left out and reported once; its
    // collection loads and keeps following other clients, and no save replaces it.
    void unreadableDocumentIsLeftOutAndReportedOnce_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QByteArray>("stored");
        // Two contents per collection: bytes that are no JSON, and a JSON object written without
        // the database client. The second shows that being well-formed JSON is not enough to be
        // readable.
        for (const QString &collection : {kResorts, kLocations, kAreas, kPOIs, kIconCategories}) {
            QTest::addRow("%s, garbage", qPrintable(collection)) << collection << QByteArray("garbage \x01\xff");
            QTest::addRow("%s, plain JSON", qPrintable(collection))
                << collection << QByteArray(R"({"title": "Harbor Bay"})");
        }
    }
    void unreadableDocumentIsLeftOutAndReportedOnce()
    {
        QFETCH(QString, collection);
        QFETCH(QByteArray, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        const Resort r1 = titled(resort(QStringLiteral("r1"), 1971), QStringLiteral("Harbor Bay"));
        const Resort r2 = resort(QStringLiteral("r2"), 1980);
        const Location l1 = location(QStringLiteral("l1"), r1);
        const Area a1 = area(QStringLiteral("a1"), l1);
        {
            SqliteDatabase seed(path);
            QVERIFY(!seed.writeDocuments(kResorts, {document(r1),
                                                    document(r2)}));
            QVERIFY(!seed.writeDocuments(kLocations, {document(l1)}));
            QVERIFY(!seed.writeDocuments(kAreas, {document(a1)}));
            QVERIFY(!seed.writeDocuments(
                kPOIs, {document(titled(poi(QStringLiteral("p1"), r1, {a1}), QStringLiteral("Ride")))}));
            QVERIFY(!seed.writeDocuments(kIconCategories, {document(iconCategory(QStringLiteral("ic1"), {}, {}))}));
            // The row is first written as an ordinary document, so that it exists with all its
            // columns. Its fields are then replaced by the unreadable bytes directly in the file.
            QVERIFY(!seed.writeDocuments(collection, {{QStringLiteral("bad"), {{"title", "Bad"}}}}));
        }
        storeRawFields(path, collection, QStringLiteral("bad"), stored);

        // Made before the store, as the report about the document is logged during the first
        // reading and is counted at the end of the test.
        Capture capture;
        auto *database = new SqliteDatabase(path);
        database->setPollInterval(20);
        FirestoreManager store(database);
        QSignalSpy reported(&store, &FirestoreManager::unreadableDocumentsChanged);
        QTRY_COMPARE(store.pois().size(), 1);
        store.addListeners(true);
        QTRY_COMPARE(store.iconCategories().size(), 1);

        // The expected numbers are those of the readable documents. The point of interest still
        // has its place, so leaving out one document has not disturbed the references between the
        // others.
        QCOMPARE(store.resorts().size(), 2);
        QCOMPARE(store.locations().size(), 1);
        QCOMPARE(store.areas().size(), 1);
        QCOMPARE(store.pois().first().locations.size(), 1);
        QCOMPARE(store.unreadableDocuments().size(), 1);
        QCOMPARE(store.unreadableDocuments().first().collection, collection);
        QCOMPARE(store.unreadableDocuments().first().id, QStringLiteral("bad"));
        // The identifier is taken although no record in the arrays has it, since a new item under
        // that name would meet the stored document.
        QVERIFY(!store.isIDAvailable(QStringLiteral("bad"), QString()));
        // By now the chain and the listeners have both read the collection, and still the list of
        // unreadable documents has changed just once.
        QCOMPARE(reported.count(), 1);

        // Another client edits r1: the store follows, unreadable document and all, and a
        // save made afterwards keeps that edit.
        SqliteDatabase other(path);
        Resort edited = r1;
        edited.title = QStringLiteral("Edited Elsewhere");
        QVERIFY(!other.writeDocuments(kResorts, {{r1.id, RecordDocuments::writeResortDocument(edited)}}));
        // The edit arrives through polling. An empty record stands in while the look-up finds
        // nothing, so the comparison is repeated and not made on an empty optional.
        QTRY_COMPARE(store.findResort(r1.id).value_or(Resort()).title, edited.title);
        QTRY_COMPARE(store.pois().size(), 1); // the cascade has run again
        // The record saved is r2, a different one from the record edited by the other connection.
        // Saving one must not write back an older state of the other.
        Resort mine = *store.findResort(r2.id);
        mine.title = QStringLiteral("Mine");
        std::optional<std::optional<DatabaseError>> saved;
        store.saveResort(mine, [&](auto error) { saved = error; });
        QTRY_VERIFY(saved);
        QVERIFY(!saved->has_value());
        QTRY_COMPARE(store.findResort(r2.id).value_or(Resort()).title, mine.title);
        QCOMPARE(store.findResort(r1.id)->title, edited.title);

        // A save under the unreadable document's identifier is refused and printed.
        capture.printed.clear();
        std::optional<std::optional<DatabaseError>> replaced;
        Resort overwrite = resort(QStringLiteral("bad"));
        // Each kind has its own save function, so the record is chosen to suit the collection of
        // the row. Its identifier is that of the unreadable document in every branch.
        if (collection == kResorts) {
            store.saveResort(overwrite, [&](auto error) { replaced = error; });
        } else if (collection == kLocations) {
            store.saveLocation(location(QStringLiteral("bad"), r1), [&](auto error) { replaced = error; });
        } else if (collection == kAreas) {
            store.saveArea(area(QStringLiteral("bad"), l1), [&](auto error) { replaced = error; });
        } else if (collection == kPOIs) {
            store.savePOI(titled(poi(QStringLiteral("bad"), r1), QStringLiteral("X")),
                          [&](auto error) { replaced = error; });
        } else {
            store.saveIconCategory(iconCategory(QStringLiteral("bad"), {}, {}), [&](auto error) { replaced = error; });
        }
        QTRY_VERIFY(replaced);
        QVERIFY(replaced->has_value());
        QCOMPARE(capture.printed.size(), 1);
        // The printed line names the document by collection and identifier, such as "areas/bad",
        // so that it can be found in the file.
        QVERIFY2(capture.printed.first().contains(collection + QStringLiteral("/bad")),
                 qPrintable(capture.printed.first()));
        // The bytes in the file are the same as those put there at the start, so the refused save
        // has not touched the row.
        QCOMPARE(rawFields(path, collection, QStringLiteral("bad")), stored);

        // Reported once, however often the collection was read again.
        const QStringList reports = capture.logged.filter(QStringLiteral("cannot be read"));
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().startsWith(QStringLiteral("error: The document \u201C") + collection
                                            + QStringLiteral("/bad\u201D cannot be read and was left out: ")),
                 qPrintable(reports.first()));
        QCOMPARE(reported.count(), 1);

        // Once repaired, it loads and the report is withdrawn.
        QVERIFY(!other.writeDocuments(collection, {{QStringLiteral("bad"), {}}}));
        QTRY_VERIFY(store.unreadableDocuments().isEmpty());
        // The second signal belongs to the withdrawal. The first one was the report itself, and
        // nothing in between counted as a change.
        QCOMPARE(reported.count(), 2);
    }

    // Another writer changes the file between two reads: the store, told only what
    // changed, holds what a whole reading of the file gives, record for record, and
    // says which records changed. Steps are written as "verb id argument", several
    // in one step (one transaction) separated by ";".
    void changesFromAnotherWriterMatchAWholeReading_data()
    {
        // The second column describes the change that came with the last step of a row. It is
        // empty if that step led to no signal, as the list of changes is cleared before each step.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("lastChange");

        QTest::newRow("changed title reorders") << QStringList{"title p2 Zulu"} << "changed:p2";
        QTest::newRow("changed title in place") << QStringList{"title p2 Bravo Two"} << "changed:p2";
        // A record that sorts elsewhere now moves over the records in between only.
        QTest::newRow("moved up past several") << QStringList{"title p5 Aardvark"} << "changed:p5";
        QTest::newRow("moved to the end, then up again")
            << QStringList{"title p1 Zulu", "title p1 Charlie Two"} << "changed:p1";
        // The titles run from Alpha for p1 to Foxtrot for p6. Afterwards the order is p6, p2, p4,
        // p5, p3, p1: p6 moves to the front, p1 to the end, and "Echo Two" goes behind "Echo". The
        // change names the three in identifier order, not in the order of the steps.
        QTest::newRow("moved both ways in one delivery")
            << QStringList{"title p1 Yankee; title p6 Aardvark; title p3 Echo Two"} << "changed:p1,p3,p6";
        QTest::newRow("moved, then read whole again")
            << QStringList{"title p1 Yankee", "title p6 Aardvark", "rename a1 Lagoon"} << "whole";
        QTest::newRow("moved, then read whole again, then moved")
            << QStringList{"title p2 Yankee", "rename a1 Lagoon", "title p2 Alpha Two", "title p4 Aardvark"}
            << "changed:p4";
        // p4 has the title "Delta" from the start, so three records end up with the same title.
        // They must stand in the order p0, p4, p5.
        QTest::newRow("equal title keys in identifier order")
            << QStringList{"add p0 Delta", "title p5 Delta"} << "changed:p5";
        QTest::newRow("deleted") << QStringList{"delete p3"} << "removed:p3";
        QTest::newRow("added") << QStringList{"add p7 Charlie Two"} << "added:p7";
        // Two separate transactions, so there are two changes, and the last one reports p3 as
        // added. It does not matter that a record with this identifier existed before.
        QTest::newRow("deleted and added again") << QStringList{"delete p3", "add p3 Alpha Zero"} << "added:p3";
        QTest::newRow("changed area reference") << QStringList{"area p1 a2"} << "changed:p1";
        // After the second step no point of interest refers to a1 any more. The test asks after
        // each step whether an area is referred to, so a count that is kept up record by record
        // must come down to none here.
        QTest::newRow("every record leaves an area")
            << QStringList{"area p1 a2; area p2 a2; area p3 a2", "area p4 a2; area p5 a2; area p6 a2"}
            << "changed:p4,p5,p6";
        QTest::newRow("every record of an area deleted")
            << QStringList{"delete p1; delete p2; delete p3; delete p4; delete p5; delete p6"}
            << "removed:p1,p2,p3,p4,p5,p6";
        QTest::newRow("unreadable appearing") << QStringList{"break p4"} << "removed:p4";
        QTest::newRow("unreadable disappearing") << QStringList{"break p4", "repair p4"} << "added:p4";
        // The record left the array when its document became unreadable. Deleting the document
        // changes only the list of unreadable ones, so no change of the points of interest is
        // reported.
        QTest::newRow("unreadable deleted") << QStringList{"break p4", "delete p4"} << "";
        // p5 counts as removed although its row is still in the file, because its fields can no
        // longer be read. The new area of p6 counts as a change of that record.
        QTest::newRow("many in one delivery")
            << QStringList{"title p1 Yankee; delete p2; add p8 Echo Two; area p6 a2; break p5"}
            << "changed:p1,p6 added:p8 removed:p2,p5";
        QTest::newRow("written again unchanged") << QStringList{"same p2"} << "";
        QTest::newRow("written again unchanged, then changed") << QStringList{"same p2", "title p2 Zulu"}
                                                               << "changed:p2";
        // Identifiers that clients order differently, or that match others once
        // composed: read whole again.
        QTest::newRow("decomposed identifier") << QStringList{"add cafe\u0301 Delta"} << "whole";
        QTest::newRow("identifier beyond the plane") << QStringList{"add p\U0001F3A2 Delta"} << "whole";
        QTest::newRow("parent area renamed") << QStringList{"rename a1 Lagoon"} << "whole";
        QTest::newRow("parent area renamed, then a record")
            << QStringList{"rename a1 Lagoon", "title p1 Kilo"} << "changed:p1";
    }
    void changesFromAnotherWriterMatchAWholeReading()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, lastChange);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        const Resort r1 = resort(QStringLiteral("r1"));
        const Location l1 = location(QStringLiteral("l1"), r1);
        // These two tables hold the records from which the steps are written. They are not the
        // expectation; that comes from a whole reading of the file after each step.
        QHash<QString, Area> areas = {{QStringLiteral("a1"), area(QStringLiteral("a1"), l1)},
                                      {QStringLiteral("a2"), area(QStringLiteral("a2"), l1)}};
        QHash<QString, POI> pois;
        const QStringList titles = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QString id = QStringLiteral("p%1").arg(i + 1);
            pois.insert(id, titled(poi(id, r1, {areas.value(QStringLiteral("a1"))}), titles.at(i)));
        }
        {
            SqliteDatabase seed(path);
            QVERIFY(!seed.writeDocuments(kResorts, {document(r1)}));
            QVERIFY(!seed.writeDocuments(kLocations, {document(l1)}));
            QList<Document> documents;
            for (const Area &record : std::as_const(areas))
                documents.append(document(record));
            QVERIFY(!seed.writeDocuments(kAreas, documents));
            documents.clear();
            for (const POI &record : std::as_const(pois))
                documents.append(document(record));
            QVERIFY(!seed.writeDocuments(kPOIs, documents));
            QVERIFY(!seed.writeDocuments(kIconCategories, {document(iconCategory(QStringLiteral("ic1"), {}, {}))}));
        }

        auto *database = new SqliteDatabase(path);
        database->setPollInterval(20);
        FirestoreManager store(database, false);
        bool added = false;
        store.addListeners(true, [&] { added = true; });
        QTRY_VERIFY(added);
        QTRY_COMPARE(store.pois().size(), pois.size());
        settle();
        // Asked before the changes, so that the answers follow them record by record.
        for (const Area &record : store.areas())
            QCOMPARE(store.isReferred(record), record.id == u"a1");
        QList<QString> changes;
        // The description is taken inside the signal, since the store keeps the last change only
        // and a later delivery would replace it.
        connect(&store, &FirestoreManager::poisChanged, this,
                [&] { changes.append(describe(store.lastPOIChange())); });
        Capture capture;

        for (const QString &step : std::as_const(steps)) {
            // A step is wrapped in one transaction, so a poll finds either none or all of its
            // operations, and they reach the store in one delivery.
            QByteArray sql = "BEGIN;";
            for (const QString &operation : step.split(u';', Qt::SkipEmptyParts)) {
                // "add p7 Charlie Two" gives the verb "add", the identifier "p7" and the argument
                // "Charlie Two", as the words from the third on are joined again. A verb without
                // an argument leaves it empty.
                const QStringList words = operation.trimmed().split(u' ');
                const QString &verb = words.at(0);
                const QString &id = words.at(1);
                const QString argument = words.mid(2).join(u' ');
                if (verb == u"title" || verb == u"add") {
                    if (verb == u"add")
                        pois.insert(id, titled(poi(id, r1, {areas.value(QStringLiteral("a1"))}), argument));
                    pois[id].title = argument;
                    sql += rawWrite(kPOIs, id, RecordDocuments::writePOIDocument(pois.value(id)));
                } else if (verb == u"area") {
                    // The record is built anew with its place in the area named by the argument,
                    // while the title is taken from the old one.
                    pois[id] = titled(poi(id, r1, {areas.value(argument)}), pois.value(id).title);
                    sql += rawWrite(kPOIs, id, RecordDocuments::writePOIDocument(pois.value(id)));
                } else if (verb == u"same" || verb == u"repair") {
                    sql += rawWrite(kPOIs, id, RecordDocuments::writePOIDocument(pois.value(id)));
                } else if (verb == u"delete") {
                    // The entry in the table stays, so that the end of the test knows which
                    // identifiers to look for after their records have gone.
                    sql += "DELETE FROM documents WHERE collection = 'pois' AND id = '" + id.toUtf8() + "';";
                } else if (verb == u"break") {
                    // The fields are cut off after the first key, which makes them unreadable. The
                    // table keeps the proper record, from which "repair" can write the document
                    // again.
                    sql += "UPDATE documents SET fields = '{\"title\": ' WHERE collection = 'pois' AND id = '"
                        + id.toUtf8() + "';";
                } else if (verb == u"rename") {
                    areas[id].title = argument;
                    sql += rawWrite(kAreas, id, RecordDocuments::writeAreaDocument(areas.value(id)));
                } else {
                    QFAIL(qPrintable(QStringLiteral("unknown step ") + operation));
                }
            }
            changes.clear();
            // Counted before the write, so that the deliveries of this step can be told from those
            // of earlier ones.
            const qsizetype loads = capture.notifications.count(LoadNotification::didLoadPOIs());
            QCOMPARE(runSql(path, sql + "COMMIT;"), SQLITE_OK);
            const FullReading whole(path);
            // The store's delivery has come (besides the whole reading's).
            QTRY_VERIFY(capture.notifications.count(LoadNotification::didLoadPOIs()) >= loads + 2);
            QTRY_COMPARE(idsOf(store.pois()), idsOf(whole.store.pois()));
            // The order is compared first by identifiers, which gives a readable message on
            // failure. This comparison then covers the content of the records without the place
            // identifiers.
            QTRY_VERIFY(withoutPlaceIDs(store.pois()) == withoutPlaceIDs(whole.store.pois()));
            QTRY_COMPARE(store.unreadableDocuments(), whole.store.unreadableDocuments());
            QTRY_COMPARE(store.areas(), whole.store.areas());
            // Whether an area may be deleted, as a whole reading answers it.
            for (const Area &record : whole.store.areas())
                QCOMPARE(store.isReferred(record), whole.store.isReferred(record));
            for (const POI &record : store.pois()) {
                // The look-ups must agree with the array after each step, in content and in which
                // identifiers are taken.
                QCOMPARE(store.findPOI(record.id).value_or(POI()), record);
                QVERIFY(!store.isIDAvailable(record.id, QString()));
                // Each record carries the revision of the document as stored now.
                QVERIFY(record.revision.value == whole.store.findPOI(record.id)->revision.value);
            }
        }
        settle();
        // Holds the change of the last step only. A step that was delivered but altered no record
        // has left the list empty.
        QCOMPARE(changes.isEmpty() ? QString() : changes.last(), lastChange);
        // Records gone from the array are gone from the look-ups too.
        for (const QString &id : pois.keys()) {
            if (!idsOf(store.pois()).contains(id))
                QVERIFY(!store.hasPOI(id));
        }
    }

    // Two stores on one file: what one saves, the other is told record by record.
    void twoStoresOnOneFileFollowEachOther()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        const Resort r1 = resort(QStringLiteral("r1"));
        const Location l1 = location(QStringLiteral("l1"), r1);
        const Area a1 = area(QStringLiteral("a1"), l1);
        {
            SqliteDatabase seed(path);
            QVERIFY(!seed.writeDocuments(kResorts, {document(r1)}));
            QVERIFY(!seed.writeDocuments(kLocations, {document(l1)}));
            QVERIFY(!seed.writeDocuments(kAreas, {document(a1)}));
            QList<Document> documents;
            // Titles equal the identifiers, so the array starts in the order p1, p2, p3 and the
            // later renaming moves p1 visibly.
            for (const char *id : {"p1", "p2", "p3"})
                documents.append(document(titled(poi(id, r1, {a1}), QString::fromLatin1(id))));
            QVERIFY(!seed.writeDocuments(kPOIs, documents));
        }
        // The store is handed out through the reference before the first wait, so the caller
        // receives it even if a wait fails and the lambda returns early.
        auto listening = [&path](FirestoreManager *&store) {
            auto *database = new SqliteDatabase(path);
            database->setPollInterval(20);
            store = new FirestoreManager(database, false);
            bool added = false;
            store->addListeners(true, [&] { added = true; });
            QTRY_VERIFY(added);
            QTRY_COMPARE(store->pois().size(), 3);
        };
        FirestoreManager *first = nullptr;
        FirestoreManager *second = nullptr;
        listening(first);
        listening(second);
        // The stores were made with new because the lambda hands them out by pointer. From here on
        // their deletion is tied to the end of the test.
        std::unique_ptr<FirestoreManager> ownFirst(first);
        std::unique_ptr<FirestoreManager> ownSecond(second);
        settle();
        QList<QString> changes;
        connect(second, &FirestoreManager::poisChanged, this,
                [&] { changes.append(describe(second->lastPOIChange())); });

        POI renamed = *first->findPOI(QStringLiteral("p1"));
        // The new title sorts behind "p2" and "p3", so the second store has to move the record and
        // not just replace it in place.
        renamed.title = QStringLiteral("zz last");
        first->savePOI(renamed);
        // Waiting here keeps the renaming apart from the writes that follow. The first change
        // recorded is then exactly that of p1.
        QTRY_COMPARE(idsOf(second->pois()), (QStringList{"p2", "p3", "p1"}));
        first->deletePOI(*first->findPOI(QStringLiteral("p2")));
        first->savePOI(titled(poi(QStringLiteral("p4"), r1, {a1}), QStringLiteral("a first")));
        // "a first" sorts before "p3", and p1 is last under its new title. p2 is gone.
        QTRY_COMPARE(idsOf(second->pois()), (QStringList{"p4", "p3", "p1"}));
        QTRY_VERIFY(withoutPlaceIDs(second->pois()) == withoutPlaceIDs(first->pois()));
        QCOMPARE(changes.first(), QStringLiteral("changed:p1"));
        // No whole reading may occur: each write of the first store must reach the second as
        // single changed, added or removed records.
        QVERIFY(!changes.contains(QStringLiteral("whole")));
        QVERIFY(!second->hasPOI(QStringLiteral("p2")));
        QCOMPARE(second->findPOI(QStringLiteral("p4"))->title, QStringLiteral("a first"));
    }

    // Identifier checks and look-ups

    void isIDAvailable_data()
    {
        // The second column is the identifier that the item has at present; it is empty for a new
        // item. An item may keep most identifiers it already has, but not those that are refused
        // altogether.
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("previousID");
        QTest::addColumn<bool>("available");

        QTest::newRow("free") << "new-park" << "" << true;
        // These names are refused even if the item has them already, unlike the names of
        // categories and sidebar kinds further down.
        for (const char *fixed : {"", "NoAreaGroupAssigned", "Unknown Resort", "Unknown Location", "Unknown Area",
                                  "Unknown Point of Interest"}) {
            QTest::addRow("fixed '%s', new", fixed) << fixed << "" << false;
            QTest::addRow("fixed '%s', unchanged", fixed) << fixed << fixed << false;
        }
        QTest::newRow("category, new") << "dining" << "" << false;
        QTest::newRow("category, unchanged") << "dining" << "dining" << true;
        // The names are compared with regard to case, so another spelling is free.
        QTest::newRow("category, other case") << "Attraction" << "" << true;
        QTest::newRow("sidebar kind, new") << "Icons" << "" << false;
        QTest::newRow("sidebar kind, unchanged") << "Icons" << "Icons" << true;
        QTest::newRow("sidebar kind, other case") << "icons" << "" << true;
        // Taken by a record means taken for everyone else. The second row of each group has a
        // different previous identifier and is refused like a new item; the third is the record
        // itself.
        for (const char *taken : {"r1", "l1", "g1", "h1", "a1", "p1", "ic1"}) {
            QTest::addRow("record %s, new", taken) << taken << "" << false;
            QTest::addRow("record %s, other record", taken) << taken << "r1x" << false;
            QTest::addRow("record %s, unchanged", taken) << taken << taken << true;
        }
        QTest::newRow("composed vs decomposed, new") << "Cafe\u0301" << "" << false;
        // The previous identifier is matched in composed form too, so changing only the Unicode
        // spelling counts as keeping the identifier.
        QTest::newRow("composed vs decomposed, unchanged") << "Cafe\u0301" << "Caf\u00e9" << true;
        QTest::newRow("slash") << "a/b" << "" << false;
        QTest::newRow("slash, unchanged") << "a/b" << "a/b" << false;
        QTest::newRow("dot") << "." << "" << false;
        QTest::newRow("dot dot") << ".." << "" << false;
        QTest::newRow("dunder") << "__x__" << "" << false;
        // Four underscores already begin and end with a pair of their own, so they have the
        // reserved form. Three are too few for two separate pairs and are accepted.
        QTest::newRow("four underscores") << "____" << "" << false;
        QTest::newRow("three underscores") << "___" << "" << true;
        QTest::newRow("leading dunder only") << "__x" << "" << true;
        QTest::newRow("dots inside") << "a.b..c" << "" << true;
        QTest::newRow("1500 bytes") << QString(1500, u'a') << "" << true;
        // The limit counts bytes and not characters: this character takes two bytes in UTF-8, so
        // 751 of them make 1502, above the 1500 that the row before is allowed.
        QTest::newRow("1502 bytes in 751 characters") << QString(751, QChar(0xe9)) << "" << false;
    }
    void isIDAvailable()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, previousID);
        QFETCH(bool, available);
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        const Location l1 = location(QStringLiteral("l1"), resort(QStringLiteral("r1")));
        // These three records add what the small data set lacks for the table: a group, a hidden
        // area and an identifier with a composed accent.
        put(*database, area(QStringLiteral("g1"), l1, AreaType::areaGroup));
        put(*database, area(QStringLiteral("h1"), l1, AreaType::hiddenArea, QStringLiteral("g1")));
        put(*database, resort(QStringLiteral("Caf\u00e9")));
        FirestoreManager store(database, false);
        loadDirectly(store, *database);

        QCOMPARE(store.isIDAvailable(candidate, previousID), available);
    }

    void itemKind_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<ItemKind>("kind");
        QTest::newRow("resort") << "r1" << ItemKind::resort;
        QTest::newRow("location") << "l1" << ItemKind::location;
        QTest::newRow("area group") << "g1" << ItemKind::area;
        QTest::newRow("point of interest") << "p1" << ItemKind::poi;
        QTest::newRow("icon category") << "ic1" << ItemKind::iconCategory;
        QTest::newRow("category") << "dining" << ItemKind::category;
        // These two rows fix the order of precedence: a location is found before the category of
        // the same name, whereas a category is found before a point of interest. Changing the
        // order of the look-ups would turn one of them round.
        QTest::newRow("location named like a category") << "shop" << ItemKind::location;
        QTest::newRow("point of interest named like a category") << "animal" << ItemKind::category;
        QTest::newRow("resort and point of interest share it") << "twin" << ItemKind::resort;
        QTest::newRow("decomposed form of a resort") << "Cafe\u0301" << ItemKind::resort;
        QTest::newRow("unknown") << "nothing" << ItemKind::none;
        QTest::newRow("empty") << "" << ItemKind::none;
    }
    void itemKind()
    {
        QFETCH(QString, id);
        QFETCH(ItemKind, kind);
        auto *database = new InMemoryDatabase;
        fillSmallDataSet(*database);
        const Resort r1 = resort(QStringLiteral("r1"));
        // Adds the group, the records named like categories, the shared identifier and the
        // accented one that the table asks for. The collections are then handed to the store
        // directly, so no waiting is needed.
        put(*database, area(QStringLiteral("g1"), location(QStringLiteral("l1"), r1), AreaType::areaGroup));
        put(*database, location(QStringLiteral("shop"), r1));
        put(*database, titled(poi(QStringLiteral("animal"), r1), QStringLiteral("Zoo")));
        put(*database, resort(QStringLiteral("twin")));
        put(*database, titled(poi(QStringLiteral("twin"), r1), QStringLiteral("Twin")));
        put(*database, resort(QStringLiteral("Caf\u00e9")));
        FirestoreManager store(database, false);
        loadDirectly(store, *database);

        QCOMPARE(store.itemKind(id), kind);
    }

    void queriesOverTheArrays()
    {
        auto *database = new InMemoryDatabase;
        const Resort r1 = resort(QStringLiteral("r1"));
        const Location l1 = location(QStringLiteral("l1"), r1);
        const Location l2 = location(QStringLiteral("l2"), r1);
        const Area group = area(QStringLiteral("g"), l1, AreaType::areaGroup);
        const Area inGroup = area(QStringLiteral("a"), l1, AreaType::area, QStringLiteral("g"));
        const Area hidden = area(QStringLiteral("h"), l1, AreaType::hiddenArea, QStringLiteral("g"));
        const Area subgroup = area(QStringLiteral("sub"), l1, AreaType::areaGroup, QStringLiteral("g"));
        const Area lonely = area(QStringLiteral("lonely"), l1);
        // Areas are put before their resort and location. That is harmless here, because the store
        // reads the collections in parent order whatever the order of writing.
        for (const Area &record : {group, inGroup, hidden, subgroup, lonely})
            put(*database, record);
        put(*database, r1);
        put(*database, l1);
        put(*database, l2);
        put(*database, titled(poi(QStringLiteral("p"), r1, {inGroup}), QStringLiteral("Ride")));
        put(*database, iconCategory(QStringLiteral("c1"), {"Icon/Park", "Icon/Star"}, {IconCategoryUsage::pois}));
        put(*database, iconCategory(QStringLiteral("c2"), {"Icon/Paw"}, {}));
        // Icon names match in their composed form: U+212A KELVIN SIGN composes to "K".
        put(*database, iconCategory(QStringLiteral("c3"),
                                    {QStringLiteral(u"Icon/\u212Aennel"), QStringLiteral(u"Icon/Cafe\u0301")},
                                    {IconCategoryUsage::areas}));
        FirestoreManager store(database, false);
        loadDirectly(store, *database);
        const Area storedGroup = *store.findArea(QStringLiteral("g"));

        QCOMPARE(store.findArea(QStringLiteral("h"))->type, AreaType::hiddenArea);
        QVERIFY(!store.findResort(QStringLiteral("missing")));
        QCOMPARE(store.findPOI(QStringLiteral("p"))->title, QStringLiteral("Ride"));
        QCOMPARE(store.findPOI(QStringLiteral("p"))->locations.first().area->id, QStringLiteral("a"));
        QVERIFY(!store.findPOI(QStringLiteral("P")));
        // Five areas stand in l1, and the flag decides how many of them are counted: three with
        // true, all five with false.
        QCOMPARE(store.numberOfAreas(*store.findLocation(QStringLiteral("l1")), true), 3);
        QCOMPARE(store.numberOfAreas(*store.findLocation(QStringLiteral("l1")), false), 5);
        QVERIFY(store.isLocationEmpty(*store.findLocation(QStringLiteral("l2"))));
        QStringList members;
        for (const Area &member : store.areasInGroup(storedGroup))
            members.append(member.id);
        // Sorted first, so the check is on who belongs to the group and not on the order. The
        // subgroup names "g" as its group too but is not listed as a member.
        members.sort();
        QCOMPARE(members, (QStringList{"a", "h"}));
        QVERIFY(!store.isAreaEmpty(storedGroup));
        // This group has no members of its own, which makes it empty although it is itself
        // assigned to a group.
        QVERIFY(store.isAreaEmpty(*store.findArea(QStringLiteral("sub"))));
        QVERIFY(!store.isAreaEmpty(*store.findArea(QStringLiteral("a")))); // a place stands in it
        QVERIFY(store.isAreaEmpty(*store.findArea(QStringLiteral("lonely"))));

        // Children match their parent by the whole record: a renamed resort looks empty
        // until its locations are read again.
        QVERIFY(!store.isResortEmpty(store.resorts().first()));
        Resort renamed = store.resorts().first();
        renamed.title = QStringLiteral("Renamed");
        QVERIFY(store.isResortEmpty(renamed));

        // An icon is available if its category is meant for at least one of the usages asked for.
        // "Icon/Star" is in a category for points of interest, so the second usage is enough. With
        // no usage asked for, or none given to the category, the answer is no.
        QVERIFY(store.isIconAvailable(QStringLiteral("Icon/Star"), {IconCategoryUsage::resorts, IconCategoryUsage::pois}));
        QVERIFY(!store.isIconAvailable(QStringLiteral("Icon/Star"), {}));
        QVERIFY(!store.isIconAvailable(QStringLiteral("Icon/Paw"), {IconCategoryUsage::pois}));
        QVERIFY(store.isIconAvailable(QStringLiteral("Icon/Kennel"), {IconCategoryUsage::areas}));
        QVERIFY(store.isIconAvailable(QStringLiteral(u"Icon/Caf\u00E9"), {IconCategoryUsage::areas}));
        QVERIFY(!store.isIconAvailable(QStringLiteral(u"Icon/Caf\u00E9"), {IconCategoryUsage::pois}));
        const QStringList uncategorized = store.uncategorizedIcons();
        // The categories name five icons, but only four are taken off: park, star, paw and kennel.
        // The accented café icon is not among the known icons and so has nothing to be subtracted
        // from.
        QCOMPARE(uncategorized.size(), ImageAsset::allIcons().size() - 4);
        QVERIFY(!uncategorized.contains(QStringLiteral("Icon/Paw")));
        QVERIFY(!uncategorized.contains(QStringLiteral("Icon/Kennel")));
        QVERIFY(std::is_sorted(uncategorized.begin(), uncategorized.end()));
    }

    // Command channel

    void commandChannelPassesValuesThrough()
    {
        CommandManager commands;
        commands.sendSaveItem(); // nobody listens: lost
        // Sent before anything is connected. The value must not be stored and handed to a later
        // listener, which the empty list below confirms.
        commands.sendItemCanBeSaved(true);
        int saves = 0;
        int otherSaves = 0;
        QList<bool> states;
        // The connection is kept so that this listener alone can be taken off later.
        auto first = connect(&commands, &CommandManager::saveItem, [&] { ++saves; });
        connect(&commands, &CommandManager::saveItem, [&] { ++otherSaves; });
        connect(&commands, &CommandManager::itemCanBeSaved, [&](bool value) { states.append(value); });
        QCOMPARE(saves, 0);
        QVERIFY(states.isEmpty());
        commands.sendSaveItem();
        commands.sendItemCanBeSaved(false);
        commands.sendItemCanBeSaved(true);
        QCOMPARE(saves, 1);
        QCOMPARE(otherSaves, 1);
        // Holds the two values sent after connecting, in their order; the first true is missing
        // from it.
        QCOMPARE(states, (QList<bool>{false, true}));
        disconnect(first);
        // After the disconnect the second listener still counts up to two while the first stays at
        // one.
        commands.sendSaveItem();
        QCOMPARE(saves, 1);
        QCOMPARE(otherSaves, 2);
    }
};

// Runs the tests with an event loop but without a GUI application. The class with Q_OBJECT is
// declared in this source file, so its generated meta-object code has to be included at the end.
QTEST_GUILESS_MAIN(TestFirestoreManager)
#include "tst_firestoremanager.moc"
