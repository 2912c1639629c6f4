// The store on the embedded database at 1k, 10k and 100k points of interest with
// proportionate resorts, locations and areas (the zefa-seed generator): start-up (its
// time, its processor time and how often each point of interest was decoded), the
// load chain, one listener cascade, one saved point of interest, peak memory and the
// identifier check; and the two stages of a start-up that cost the most, on one thread
// each: decoding the points of interest's stored texts and building their records. With ZEFA_BENCH_LARGE=1 in the environment the start-up and the
// saved point of interest are measured at 1M too (the seeding alone takes a while).
//
// Every timed benchmark also reads and decodes the same file with sqlite3 and simdjson
// once per round (the floor, outside the timed part) and reports the medians of both
// and their ratio: `ms`, `floor_ms` and `x_floor`.

#include "FloorReader.h"
#include "SeedData.h"

#include "../BenchSupport.h"
#include "../SeededDatabase.h"

#include "model/RecordDocuments.h"
#include "platform/DocumentJson.h"
#include "platform/SqliteDatabase.h"
#include "store/FirestoreManager.h"
#include "store/IdentifierIndex.h"
#include "store/NotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kStartupChildOption = QStringLiteral("--startup-child=");
const QString kSavesOption = QStringLiteral("--saves=");

// The processor time of every thread of the process so far, in milliseconds.
double processCPUMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// The timed rounds of one benchmark beside the floor's rounds on the same file.
class Rounds
{
public:
    explicit Rounds(QString path) : m_path(std::move(path)) {}

    // Runs the floor once (untimed); call it inside the loop, before the timed part.
    void measureFloor()
    {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = processCPUMilliseconds();
        const auto collections = Floor::readAll(QFile::encodeName(m_path).toStdString());
        m_floor.push_back(double(timer.nsecsElapsed()) / 1e6);
        m_floorCPU.push_back(processCPUMilliseconds() - cpuBefore);
        benchmark::DoNotOptimize(Floor::documentCount(collections));
    }

    // Records one timed round and hands it to the benchmark as the iteration's time.
    void record(benchmark::State &state, double milliseconds)
    {
        m_rounds.push_back(milliseconds);
        state.SetIterationTime(milliseconds / 1e3);
    }

    void report(benchmark::State &state) const
    {
        const double rounds = median(m_rounds);
        const double floor = median(m_floor);
        state.counters["ms"] = rounds;
        state.counters["floor_ms"] = floor;
        state.counters["x_floor"] = floor > 0 ? rounds / floor : 0;
    }

    // The floor's median processor time (it reads on one thread).
    double floorCPUMilliseconds() const { return median(m_floorCPU); }

private:
    QString m_path;
    std::vector<double> m_rounds;
    std::vector<double> m_floor;
    std::vector<double> m_floorCPU;
};

// How one start-up went: from the store's creation (with the listeners added at
// once, as the application does when its window becomes active) until the last load
// line, and the longest stretch the event loop was blocked after the first points of
// interest were in memory.
struct StartUp
{
    double settledMilliseconds = 0;
    double cpuMilliseconds = 0; // of every thread of the process
    double longestBlockMilliseconds = 0;
    int poiLoads = 0;
    qsizetype pois = 0;
    quint64 poisDecoded = 0; // points of interest read from their documents
    quint64 poisRebound = 0; // records only rebound to other parents
    quint64 documentsDecoded = 0; // documents of every collection the database decoded
    qsizetype documents = 0; // in every collection
};

