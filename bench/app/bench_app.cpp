// The application as a user starts it on an embedded database of 10k and 100k points
// of interest (the zefa-seed generator): the real main window at its default size, the
// store's load chain and live listeners, the columns and the sidebar following every
// delivery. Reports how long until the first points of interest were loaded and until
// the last load line, and the longest stretch the GUI thread was blocked after the
// first points of interest were loaded (`block_ms`), with the stretches over 100 ms.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (e.g. xcb
// under Xvfb). `--stalls` prints every stretch over 50 ms, relative to the first
// points of interest, so that a profile can be read against them.
//
// BM_AppKeystroke: one key in the search field of the Categories column of the running
// application (all attractions listed), until the list has painted.
//
// BM_AppSavePOI and BM_AppCreatePOI: two main windows of the running application at
// their default size, each listing the busiest area of the guide; a point of interest
// of that area saved with a new title, or a new one created in it, until both windows
// list it. `block_ms` is the longest stretch the GUI thread was blocked meanwhile, the
// first save (`first_save_ms`) included; the creations follow the first save.

#include "SeedData.h"

#include "../BenchSupport.h"
#include "../PaintCounter.h"
#include "../SeededDatabase.h"

#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/SceneIdentifiers.h"
#include "app/ZEFAApp.h"
#include "icons/SearchField.h"
#include "model/Category.h"
#include "model/SidebarItem.h"
#include "navigation/CategoriesContentList.h"
#include "navigation/ContentListView.h"
#include "navigation/POIFilterBar.h"
#include "navigation/ResortContentList.h"
#include "navigation/core/SelectionManager.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/SignInService.h"
#include "platform/SqliteDatabase.h"
#include "store/FirestoreManager.h"
#include "store/NotificationCenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool printStalls = false;

// A sign-in that succeeds on the next turn of the event loop.
class ImmediateSignIn final : public SignInService
{
public:
    void signInAnonymously(Completion completion) override
    {
        m_signedIn = true;
        QMetaObject::invokeMethod(
            this, [completion = std::move(completion)] { completion(std::nullopt); }, Qt::QueuedConnection);
    }
    bool isSignedIn() const override { return m_signedIn; }

private:
    bool m_signedIn = false;
};

struct Launch
{
    double firstPOIsMilliseconds = -1;
    double settledMilliseconds = 0;
    std::vector<std::pair<double, double>> stalls; // start after the first POIs, length; over 50 ms
    double longestBlockMilliseconds = 0;
    qsizetype pois = 0;
};

