// The content lists on a generated guide of 10,000 points of interest (the keystroke
// in the Categories column also at 100,000): a keystroke in a search field (re-filter
// and regroup) and a selection that fills the next column, each for the rules alone
// and for the whole column widget; the keystroke also as a real key in the search
// field until the list has painted. Selecting an area in the resort columns until the
// list has painted runs at 10,000, 100,000 and 1,000,000 points of interest.

#include "SeedData.h"

#include "../BenchSupport.h"
#include "../PaintCounter.h"
#include "../SeededDatabase.h"
#include "../WidgetBenchMain.h"

#include "icons/SearchField.h"
#include "model/SidebarItem.h"
#include "navigation/CategoriesContentList.h"
#include "navigation/ContentColumnView.h"
#include "navigation/ContentListView.h"
#include "navigation/POIFilterBar.h"
#include "navigation/ResortContentList.h"
#include "navigation/core/CategoriesColumnRows.h"
#include "navigation/core/ContentListModel.h"
#include "navigation/core/POIListRules.h"
#include "navigation/core/POIPlaceIndex.h"
#include "navigation/core/ResortColumnRows.h"
#include "navigation/core/SelectionManager.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHash>
#include <QSplitter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int poiCount = 10000;

// The store, loaded with the generated data set of a size once for all benchmarks.
FirestoreManager &store(int pois = poiCount)
{
    return seededStore(pois);
}

// The arrays with the index of places the store's views share (built once per delivery).
ResortColumnRows::StoreArrays arrays()
{
    return {store().locations(), store().areas(), store().pois(), POIPlaceIndex::of(store())};
}

// The area, and the location, with the most points of interest.
template <typename Key>
Key busiest(Key (*keyOf)(const POILocation &))
{
    QHash<QString, std::pair<Key, int>> counts;
    for (const POI &poi : store().pois()) {
        for (const POILocation &place : poi.locations) {
            const Key key = keyOf(place);
            auto &entry = counts[key.id];
            entry.first = key;
            ++entry.second;
        }
    }
    std::pair<Key, int> best{};
    for (const auto &entry : std::as_const(counts)) {
        if (entry.second > best.second)
            best = entry;
    }
    return best.first;
}

const Area &busiestArea()
{
    static const Area area = busiest<Area>([](const POILocation &place) { return place.area.get(); });
    return area;
}

const Location &busiestLocation()
{
    static const Location location = busiest<Location>([](const POILocation &place) { return place.location.get(); });
    return location;
}

// The keystrokes of typing the first seven characters of an attraction's title, one
// query per iteration in turn.
const QStringList &typedQueries(int pois = poiCount)
{
    static QHash<int, QStringList> queries;
    QStringList &result = queries[pois];
    if (result.isEmpty()) {
        QString title;
        for (const POI &poi : store(pois).pois()) {
            if (poi.category == Category::attraction && poi.title.size() >= 7)
                title = poi.title.toLower();
        }
        for (qsizetype length = 1; length <= 7; ++length)
            result.append(title.left(length));
    }
    return result;
}