// `then`, when given, runs with the store once it has settled, before it goes.
StartUp startUp(const QString &path, const std::function<void(FirestoreManager &)> &then = {})
{
    // The store lives on after the result is taken; it goes when this returns.
    StartUp result;
    const double cpuBefore = processCPUMilliseconds();
    StartUpWatch watch(400);
    auto store = std::make_unique<FirestoreManager>(new SqliteDatabase(path));
    QMetaObject::invokeMethod(store.get(), [&] { store->addListeners(true); }, Qt::QueuedConnection);
    watch.run([&] { return store.get(); });

    result.cpuMilliseconds = processCPUMilliseconds() - cpuBefore;
    result.poiLoads = watch.poiLoads();
    result.settledMilliseconds = watch.settledMilliseconds();
    result.pois = store->pois().size();
    result.poisDecoded = store->deliveryCounts().poisDecoded;
    result.poisRebound = store->deliveryCounts().poisRebound;
    if (const auto *database = dynamic_cast<const SqliteDatabase *>(store->database()))
        result.documentsDecoded = database->decodedDocumentCount();
    result.documents = store->resorts().size() + store->locations().size() + store->areas().size()
        + store->pois().size() + store->iconCategories().size();
    result.longestBlockMilliseconds = watch.blocks().longestMilliseconds();
    if (then)
        then(*store);
    return result;
}

// The process's peak resident memory so far, in megabytes (VmHWM).
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// From the store's creation until the last load line, with the load chain and the
// listeners running together as at application start.
void BM_StartUp(benchmark::State &state)
{
    const int pois = int(state.range(0));
    Rounds rounds(seededDatabase(pois));
    double longestBlock = 0;
    int poiLoads = 0;
    std::vector<double> cpu;
    double decodesPerPOI = 0;
    double reboundPerPOI = 0;
    double documentDecodes = 0;
    for (auto _ : state) {
        rounds.measureFloor();
        const StartUp run = startUp(seededDatabase(pois));
        if (run.pois != pois)
            state.SkipWithError("not every point of interest was loaded");
        rounds.record(state, run.settledMilliseconds);
        longestBlock = std::max(longestBlock, run.longestBlockMilliseconds);
        poiLoads = run.poiLoads;
        cpu.push_back(run.cpuMilliseconds);
        if (run.pois > 0) {
            decodesPerPOI = std::max(decodesPerPOI, double(run.poisDecoded) / double(run.pois));
            reboundPerPOI = std::max(reboundPerPOI, double(run.poisRebound) / double(run.pois));
            documentDecodes = std::max(documentDecodes, double(run.documentsDecoded) / double(run.documents));
        }
    }
    rounds.report(state);
    state.counters["block_ms"] = longestBlock;
    state.counters["poi_loads"] = poiLoads;
    // The processor time the start-up took on all threads, against the floor's (which
    // reads on one thread); how often each point of interest was read from its
    // document and only rebound to other parents, and how often the database decoded
    // each document (the most of any round).
    const double floorCPU = rounds.floorCPUMilliseconds();
    state.counters["cpu_ms"] = median(cpu);
    state.counters["floor_cpu_ms"] = floorCPU;
    state.counters["cpu_x_floor"] = floorCPU > 0 ? median(cpu) / floorCPU : 0;
    state.counters["decodes_per_poi"] = decodesPerPOI;
    state.counters["rebinds_per_poi"] = reboundPerPOI;
    state.counters["db_decodes_per_doc"] = documentDecodes;
}

// Peak memory of a process that starts the store on the file and lets it settle, then
// saves the second argument's number of points of interest one after the other (run
// in a child process, so that nothing else this program holds is counted).
void BM_PeakMemory(benchmark::State &state)
{
    const int pois = int(state.range(0));
    const QString path = seededDatabase(pois);
    const QString saves = kSavesOption + QString::number(state.range(1));
    double peak = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {kStartupChildOption + path, saves});
        child.waitForFinished(-1);
        peak = child.readAllStandardOutput().trimmed().toDouble();
        if (child.exitCode() != 0 || peak <= 0)
            state.SkipWithError("the start-up process failed");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["peak_MB"] = peak;
}

// From opening the file to the last array of the chain being in memory.
void BM_LoadChain(benchmark::State &state)
{
    const int pois = int(state.range(0));
    Rounds rounds(seededDatabase(pois));
    std::unique_ptr<FirestoreManager> store;
    for (auto _ : state) {
        store.reset(); // the previous store's destruction is not part of the chain
        rounds.measureFloor();
        QElapsedTimer timer;
        timer.start();
        store = std::make_unique<FirestoreManager>(new SqliteDatabase(seededDatabase(pois)));
        waitForNotification(LoadNotification::didLoadPOIs());
        rounds.record(state, double(timer.nsecsElapsed()) / 1e6);
        if (store->pois().size() != pois)
            state.SkipWithError("not every point of interest was loaded");
    }
    rounds.report(state);
}