// Launches the application on the file as the program does and runs its event loop
// until the start-up has settled; then runs `settled` on the running application.
Launch launch(const QString &path, const std::function<void(ZEFAApp &)> &settled = {})
{
    Launch result;
    QTemporaryDir home;
    InMemoryCredentialStore credentials;
    QSettings userDefaults(home.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    ImmediateSignIn signIn;
    std::unique_ptr<FirestoreManager> store;

    StartUpWatch watch(600);

    ZEFAApp::Platform platform;
    platform.credentials = &credentials;
    platform.userDefaults = &userDefaults;
    platform.signIn = &signIn;
    platform.store = [&] {
        store = std::make_unique<FirestoreManager>(new SqliteDatabase(path));
        return store.get();
    };
    platform.quit = [] {};
    {
        ZEFAApp app{InstallationConfig(), platform};
        app.launch();
        watch.run([&] { return store.get(); });
        result.firstPOIsMilliseconds = watch.firstPOIsMilliseconds();
        result.settledMilliseconds = watch.settledMilliseconds();
        result.pois = store ? store->pois().size() : 0;
        result.longestBlockMilliseconds = watch.blocks().longestMilliseconds();
        result.stalls = watch.blocks().stalls();
        if (settled)
            settled(app);
    }
    return result;
}

void BM_AppStartUp(benchmark::State &state)
{
    const int pois = int(state.range(0));
    const QString path = seededDatabase(pois);
    double longestBlock = 0;
    double firstPOIs = 0;
    int overLimit = 0;
    for (auto _ : state) {
        const Launch run = launch(path);
        // The creation benchmarks, when they ran first, added to the file.
        if (run.pois < pois)
            state.SkipWithError("not every point of interest was loaded");
        state.SetIterationTime(run.settledMilliseconds / 1e3);
        longestBlock = std::max(longestBlock, run.longestBlockMilliseconds);
        firstPOIs = std::max(firstPOIs, run.firstPOIsMilliseconds);
        for (const auto &[start, length] : run.stalls) {
            if (length > 100)
                ++overLimit;
            if (printStalls)
                std::printf("  stall at +%.0f ms: %.0f ms\n", start, length);
        }
    }
    state.counters["first_pois_ms"] = firstPOIs;
    state.counters["block_ms"] = longestBlock;
    state.counters["blocks_over_100ms"] = overLimit;
}

// A keystroke in the running application: the main window shows the Categories
// entry with all attractions listed, and a key in the search field (alternately the
// first letter of a title and Backspace) is timed until the list has painted.
void BM_AppKeystroke(benchmark::State &state)
{
    const int pois = int(state.range(0));
    launch(seededDatabase(pois), [&](ZEFAApp &app) {
        auto *window = qobject_cast<MainWindow *>(app.windows(SceneIdentifier::mainWindow()).value(0));
        ContentView *view = window ? window->currentContentView() : nullptr;
        auto *selection = view ? view->findChild<SelectionManager *>() : nullptr;
        if (!selection) {
            state.SkipWithError("no main window");
            return;
        }
        selection->setSidebar(SidebarItem::fixedEntry(SidebarItemType::categories, QStringLiteral("Icon/Star")));
        QCoreApplication::processEvents();
        selection->setContent({toItem(Category(Category::attraction)), std::nullopt, std::nullopt});
        QTest::qWait(200);
        CategoriesContentList *column = nullptr;
        for (auto *candidate : view->findChildren<CategoriesContentList *>()) {
            if (candidate->depth() == 1 && candidate->poiFilterBar() && candidate->poiFilterBar()->isVisible())
                column = candidate;
        }
        if (!column) {
            state.SkipWithError("no Categories column with a search field");
            return;
        }
        QWidget *field = column->poiFilterBar()->searchField();
        QWidget *viewport = column->listView()->viewport();
        field->setFocus();
        QTest::qWait(100);
        const int listed = column->listView()->model()->rowCount();
        PaintCounter painted(viewport);
        QElapsedTimer clock;
        double longest = 0;
        qsizetype i = 0;
        for (auto _ : state) {
            const int before = painted.paints;
            clock.start();
            QTest::keyClick(field, i++ % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
            while (painted.paints == before && clock.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const double milliseconds = double(clock.nsecsElapsed()) / 1e6;
            longest = std::max(longest, milliseconds);
            state.SetIterationTime(milliseconds / 1e3);
        }
        state.counters["rows"] = listed;
        state.counters["longest_ms"] = longest;
    });
}

// Two main windows of the running application, each with the busiest area of the
// guide selected in its resort columns.
struct TwoWindows
{
    Area area;
    QList<ResortContentList *> poiColumns;
};

std::optional<TwoWindows> openTwoWindows(ZEFAApp &app)
{
    FirestoreManager &store = app.store();
    const std::pair<Area, int> busiest = busiestArea(poisPerArea(store.pois()));
    if (busiest.second == 0)
        return std::nullopt;
    while (app.windows(SceneIdentifier::mainWindow()).size() < 2)
        app.openWindow(SceneIdentifier::mainWindow());
    TwoWindows result{busiest.first, {}};
    for (QWidget *widget : app.windows(SceneIdentifier::mainWindow())) {
        auto *window = qobject_cast<MainWindow *>(widget);
        ContentView *view = window ? window->currentContentView() : nullptr;
        if (!view)
            return std::nullopt;
        SelectionManager &selection = view->selectionManager();
        selection.select(SidebarItem::forResort(result.area.resort));
        QTest::qWait(100);
        selection.setContent({toItem(result.area.location.get()), toItem(result.area), std::nullopt});
        QTest::qWait(100);
        for (auto *column : view->findChildren<ResortContentList *>()) {
            if (column->depth() == 2)
                result.poiColumns.append(column);
        }
    }
    if (result.poiColumns.size() != 2)
        return std::nullopt;
    return result;
}

// Whether the list shows the point of interest under this title.
bool lists(const ResortContentList *column, const QString &id, const QString &title)
{
    const QAbstractItemModel *model = column->listView()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(ContentRow::ItemRole).value<ItemRepresentable>().id == id)
            return index.data(Qt::DisplayRole).toString() == title;
    }
    return false;
}

// Runs `write` and the event loop until every window lists the point of interest under
// `title`; returns how long that took, and the longest block of the GUI thread in it.
std::pair<double, double> untilListed(const TwoWindows &windows, const QString &id, const QString &title,
                                      const std::function<void()> &write)
{
    QElapsedTimer clock;
    clock.start();
    BlockWatch blocks(clock);
    blocks.firstContentAt(0);
    blocks.start();
    write();
    const auto listedEverywhere = [&] {
        return std::all_of(windows.poiColumns.begin(), windows.poiColumns.end(),
                           [&](const ResortContentList *column) { return lists(column, id, title); });
    };
    while (!listedEverywhere() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double milliseconds = double(clock.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    return {milliseconds, std::max(blocks.longestMilliseconds(), milliseconds > 10000 ? milliseconds : 0.0)};
}

// Starts the application on the benchmark's number of points of interest with two main
// windows listing one area, and runs `measure` on them with a point of interest of that area.
template<typename Measure>
void withTwoWindows(benchmark::State &state, const Measure &measure)
{
    launch(seededDatabase(int(state.range(0))), [&](ZEFAApp &app) {
        const std::optional<TwoWindows> windows = openTwoWindows(app);
        if (!windows) {
            state.SkipWithError("no two main windows listing an area");
            return;
        }
        FirestoreManager &store = app.store();
        // A copy: the store's array is replaced while the benchmark saves.
        const POI listed = *std::find_if(store.pois().cbegin(), store.pois().cend(),
                                         [&](const POI &poi) { return poi.hasArea(windows->area); });
        measure(store, *windows, listed);
    });
}

// Where a point of interest stands in the store's sorted array.
qsizetype positionOf(const FirestoreManager &store, const QString &id)
{
    const auto found =
        std::find_if(store.pois().cbegin(), store.pois().cend(), [&](const POI &poi) { return poi.id == id; });
    return found - store.pois().cbegin();
}

// A point of interest of the listed area saved again and again, each time with the
// next of `titles` (the plain save of an editor), until both windows list it under
// that title. `moved_over` counts the records the first save moved it past in the
// sorted array: a record moves past every other one of the same title.
void savePOITitles(benchmark::State &state, const std::function<QStringList(const QString &)> &titles)
{
    withTwoWindows(state, [&](FirestoreManager &store, const TwoWindows &windows, const POI &record) {
        const QStringList cycle = titles(record.title);
        double longest = 0;
        // Every save writes: a run after another on the same file starts from the title
        // the last one left.
        qsizetype i = cycle.constFirst() == record.title ? 1 : 0;
        const auto save = [&] {
            POI edited = *store.findPOI(record.id);
            edited.title = cycle.at(i++ % cycle.size());
            const auto [milliseconds, block] =
                untilListed(windows, record.id, edited.title, [&] { store.savePOI(edited); });
            if (milliseconds > 10000)
                state.SkipWithError("the save was not listed");
            longest = std::max(longest, block);
            return milliseconds;
        };
        // The first write of a session waits for the check of the whole file (made on
        // a reading thread); it is reported on its own.
        const qsizetype before = positionOf(store, record.id);
        state.counters["first_save_ms"] = save();
        state.counters["moved_over"] = double(std::abs(positionOf(store, record.id) - before));
        for (auto _ : state)
            state.SetIterationTime(save() / 1e3);
        state.counters["block_ms"] = longest;
    });
}

// The title edited, so that the record moves past the others of its title.
void BM_AppSavePOI(benchmark::State &state)
{
    savePOITitles(state, [](const QString &title) {
        const QString edited = QStringLiteral(" (edited)");
        const QString bare = title.endsWith(edited) ? title.chopped(edited.size()) : title;
        return QStringList{bare + edited, bare};
    });
}

// The title given or rid of a leading article, which leaves the record where it is.
void BM_AppSavePOIInPlace(benchmark::State &state)
{
    savePOITitles(state, [](const QString &title) {
        const QString bare = title.startsWith(QStringLiteral("The ")) ? title.mid(4) : title;
        return QStringList{QStringLiteral("The ") + bare, bare};
    });
}

// A new point of interest created in the listed area, until both windows list it.
void BM_AppCreatePOI(benchmark::State &state)
{
    withTwoWindows(state, [&](FirestoreManager &store, const TwoWindows &windows, const POI &model) {
        double longest = 0;
        // The first write of a session, which waits for the check of the file.
        POI first = *store.findPOI(model.id);
        first.title += QStringLiteral(" (edited)");
        untilListed(windows, first.id, first.title, [&] { store.savePOI(first); });
        for (auto _ : state) {
            POI created = model;
            created.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            created.title = QStringLiteral("New ") + created.id;
            created.revision = {};
            const auto [milliseconds, block] = untilListed(windows, created.id, created.title, [&] {
                store.create<POI>(created, [](const SaveOutcome<POI> &) {});
            });
            if (milliseconds > 10000)
                state.SkipWithError("the new point of interest was not listed");
            state.SetIterationTime(milliseconds / 1e3);
            longest = std::max(longest, block);
        }
        state.counters["block_ms"] = longest;
    });
}

} // namespace

BENCHMARK(BM_AppSavePOI)->Arg(10000)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppSavePOIInPlace)->Arg(10000)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppCreatePOI)->Arg(10000)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppKeystroke)->Arg(100000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppStartUp)->Arg(10000)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stalls") == 0)
            printStalls = true;
        else
            arguments.push_back(argv[i]);
    }
    int count = int(arguments.size());
    QApplication app(count, arguments.data());
    QApplication::setApplicationName(QStringLiteral("ZEFA"));
    QLoggingCategory::setFilterRules(QStringLiteral("main.info=false"));
    // A million points of interest on request: seeding them takes a few minutes.
    if (qEnvironmentVariableIntValue("ZEFA_BENCH_LARGE") == 1) {
        for (const auto &[name, function] :
             {std::pair<const char *, void (*)(benchmark::State &)>{"BM_AppSavePOI", BM_AppSavePOI},
              std::pair<const char *, void (*)(benchmark::State &)>{"BM_AppSavePOIInPlace", BM_AppSavePOIInPlace},
              std::pair<const char *, void (*)(benchmark::State &)>{"BM_AppCreatePOI", BM_AppCreatePOI}}) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(1000000)
                ->Iterations(10)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