// A keystroke in the Categories column: all attractions of every resort, grouped by
// category type, then shown by the list model.
void BM_KeystrokeCategoryPOIs(benchmark::State &state)
{
    const QList<POI> pois = store().pois();
    CategoriesColumnRows::Slots slots;
    slots[0] = toItem(Category(Category::attraction));
    ContentListModel model;
    qsizetype i = 0;
    for (auto _ : state) {
        model.setContents(CategoriesColumnRows::poisColumn(pois, slots, typedQueries().at(i++ % 7),
                                                             POISortType::type));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}

// A keystroke in the third resort column for the busiest area, grouped by category.
void BM_KeystrokeAreaPOIs(benchmark::State &state)
{
    const ResortColumnRows::StoreArrays store = arrays();
    const ResortColumnRows::Slots slots{toItem(busiestLocation()), toItem(busiestArea()), std::nullopt};
    ContentListModel model;
    qsizetype i = 0;
    for (auto _ : state) {
        model.setContents(ResortColumnRows::poiColumn(store, slots, typedQueries().at(i++ % 7),
                                                        POISortType::category));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The list model of the third column alone over the whole array, category context.
void BM_POIListRulesCategoryAtLocation(benchmark::State &state)
{
    const QList<POI> pois = store().pois();
    const POIListRules::Parent parent = POIListRules::CategoryParent{busiestLocation(), Category::attraction};
    qsizetype i = 0;
    for (auto _ : state) {
        const POIListRules::Result result =
            POIListRules::evaluate(parent, pois, typedQueries().at(i++ % 7), POISortType::type);
        benchmark::DoNotOptimize(result.sections.size());
    }
}

// Selecting a location fills the second column with its areas by group.
void BM_SelectLocationAreas(benchmark::State &state)
{
    const ResortColumnRows::StoreArrays store = arrays();
    ContentListModel model;
    const ResortColumnRows::Slots slots[2] = {
        {toItem(busiestLocation()), std::nullopt, std::nullopt},
        {toItem(store.locations.first()), std::nullopt, std::nullopt},
    };
    qsizetype i = 0;
    for (auto _ : state) {
        model.setContents(ResortColumnRows::locationContentColumn(store, slots[i++ % 2], AreaFilterType::areas));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The same column switched to the categories with their counts.
void BM_SelectLocationCategories(benchmark::State &state)
{
    const ResortColumnRows::StoreArrays store = arrays();
    ContentListModel model;
    const ResortColumnRows::Slots slots{toItem(busiestLocation()), std::nullopt, std::nullopt};
    for (auto _ : state) {
        model.setContents(ResortColumnRows::locationContentColumn(store, slots, AreaFilterType::categories));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Selecting an area fills the third column.
void BM_SelectArea(benchmark::State &state)
{
    const ResortColumnRows::StoreArrays store = arrays();
    ContentListModel model;
    const ResortColumnRows::Slots slots[2] = {
        {toItem(busiestLocation()), toItem(busiestArea()), std::nullopt},
        {toItem(store.locations.first()), toItem(store.areas.first()), std::nullopt},
    };
    qsizetype i = 0;
    for (auto _ : state) {
        model.setContents(ResortColumnRows::poiColumn(store, slots[i++ % 2], {}, POISortType::category));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The whole widget path: the three resort columns follow a selection change made
// on the selection model (the change hook, every column's rows, the list views).
void BM_ColumnsFollowSelection(benchmark::State &state)
{
    SelectionManager selection;
    const Resort resort = busiestLocation().resort;
    std::vector<std::unique_ptr<ResortContentList>> columns;
    for (int depth = 0; depth < 3; ++depth) {
        columns.push_back(std::make_unique<ResortContentList>(store(), selection, resort, depth));
        columns.back()->resize(300, 800);
        columns.back()->show();
    }
    const SelectionManager::Content steps[2] = {
        {toItem(busiestLocation()), std::nullopt, std::nullopt},
        {toItem(busiestLocation()), toItem(busiestArea()), std::nullopt},
    };
    qsizetype i = 0;
    for (auto _ : state) {
        selection.setContent(steps[i++ % 2]);
        QCoreApplication::processEvents();
    }
}

// The Categories columns at the width and height they have in a window of the default
// size, with all attractions listed.
struct CategoriesColumns
{
    explicit CategoriesColumns(FirestoreManager &store)
        : columns(store, selection)
    {
        // The content area of a window of the default size: two columns at their ideal
        // width and the one with the filter bar, as high as the window below its toolbar.
        constexpr int idealColumnWidth = 240;
        const int handle = columns.splitter()->handleWidth();
        columns.resize(2 * idealColumnWidth + std::max(idealColumnWidth, columns.poiColumnMinimumWidth()) + 2 * handle,
                       660);
        columns.show();
        selection.setSidebar(SidebarItem::fixedEntry(SidebarItemType::categories, QStringLiteral("Icon/Star")));
        QCoreApplication::processEvents();
        selection.setContent({toItem(Category(Category::attraction)), std::nullopt, std::nullopt});
        QCoreApplication::processEvents();
        pois = qobject_cast<CategoriesContentList *>(columns.columns().value(1));
    }

    // Lets the posted work run, then paints whatever the list did not paint yet.
    void settle(const PaintCounter &painted, int paintsBefore)
    {
        QCoreApplication::processEvents();
        if (painted.paints == paintsBefore)
            pois->listView()->viewport()->repaint();
    }

    SelectionManager selection;
    ContentColumnView columns;
    CategoriesContentList *pois = nullptr;
};

// Delivers `original` with the first point of interest's title changed, once per
// iteration, until `list` has painted; the store gets `original` back at the end. With
// `single`, the store says which record changed, as a delivery of single records does.
void deliverChangedTitles(benchmark::State &state, FirestoreManager &manager, const QList<POI> &original,
                          ContentListView *list, bool single = false)
{
    ArrayChange change;
    if (single) {
        change.whole = false;
        change.changed = {original.value(0).id};
    }
    PaintCounter painted(list->viewport());
    qsizetype i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<POI> changed = original;
        changed[0].title += QString::number(i++ % 2);
        state.ResumeTiming();
        const int before = painted.paints;
        if (single)
            manager.setPOIs(changed, change);
        else
            manager.setPOIs(changed);
        QCoreApplication::processEvents();
        if (painted.paints == before)
            list->viewport()->repaint();
    }
    manager.setPOIs(original);
    QCoreApplication::processEvents();
}

// The whole widget path of a keystroke as a user meets it: one real key pressed in
// the search field of the Categories columns, until the list has painted its new
// rows. Keys alternate between typing the first letter of an attraction's title into
// the empty field and deleting it again, so every keystroke starts or ends with about
// a quarter of all points of interest listed.
void BM_KeystrokeCategoriesColumn(benchmark::State &state)
{
    const int pois = int(state.range(0));
    CategoriesColumns window(store(pois));
    if (!window.pois || !window.pois->poiFilterBar()->isVisible()) {
        state.SkipWithError("no Categories column with a search field");
        return;
    }
    SearchField *field = window.pois->poiFilterBar()->searchField();
    field->setFocus();
    QCoreApplication::processEvents();
    const int listed = window.pois->listView()->model()->rowCount();
    const QChar letter = typedQueries(pois).first().at(0);
    const Qt::Key key = Qt::Key(Qt::Key_A + (letter.unicode() - u'a'));
    PaintCounter painted(window.pois->listView()->viewport());
    qsizetype i = 0;
    for (auto _ : state) {
        const int before = painted.paints;
        QTest::keyClick(field, i++ % 2 == 0 ? key : Qt::Key_Backspace);
        window.settle(painted, before);
    }
    if (!window.pois->searchText().isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    state.counters["rows"] = listed; // with the field empty
    state.counters["paints"] = double(painted.paints) / double(std::max<qsizetype>(i, 1));
}

// Choosing another category in the Categories columns (attractions and dining in
// turn, about a quarter of all points of interest each), until the list has painted.
void BM_SelectCategoryColumn(benchmark::State &state)
{
    const int pois = int(state.range(0));
    CategoriesColumns window(store(pois));
    if (!window.pois) {
        state.SkipWithError("no Categories columns");
        return;
    }
    PaintCounter painted(window.pois->listView()->viewport());
    const Category categories[2] = {Category::dining, Category::attraction};
    qsizetype i = 0;
    for (auto _ : state) {
        const int before = painted.paints;
        window.selection.setContent({toItem(categories[i++ % 2]), std::nullopt, std::nullopt});
        window.settle(painted, before);
    }
    state.counters["rows"] = window.pois->listView()->model()->rowCount();
}

// The Categories columns following the store: a delivery in which one point of
// interest has a new title, until the list has painted (both columns recount and
// rebuild their rows).
void BM_CategoriesColumnsFollowStore(benchmark::State &state)
{
    const int pois = int(state.range(0));
    FirestoreManager &manager = store(pois);
    const QList<POI> original = manager.pois();
    CategoriesColumns window(manager);
    if (!window.pois) {
        state.SkipWithError("no Categories columns");
        return;
    }
    deliverChangedTitles(state, manager, original, window.pois->listView(), state.range(1) != 0);
}

// Shows the content columns at the size of a default window's, listing the resort of `area`.
void showResortOf(ContentColumnView &columns, SelectionManager &selection, const Area &area)
{
    columns.resize(760, 660);
    columns.show();
    selection.setSidebar(SidebarItem::forResort(area.resort));
    QCoreApplication::processEvents();
}

// The three resort columns following the store, with the busiest area of the
// guide selected: a delivery in which one point of interest has a new title, until
// the columns have painted.
void BM_ResortColumnsFollowStore(benchmark::State &state)
{
    const int pois = int(state.range(0));
    FirestoreManager &manager = store(pois);
    const QList<POI> original = manager.pois();
    const std::pair<Area, int> busiest = busiestArea(poisPerArea(original));
    if (busiest.second == 0) {
        state.SkipWithError("no point of interest has a place");
        return;
    }
    const Area &area = busiest.first;
    SelectionManager selection;
    ContentColumnView columns(manager, selection);
    showResortOf(columns, selection, area);
    selection.setContent({toItem(area.location.get()), toItem(area), std::nullopt});
    QCoreApplication::processEvents();
    auto *poiColumn = qobject_cast<ResortContentList *>(columns.columns().value(2));
    if (!poiColumn) {
        state.SkipWithError("no resort columns");
        return;
    }
    deliverChangedTitles(state, manager, original, poiColumn->listView(), state.range(1) != 0);
    state.counters["rows"] = poiColumn->listView()->model()->rowCount();
}

// Selecting an area in the three resort columns of a window of the default size, as a
// click does: the busiest area of the guide and another area of its location in turn,
// until the list of points of interest has painted.
void BM_SelectAreaColumns(benchmark::State &state)
{
    const int pois = int(state.range(0));
    FirestoreManager &manager = store(pois);
    const QHash<QString, std::pair<Area, int>> counts = poisPerArea(manager.pois());
    const std::pair<Area, int> busiest = busiestArea(counts);
    const Area &area = busiest.first;
    std::optional<Area> neighbour;
    for (const auto &entry : std::as_const(counts)) {
        if (entry.first.id != area.id && entry.first.location == area.location)
            neighbour = entry.first;
    }
    if (busiest.second == 0 || !neighbour) {
        state.SkipWithError("no location with two areas holding points of interest");
        return;
    }
    SelectionManager selection;
    ContentColumnView columns(manager, selection);
    showResortOf(columns, selection, area);
    selection.setContent({toItem(area.location.get()), std::nullopt, std::nullopt});
    QCoreApplication::processEvents();
    auto *poiColumn = qobject_cast<ResortContentList *>(columns.columns().value(2));
    if (!poiColumn) {
        state.SkipWithError("no resort columns");
        return;
    }
    PaintCounter painted(poiColumn->listView()->viewport());
    const Area *areas[2] = {&area, &*neighbour};
    qsizetype i = 0;
    for (auto _ : state) {
        const int before = painted.paints;
        selection.setContent({toItem(area.location.get()), toItem(*areas[i++ % 2]), std::nullopt});
        QCoreApplication::processEvents();
        if (painted.paints == before)
            poiColumn->listView()->viewport()->repaint();
    }
    state.counters["rows"] = busiest.second;
}

} // namespace

BENCHMARK(BM_SelectAreaColumns)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeCategoriesColumn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectCategoryColumn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Second argument 1: the store says which record changed.
BENCHMARK(BM_CategoriesColumnsFollowStore)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortColumnsFollowStore)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeCategoryPOIs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeAreaPOIs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_POIListRulesCategoryAtLocation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLocationAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLocationCategories)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnsFollowSelection)->Unit(benchmark::kMillisecond);

ZEFA_WIDGET_BENCHMARK_MAIN()