// A store with its listeners added and everything they deliver at start handled.
std::unique_ptr<FirestoreManager> listeningStore(int pois)
{
    auto store = std::make_unique<FirestoreManager>(new SqliteDatabase(seededDatabase(pois)), false);
    bool ready = false;
    store->addListeners(true, [&] { ready = true; });
    while (!ready || store->pois().size() != pois || store->iconCategories().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Let every delivery of the set-up cascade arrive before timing anything.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 300 || store->hasWaitingWork()) {
        if (store->hasWaitingWork())
            quiet.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return store;
}

// A saved resort: from the write until the points of interest are read again against
// it (resort snapshot, new locations listener and snapshot, areas, points of interest).
// The round ends at the points-of-interest load that carries the new resort title.
void BM_ListenerCascade(benchmark::State &state)
{
    const int pois = int(state.range(0));
    Rounds rounds(seededDatabase(pois));
    const auto store = listeningStore(pois);
    Resort resort = store->resorts().first();
    int round = 0;
    for (auto _ : state) {
        rounds.measureFloor();
        resort.title = QStringLiteral("Renamed %1").arg(++round);
        QElapsedTimer timer;
        timer.start();
        store->saveResort(resort);
        waitForNotification(LoadNotification::didLoadPOIs(), [&] {
            for (const POI &poi : store->pois()) {
                if (poi.resort->id == resort.id)
                    return poi.resort->title == resort.title;
            }
            return false;
        });
        rounds.record(state, double(timer.nsecsElapsed()) / 1e6);
    }
    rounds.report(state);
}

// One saved point of interest: from the write until the store holds it, and the
// longest stretch the event loop was blocked meanwhile: block_ms in the worst round
// (the first write of a session checks the file's integrity first), block_median_ms
// the median over the rounds.
void BM_SavePOI(benchmark::State &state)
{
    const int pois = int(state.range(0));
    Rounds rounds(seededDatabase(pois));
    const auto store = listeningStore(pois);
    POI poi = store->pois().at(pois / 2);
    int round = 0;
    std::vector<double> blocksPerRound;
    for (auto _ : state) {
        rounds.measureFloor();
        poi.title = QStringLiteral("Saved %1").arg(++round);
        QElapsedTimer timer;
        timer.start();
        BlockWatch blocks(timer);
        blocks.firstContentAt(0);
        blocks.start();
        store->savePOI(poi);
        // Looked up by identifier: a pass over the array here would be counted as the
        // store's block.
        waitForNotification(LoadNotification::didLoadPOIs(), [&] {
            const std::optional<POI> stored = store->findPOI(poi.id);
            return stored && stored->title == poi.title;
        });
        rounds.record(state, double(timer.nsecsElapsed()) / 1e6);
        // The stretch that ends with the notification is seen at the next tick.
        QEventLoop after;
        QTimer::singleShot(5, &after, &QEventLoop::quit);
        after.exec();
        blocksPerRound.push_back(blocks.longestMilliseconds());
    }
    rounds.report(state);
    state.counters["block_ms"] = *std::max_element(blocksPerRound.begin(), blocksPerRound.end());
    state.counters["block_median_ms"] = median(blocksPerRound);
}

// The floor alone.
void BM_Floor(benchmark::State &state)
{
    const std::string path = QFile::encodeName(seededDatabase(int(state.range(0)))).toStdString();
    size_t documents = 0;
    for (auto _ : state)
        documents = Floor::documentCount(Floor::readAll(path));
    state.counters["documents"] = double(documents);
}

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
}

// The stored texts of one collection of the seeded file, in identifier order.
std::vector<QByteArray> storedTexts(int pois, const char *collection)
{
    std::vector<QByteArray> texts;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(seededDatabase(pois)).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, "SELECT fields FROM documents WHERE collection = ?1 ORDER BY id", -1, &query, nullptr);
    sqlite3_bind_text(query, 1, collection, -1, SQLITE_STATIC);
    while (sqlite3_step(query) == SQLITE_ROW) {
        texts.emplace_back(static_cast<const char *>(sqlite3_column_blob(query, 0)),
                           sqlite3_column_bytes(query, 0));
    }
    sqlite3_finalize(query);
    sqlite3_close_v2(db);
    return texts;
}

