// The store on the Firestore emulator beside the embedded database, on the generated
// data set of 10k points of interest: the full load chain, and the time from a save
// to the listener's snapshot in the store (a point of interest saved; a resort saved,
// which re-reads its dependants through the listener cascade).
//
// Needs FIRESTORE_EMULATOR_HOST (scripts/emulators.sh start); without it the Firestore
// cases report an error and only the embedded ones run.

#include "../BenchSupport.h"
#include "SeedData.h"

#include "model/RecordDocuments.h"
#include "platform/SqliteDatabase.h"
#include "platform/firestore/FirestoreDatabase.h"
#include "store/FirestoreManager.h"
#include "store/NotificationCenter.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include "platform/firestore/FirestoreValues.h"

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
    return new FirestoreDatabase(*settings, nullptr);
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
