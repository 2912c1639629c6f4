// The store on the Firestore emulator beside the embedded database, on the generated
// data set of 10k points of interest: the full load chain, and the time from a save
// to the listener's snapshot in the store (a point of interest saved; a resort saved,
// which re-reads its dependants through the listener cascade).
//
// On Firestore alone, the store beside the client's bare listeners, which deliver what
// the emulator sends and nothing more: the start (BM_LoadBesideListen) and a point of
// interest changed by another client (BM_OutsideChange), with their ratio `x_bare`.
//
// Needs FIRESTORE_EMULATOR_HOST (scripts/emulators.sh start); without it the Firestore
// cases report an error and only the embedded ones run.

#include "SeedData.h"

#include "../BenchSupport.h"

#include "model/RecordDocuments.h"
#include "platform/SqliteDatabase.h"
#include "platform/firestore/FirestoreDatabase.h"
#include "platform/firestore/FirestoreValues.h"
#include "store/FirestoreManager.h"
#include "store/NotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int poiCount = 10000;
enum Backend { Embedded = 0, Firestore = 1 };

const SeedData &seedData()
{
    static const SeedData data = SeedGenerator::generate(poiCount);
    return data;
}

// Writes the data set in commits of 500 documents, straight over gRPC.
bool seedFirestore(const FirestoreSettings &settings)
{
    namespace v1 = google::firestore::v1;
    auto stub = v1::Firestore::NewStub(
        grpc::CreateChannel(settings.emulatorHost.toStdString(), grpc::InsecureChannelCredentials()));
    const SeedData &data = seedData();
    for (const auto &[collection, documents] : data.collections()) {
        for (qsizetype start = 0; start < documents->size(); start += 500) {
            v1::CommitRequest request;
            request.set_database(settings.databaseName().toStdString());
            for (qsizetype i = start; i < std::min(start + 500, documents->size()); ++i) {
                v1::Document *document = request.add_writes()->mutable_update();
                document->set_name(QString(settings.documentsRoot() + u'/' + collection + u'/' + documents->at(i).id)
                                       .toStdString());
                FirestoreValues::fieldsToProto(documents->at(i).fields, document->mutable_fields());
            }
            grpc::ClientContext context;
            context.AddMetadata("authorization", "Bearer owner");
            v1::CommitResponse response;
            if (!stub->Commit(&context, request, &response).ok())
                return false;
        }
    }
    return true;
}

// The settings of the emulator project holding the data set, seeded on first use, or
// nullptr with the reason.
const FirestoreSettings *seededSettings(QString *why)
{
    static std::optional<FirestoreSettings> settings;
    if (!settings) {
        FirestoreSettings fresh;
        fresh.projectID = QStringLiteral("demo-zefa-bench-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        fresh = fresh.withEnvironment();
        if (fresh.emulatorHost.isEmpty()) {
            *why = QStringLiteral("FIRESTORE_EMULATOR_HOST is not set (scripts/emulators.sh start)");
            return nullptr;
        }
        if (!seedFirestore(fresh)) {
            *why = QStringLiteral("seeding the Firestore emulator failed");
            return nullptr;
        }
        settings = fresh;
    }
    return &*settings;
}

// A client on the seeded data of the backend, or nullptr with the reason.
DocumentDatabase *makeClient(Backend backend, QString *why)
{
    if (backend == Embedded) {
        static QTemporaryDir directory;
        static QString path;
        if (path.isEmpty()) {
            path = directory.filePath(QStringLiteral("seed.sqlite"));
            SqliteDatabase database(path);
            if (SeedGenerator::write(database, seedData()))
                qFatal("cannot seed the embedded database");
        }
        return new SqliteDatabase(path);
    }
    const FirestoreSettings *settings = seededSettings(why);
    return settings ? new FirestoreDatabase(*settings, nullptr) : nullptr;
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"firestore"})->Arg(Embedded)->Arg(Firestore)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// From creating the store to the last array of the chain in memory.
void BM_LoadChain(benchmark::State &state)
{
    QString why;
    if (!std::unique_ptr<DocumentDatabase>(makeClient(Backend(state.range(0)), &why))) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        auto store = std::make_unique<FirestoreManager>(makeClient(Backend(state.range(0)), &why));
        waitForNotification(LoadNotification::didLoadPOIs());
        if (store->pois().size() != poiCount)
            state.SkipWithError("not every point of interest was loaded");
        state.PauseTiming(); // the store's destruction is not part of the chain
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadChain)->Apply(configure)->Iterations(3);