// Every point of interest's stored text decoded into its fields, on one thread.
void BM_DecodePOIs(benchmark::State &state)
{
    const std::vector<QByteArray> texts = storedTexts(int(state.range(0)), "pois");
    std::vector<DocumentFields> decoded;
    for (auto _ : state) {
        decoded.reserve(texts.size());
        for (const QByteArray &text : texts)
            decoded.push_back(*DocumentJson::decode(text));
        benchmark::DoNotOptimize(decoded.data());
        state.PauseTiming(); // freeing them is no part of a start-up
        decoded.clear();
        state.ResumeTiming();
    }
    state.counters["ns_per_poi"] =
        benchmark::Counter(double(texts.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The parents of the seeded file's points of interest, looked up as the store looks
// them up.
class SeededLookup : public RecordLookup
{
public:
    explicit SeededLookup(int pois) { fill(pois); }

    const SharedValue<Resort> *findResort(const QString &id) const override
    {
        const qsizetype index = m_resortIndex.indexOf(id);
        return index < 0 ? nullptr : &m_resorts.at(index);
    }
    const SharedValue<Location> *findLocation(const QString &id) const override
    {
        const qsizetype index = m_locationIndex.indexOf(id);
        return index < 0 ? nullptr : &m_locations.at(index);
    }
    const SharedValue<Area> *findArea(const QString &id) const override
    {
        const qsizetype index = m_areaIndex.indexOf(id);
        return index < 0 ? nullptr : &m_areas.at(index);
    }

private:
    void fill(int pois);

    QList<SharedValue<Resort>> m_resorts;
    QList<SharedValue<Location>> m_locations;
    QList<SharedValue<Area>> m_areas;
    IdentifierIndex m_resortIndex;
    IdentifierIndex m_locationIndex;
    IdentifierIndex m_areaIndex;
};

// The identifiers of a collection of the seeded file, in identifier order.
QStringList storedIdentifiers(int pois, const char *collection)
{
    QStringList ids;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(seededDatabase(pois)).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM documents WHERE collection = ?1 ORDER BY id", -1, &query, nullptr);
    sqlite3_bind_text(query, 1, collection, -1, SQLITE_STATIC);
    while (sqlite3_step(query) == SQLITE_ROW)
        ids.append(QString::fromUtf8(static_cast<const char *>(sqlite3_column_blob(query, 0)), sqlite3_column_bytes(query, 0)));
    sqlite3_finalize(query);
    sqlite3_close_v2(db);
    return ids;
}

template<typename Record, typename Read>
QList<Record> seededRecords(int pois, const char *collection, const Read &read)
{
    const QStringList ids = storedIdentifiers(pois, collection);
    const std::vector<QByteArray> texts = storedTexts(pois, collection);
    QList<Record> records;
    for (size_t i = 0; i < texts.size(); ++i)
        records.append(read(Document{ids.at(qsizetype(i)), *DocumentJson::decode(texts[i])}));
    return records;
}

void SeededLookup::fill(int pois)
{
    const QList<Resort> resorts = seededRecords<Resort>(
        pois, "resorts", [](const Document &document) { return RecordDocuments::resortFromDocument(document); });
    for (const Resort &resort : resorts)
        m_resorts.append(resort);
    m_resortIndex.rebuild(resorts);
    const QList<Location> locations = seededRecords<Location>(pois, "locations", [this](const Document &document) {
        return RecordDocuments::locationFromDocument(document, *this);
    });
    for (const Location &location : locations)
        m_locations.append(location);
    m_locationIndex.rebuild(locations);
    const QList<Area> areas = seededRecords<Area>(
        pois, "areas", [this](const Document &document) { return RecordDocuments::areaFromDocument(document, *this); });
    for (const Area &area : areas)
        m_areas.append(area);
    m_areaIndex.rebuild(areas);
}

// The records of the points of interest read from their decoded documents, on one thread.
void BM_ReadPOIRecords(benchmark::State &state)
{
    const int pois = int(state.range(0));
    const SeededLookup lookup(pois);
    const QStringList ids = storedIdentifiers(pois, "pois");
    QList<Document> documents;
    const std::vector<QByteArray> texts = storedTexts(pois, "pois");
    for (size_t i = 0; i < texts.size(); ++i)
        documents.append(Document{ids.at(qsizetype(i)), *DocumentJson::decode(texts[i])});
    QList<POI> records;
    for (auto _ : state) {
        records.resize(documents.size());
        for (qsizetype i = 0; i < documents.size(); ++i)
            records[i] = RecordDocuments::poiFromDocument(documents.at(i), lookup);
        benchmark::DoNotOptimize(records.constData());
        state.PauseTiming();
        records.clear();
        state.ResumeTiming();
    }
    state.counters["ns_per_poi"] = benchmark::Counter(double(documents.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

// Registers `function` at the three sizes with enough rounds for a stable median:
// `rounds` at 1k and 10k, and at least five at 100k (unless one round is enough).
void registerSizes(const char *name, void (*function)(benchmark::State &), int rounds, bool manualTime = true)
{
    for (int pois : {1000, 10000, 100000}) {
        auto *benchmark = benchmark::RegisterBenchmark(name, function)
                              ->Arg(pois)
                              ->Unit(benchmark::kMillisecond)
                              ->Iterations(pois == 100000 && rounds > 1 ? std::max(5, rounds / 2) : rounds);
        if (manualTime)
            benchmark->UseManualTime();
    }
}

// The child process of BM_PeakMemory: one start-up and `saves` saves of one point of
// interest each, then the peak in megabytes.
int startupChild(const QString &path, int saves)
{
    const StartUp run = startUp(path, [saves](FirestoreManager &store) {
        for (int round = 1; round <= saves; ++round) {
            POI poi = store.pois().at((qsizetype(round) * 7919) % store.pois().size());
            poi.title = QStringLiteral("Saved again %1").arg(round);
            store.savePOI(poi);
            waitForNotification(LoadNotification::didLoadPOIs(), [&] {
                const std::optional<POI> stored = store.findPOI(poi.id);
                return stored && stored->title == poi.title;
            });
        }
    });
    std::printf("%.1f\n", peakMegabytes());
    return run.pois > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("main.info=false"));
    if (argc == 3 && QString::fromLocal8Bit(argv[1]).startsWith(kStartupChildOption)) {
        return startupChild(QString::fromLocal8Bit(argv[1]).mid(kStartupChildOption.size()),
                            QString::fromLocal8Bit(argv[2]).mid(kSavesOption.size()).toInt());
    }

    registerSizes("BM_Floor", BM_Floor, 10, false);
    registerSizes("BM_StartUp", BM_StartUp, 5);
    registerSizes("BM_LoadChain", BM_LoadChain, 10);
    registerSizes("BM_ListenerCascade", BM_ListenerCascade, 10);
    registerSizes("BM_SavePOI", BM_SavePOI, 10);
    if (qEnvironmentVariableIntValue("ZEFA_BENCH_LARGE") == 1) {
        benchmark::RegisterBenchmark("BM_StartUp", BM_StartUp)
            ->Arg(1000000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseManualTime();
        benchmark::RegisterBenchmark("BM_SavePOI", BM_SavePOI)
            ->Arg(1000000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseManualTime();
        benchmark::RegisterBenchmark("BM_PeakMemory", BM_PeakMemory)
            ->Args({1000000, 50})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
    for (int pois : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("BM_PeakMemory", BM_PeakMemory)
            ->Args({pois, 0})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
    benchmark::RegisterBenchmark("BM_PeakMemory", BM_PeakMemory)
        ->Args({100000, 50})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_DecodePOIs", BM_DecodePOIs)->Arg(100000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadPOIRecords", BM_ReadPOIRecords)->Arg(100000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_IsIDAvailable", BM_IsIDAvailable)->Arg(1000)->Arg(10000)->Arg(100000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
