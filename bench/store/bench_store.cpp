// The store on the embedded database: the full load chain, one listener cascade and
// the identifier check, at 1k, 10k and 100k points of interest with proportionate
// resorts, locations and areas (the zefa-seed generator).

#include "../BenchSupport.h"
#include "SeedData.h"

#include "model/RecordDocuments.h"
#include "platform/SqliteDatabase.h"
#include "store/FirestoreManager.h"
#include "store/NotificationCenter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One seeded database file per size, made on first use and kept for the whole run.
QString seededDatabase(int pois)
{
    static QTemporaryDir directory;
    static QHash<int, QString> paths;
    if (auto found = paths.find(pois); found != paths.end())
        return *found;
    const QString path = directory.filePath(QStringLiteral("seed-%1.sqlite").arg(pois));
    SqliteDatabase database(path);
    if (auto error = SeedGenerator::write(database, SeedGenerator::generate(pois)))
        qFatal("cannot seed the benchmark database: %s", qPrintable(error->description));
    paths.insert(pois, path);
    return path;
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
        benchmark::oN);
}

// From opening the file to the last array of the chain being in memory.
void BM_LoadChain(benchmark::State &state)
{
    const int pois = int(state.range(0));
    const QString path = seededDatabase(pois);
    std::unique_ptr<FirestoreManager> store;
    for (auto _ : state) {
        state.PauseTiming(); // the previous store's destruction is not part of the chain
        store.reset();
        state.ResumeTiming();
        store = std::make_unique<FirestoreManager>(new SqliteDatabase(path));
        waitForNotification(LoadNotification::didLoadPOIs());
        if (store->pois().size() != pois)
            state.SkipWithError("not every point of interest was loaded");
    }
    state.SetComplexityN(pois);
}
BENCHMARK(BM_LoadChain)->Apply(configure);

// A saved resort: from the write to the points of interest read again against it
// (resort snapshot, new locations listener and snapshot, areas, points of interest).
void BM_ListenerCascade(benchmark::State &state)
{
    const int pois = int(state.range(0));
    FirestoreManager store(new SqliteDatabase(seededDatabase(pois)), false);
    bool ready = false;
    store.addListeners(true, [&] { ready = true; });
    while (!ready || store.pois().size() != pois || store.iconCategories().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();

    Resort resort = store.resorts().first();
    int round = 0;
    for (auto _ : state) {
        resort.title = QStringLiteral("Renamed %1").arg(++round);
        store.saveResort(resort);
        waitForNotification(LoadNotification::didLoadPOIs());
        if (store.pois().first().resort.title.isEmpty())
            state.SkipWithError("no points of interest");
    }
    state.SetComplexityN(pois);
}
BENCHMARK(BM_ListenerCascade)->Apply(configure);

// One identifier check on every keystroke: half free, half taken identifiers.
void BM_IsIDAvailable(benchmark::State &state)
{
    const int pois = int(state.range(0));
    FirestoreManager store(new SqliteDatabase(seededDatabase(pois)), true);
    waitForNotification(LoadNotification::didLoadPOIs());
    const QStringList candidates = {QStringLiteral("poi-000001"), QStringLiteral("new-attraction"),
                                    QStringLiteral("area-00007"), QStringLiteral("Caf\u00e9 Nouveau"),
                                    QStringLiteral("dining"), QStringLiteral("resort-001-new")};
    qsizetype index = 0;
    for (auto _ : state) {
        const QString &candidate = candidates.at(index++ % candidates.size());
        benchmark::DoNotOptimize(store.isIDAvailable(candidate, QString()));
    }
    state.SetComplexityN(pois);
}
BENCHMARK(BM_IsIDAvailable)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::o1);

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