// A store with its five listeners delivering.
std::unique_ptr<FirestoreManager> listeningStore(Backend backend, QString *why)
{
    DocumentDatabase *client = makeClient(backend, why);
    if (!client)
        return nullptr;
    auto store = std::make_unique<FirestoreManager>(client, false);
    bool ready = false;
    store->addListeners(true, [&] { ready = true; });
    while (!ready || store->pois().size() != poiCount || store->iconCategories().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    return store;
}

// A saved point of interest: from the save to the changed array in the store.
void BM_SaveToSnapshot(benchmark::State &state)
{
    QString why;
    auto store = listeningStore(Backend(state.range(0)), &why);
    if (!store) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    POI poi = store->pois().at(poiCount / 2);
    int round = 0;
    for (auto _ : state) {
        poi.title = QStringLiteral("Renamed Ride %1").arg(++round);
        store->savePOI(poi);
        waitForNotification(LoadNotification::didLoadPOIs());
    }
}
BENCHMARK(BM_SaveToSnapshot)->Apply(configure)->Iterations(20);

// A saved resort: from the save to the points of interest read again against it.
void BM_ResortCascade(benchmark::State &state)
{
    QString why;
    auto store = listeningStore(Backend(state.range(0)), &why);
    if (!store) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    Resort resort = store->resorts().first();
    int round = 0;
    for (auto _ : state) {
        resort.title = QStringLiteral("Renamed %1").arg(++round);
        store->saveResort(resort);
        waitForNotification(LoadNotification::didLoadPOIs());
    }
}
BENCHMARK(BM_ResortCascade)->Apply(configure)->Iterations(5);

// The client alone: from a write to a listener's snapshot of a one-document
// collection, without the store's reading and sorting. (On a large collection the
// emulator sends the whole result again after every change, which the hosted service
// does not; the store cases above include that.)
void BM_ClientWriteToListener(benchmark::State &state)
{
    QString why;
    std::unique_ptr<DocumentDatabase> client(makeClient(Backend(state.range(0)), &why));
    if (!client) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    int snapshots = 0;
    client->addSnapshotListener(QStringLiteral("latency"), [&](auto snapshot, auto) { snapshots += snapshot ? 1 : 0; });
    while (snapshots == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    int round = 0;
    for (auto _ : state) {
        const int before = snapshots;
        client->setDocument(QStringLiteral("latency"), QStringLiteral("one"), {{QStringLiteral("round"), ++round}}, {});
        while (snapshots == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_ClientWriteToListener)->Apply(configure)->Iterations(20);

// Side-by-side figures: the store against the bare client, in alternating rounds of
// one run, so that the load of the machine (and of the emulator) weighs on both. Each
// reports the medians, `ms` (the store) and `bare_ms`, and their ratio `x_bare`.

void reportSideBySide(benchmark::State &state, const std::vector<double> &store, const std::vector<double> &bare)
{
    const double storeMedian = median(store);
    const double bareMedian = median(bare);
    state.counters["ms"] = storeMedian;
    state.counters["bare_ms"] = bareMedian;
    state.counters["x_bare"] = bareMedian > 0 ? storeMedian / bareMedian : 0;
}

// Runs the event loop until `done` holds; false when `seconds` passed first.
bool waitUntil(const std::function<bool()> &done, int seconds = 120)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake; // so that the time limit is looked at while nothing else happens
    wake.start(50);
    while (!done()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the event loop run for a while: the streams and workers of the last step settle.
void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

const QString kTitleField = QStringLiteral("title");

// One outside write of a point of interest's title and the moment it arrived.
class OutsideChange
{
public:
    OutsideChange(FirestoreDatabase &writer, const Document &target) : m_writer(writer), m_target(target) {}

    // Writes the next title from the other client; the clock starts here.
    void write()
    {
        m_title = QStringLiteral("Changed Elsewhere %1").arg(++m_round);
        m_arrivedAt = -1;
        m_deliveredAt = -1;
        DocumentFields fields = m_target.fields;
        fields.insert(kTitleField, m_title);
        m_clock.start();
        m_writer.setDocument(RecordDocuments::poisCollection(), m_target.id, fields, {});
    }
    const QString &id() const { return m_target.id; }
    const QString &title() const { return m_title; }
    void arrived()
    {
        if (m_arrivedAt < 0)
            m_arrivedAt = m_clock.nsecsElapsed();
    }
    bool hasArrived() const { return m_arrivedAt >= 0; }
    double milliseconds() const { return double(m_arrivedAt) / 1e6; }
    // Whether a snapshot holds the change.
    bool isIn(const CollectionSnapshot &snapshot) const
    {
        for (const Document &document : snapshot.documents) {
            if (document.id != m_target.id)
                continue;
            const DocumentValue *title = document.fields.find(kTitleField);
            return title && title->toString() && *title->toString() == m_title;
        }
        return false;
    }
    // The moment the store's own client delivered it (see storeChanges).
    void deliveredToStore()
    {
        if (m_deliveredAt < 0)
            m_deliveredAt = m_clock.nsecsElapsed();
    }
    double deliveredToStoreMilliseconds() const { return double(m_deliveredAt) / 1e6; }

private:
    FirestoreDatabase &m_writer;
    const Document &m_target;
    QString m_title;
    int m_round = 0;
    QElapsedTimer m_clock;
    qint64 m_arrivedAt = -1;
    qint64 m_deliveredAt = -1;
};

constexpr int kChangesPerListen = 3;

// The bare client: listeners of its own on the collections the store listens to,
// until the one on the points of interest is sent each outside change. False when a
// change never came.
bool bareChanges(const FirestoreSettings &settings, OutsideChange &change, std::vector<double> &times)
{
    FirestoreDatabase client(settings, nullptr);
    qsizetype waiting = 0;
    for (const auto &[collection, documents] : seedData().collections()) {
        ++waiting;
        auto served = std::make_shared<bool>(false);
        client.addSnapshotListener(collection, [&, served](std::optional<CollectionSnapshot> snapshot,
                                                           std::optional<DatabaseError>) {
            if (!snapshot)
                return;
            if (!*served)
                --waiting;
            *served = true;
            if (change.isIn(*snapshot))
                change.arrived();
        });
    }
    const auto listening = [&] { return waiting == 0; };
    if (!waitUntil(listening))
        return false;
    settle(300);
    for (int i = 0; i < kChangesPerListen; ++i) {
        change.write();
        if (!waitUntil([&] { return change.hasArrived(); }))
            return false;
        times.push_back(change.milliseconds());
        settle(100);
    }
    return true;
}

// The store with its listeners on a client of its own, until its array of points of
// interest holds each outside change. False when a change never came. `ownTimes`
// gets the store's part of each: from its client's delivery of the change (to a
// listener registered before the store's, so called first) until its array holds it.
bool storeChanges(const FirestoreSettings &settings, OutsideChange &change, std::vector<double> &times,
                  std::vector<double> &ownTimes)
{
    auto *client = new FirestoreDatabase(settings, nullptr);
    client->addSnapshotListener(RecordDocuments::poisCollection(),
                                [&](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError>) {
                                    if (snapshot && change.isIn(*snapshot))
                                        change.deliveredToStore();
                                });
    FirestoreManager store(client, false);
    bool listening = false;
    store.addListeners(true, [&] { listening = true; });
    if (!waitUntil([&] {
            return listening && store.pois().size() == poiCount && !store.iconCategories().isEmpty()
                   && !store.hasWaitingWork();
        }))
        return false;
    settle(300);
    QObject::connect(&store, &FirestoreManager::poisChanged, [&] {
        const std::optional<POI> poi = store.findPOI(change.id());
        if (poi && poi->title == change.title())
            change.arrived();
    });
    for (int i = 0; i < kChangesPerListen; ++i) {
        change.write();
        if (!waitUntil([&] { return change.hasArrived() && !store.hasWaitingWork(); }))
            return false;
        times.push_back(change.milliseconds());
        ownTimes.push_back(change.milliseconds() - change.deliveredToStoreMilliseconds());
        settle(100);
    }
    return true;
}

// Another client changes one point of interest: from its write until the store's
// array holds the new title (poisChanged), beside the same change reaching a bare
// client listening to the same collections as the store (the emulator's own delivery). The two take turns, each on a
// fresh client listening on its own; every round times kChangesPerListen changes of
// each. `store_part_ms` is the median of the store's own part of each change (after
// its client delivered it), which the emulator's pace does not sway.
void BM_OutsideChange(benchmark::State &state)
{
    QString why;
    const FirestoreSettings *settings = seededSettings(&why);
    if (!settings) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    FirestoreDatabase writer(*settings, nullptr);
    OutsideChange change(writer, seedData().pois.at(poiCount / 2));
    std::vector<double> store;
    std::vector<double> storePart;
    std::vector<double> bare;
    bool storeFirst = false;
    for (auto _ : state) {
        const size_t storeBefore = store.size();
        for (bool storeTurn : {storeFirst, !storeFirst}) {
            const bool ok = storeTurn ? storeChanges(*settings, change, store, storePart) : bareChanges(*settings, change, bare);
            if (!ok) {
                state.SkipWithError("an outside change never arrived");
                return;
            }
            settle(300);
        }
        storeFirst = !storeFirst;
        state.SetIterationTime(median(std::vector<double>(store.begin() + std::ptrdiff_t(storeBefore), store.end())) / 1e3);
    }
    reportSideBySide(state, store, bare);
    state.counters["store_part_ms"] = median(storePart);
}
BENCHMARK(BM_OutsideChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

// The bare client: from its creation until a listener on each collection has had its
// first snapshot (the Listen stream CURRENT), in milliseconds, and when the points of
// interest came. -1 when a listener failed.
double bareLoad(const FirestoreSettings &settings, double *poisMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    auto client = std::make_unique<FirestoreDatabase>(settings, nullptr);
    const auto collections = seedData().collections();
    qsizetype waiting = collections.size();
    bool failed = false;
    qint64 last = 0;
    for (const auto &[collection, documents] : collections) {
        auto served = std::make_shared<bool>(false);
        const bool isPOIs = collection == RecordDocuments::poisCollection();
        const qsizetype expected = documents->size();
        client->addSnapshotListener(collection, [&, served, isPOIs, expected](std::optional<CollectionSnapshot> snapshot,
                                                                              std::optional<DatabaseError>) {
            if (*served)
                return;
            *served = true;
            --waiting;
            last = clock.nsecsElapsed();
            failed = failed || !snapshot || snapshot->documents.size() != expected;
            if (isPOIs)
                *poisMilliseconds = double(last) / 1e6;
        });
    }
    if (!waitUntil([&] { return waiting == 0; }) || failed)
        return -1;
    return double(last) / 1e6;
}

// The store as the application starts it: from its creation (the load chain unless
// `loadChain` is false, and the listeners added at once) until its last load line. `poiLoads` counts the
// deliveries of points of interest it read; `listenedPOIs` is when its client's
// Listen stream delivered them (to a listener registered just before the store's).
double storeLoad(const FirestoreSettings &settings, bool loadChain, double *firstPOIsMilliseconds, int *poiLoads,
                 double *listenedPOIs)
{
    StartUpWatch watch(1000);
    QElapsedTimer clock;
    clock.start();
    auto *client = new FirestoreDatabase(settings, nullptr);
    *listenedPOIs = -1;
    client->addSnapshotListener(RecordDocuments::poisCollection(),
                                [&](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError>) {
                                    if (snapshot && *listenedPOIs < 0)
                                        *listenedPOIs = double(clock.nsecsElapsed()) / 1e6;
                                });
    auto store = std::make_unique<FirestoreManager>(client, loadChain);
    QMetaObject::invokeMethod(store.get(), [&] { store->addListeners(true); }, Qt::QueuedConnection);
    watch.run([&] { return store.get(); });
    *firstPOIsMilliseconds = watch.firstPOIsMilliseconds();
    *poiLoads = watch.poiLoads();
    return store->pois().size() == poiCount ? watch.settledMilliseconds() : -1;
}

// Loading the data set from Firestore: the store's start (until its last load line)
// beside the bare client's listeners on the same collections until each has its first
// snapshot (the emulator's own Listen delivery). Also `bare_pois_ms`, when the bare
// client had the points of interest, and `x_bare_pois`, the store against that;
// `first_pois_ms`, when the store first held them, `poi_loads`, how many deliveries
// of them it read, and `listened_pois_ms`, when the store's own Listen stream had
// delivered them. With the argument 0 the store starts from its listeners alone,
// without the load chain, which shows what the chain's second reading costs.
void BM_LoadBesideListen(benchmark::State &state)
{
    QString why;
    const FirestoreSettings *settings = seededSettings(&why);
    if (!settings) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    std::vector<double> store;
    std::vector<double> bare;
    std::vector<double> barePOIs;
    std::vector<double> firstPOIs;
    std::vector<double> listenedPOIs;
    int poiLoads = 0;
    bool storeFirst = false;
    for (auto _ : state) {
        for (bool storeTurn : {storeFirst, !storeFirst}) {
            double milliseconds = 0;
            double pois = 0;
            if (storeTurn) {
                double listened = 0;
                milliseconds = storeLoad(*settings, state.range(0) != 0, &pois, &poiLoads, &listened);
                store.push_back(milliseconds);
                firstPOIs.push_back(pois);
                listenedPOIs.push_back(listened);
            } else {
                milliseconds = bareLoad(*settings, &pois);
                bare.push_back(milliseconds);
                barePOIs.push_back(pois);
            }
            if (milliseconds < 0) {
                state.SkipWithError("not every document was loaded");
                return;
            }
            settle(500);
        }
        storeFirst = !storeFirst;
        state.SetIterationTime(store.back() / 1e3);
    }
    reportSideBySide(state, store, bare);
    state.counters["bare_pois_ms"] = median(barePOIs);
    state.counters["x_bare_pois"] = median(barePOIs) > 0 ? median(store) / median(barePOIs) : 0;
    state.counters["first_pois_ms"] = median(firstPOIs);
    state.counters["listened_pois_ms"] = median(listenedPOIs);
    state.counters["poi_loads"] = poiLoads;
}
BENCHMARK(BM_LoadBesideListen)
    ->ArgNames({"chain"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("main.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
