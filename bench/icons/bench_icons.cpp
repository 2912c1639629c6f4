// Icon search per keystroke, the icon picker's first screen, and the icon-category
// grid's edit mode, search and scrolling.
//   bench_icons [--benchmark_filter=...]
#include "../WidgetBenchMain.h"

#include "support/RecordBuilders.h"

#include "icons/IconArtwork.h"
#include "icons/IconCategoryGrid.h"
#include "icons/IconCategoryGridModel.h"
#include "icons/IconPicker.h"
#include "icons/IconSearch.h"
#include "icons/IconTile.h"
#include "icons/IconTileListView.h"
#include "icons/SearchField.h"
#include "model/ImageAsset.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

// Twenty categories for points of interest sharing out two thirds of the catalog,
// so the picker shows its usual sections and a long "Other Icons".
void fillStore(FirestoreManager &store)
{
    const QStringList icons = ImageAsset::allIcons();
    QList<IconCategory> categories;
    for (int c = 0; c < 20; ++c) {
        IconCategory category =
            Fixture::iconCategory(QStringLiteral("category-%1").arg(c), {}, {IconCategoryUsage::pois}, c);
        for (qsizetype i = c; i < icons.size() * 2 / 3; i += 20)
            category.icons.insert(icons.at(i));
        categories.append(category);
    }
    store.setIconCategories(categories);
}

void BM_FilterIcons(benchmark::State &state, const char *searchText)
{
    const QStringList icons = ImageAsset::allIcons();
    const QString text = QString::fromUtf8(searchText);
    for (auto _ : state)
        benchmark::DoNotOptimize(IconSearch::filterIcons(icons, text));
}
BENCHMARK_CAPTURE(BM_FilterIcons, one_letter, "a")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterIcons, word, "Mountain")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FilterIcons, spaced, " Pa rk ")->Unit(benchmark::kMicrosecond);

// What one keystroke costs in an open picker: every section filtered and relaid.
void BM_PickerKeystroke(benchmark::State &state)
{
    FirestoreManager store(new InMemoryDatabase, false);
    fillStore(store);
    IconPicker picker(&store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"),
                      {QStringLiteral("Space Mountain")}, {IconCategoryUsage::pois}, false);
    picker.show();
    QApplication::processEvents();
    const QStringList texts{QStringLiteral("m"), QStringLiteral("mo"), QStringLiteral("mou"), QString()};
    qsizetype i = 0;
    for (auto _ : state)
        picker.setSearchText(texts.at(i++ % texts.size()));
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_PickerSections(benchmark::State &state)
{
    FirestoreManager store(new InMemoryDatabase, false);
    fillStore(store);
    IconPicker picker(&store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"),
                      {QStringLiteral("Space Mountain")}, {IconCategoryUsage::pois}, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(picker.sections());
}
BENCHMARK(BM_PickerSections)->Unit(benchmark::kMicrosecond);

// Opening the picker with all 563 icons: build it, lay it out and paint the first
// screen. Cold: nothing rendered before; warm: the tiles are in the cache.
void BM_PickerFirstScreen(benchmark::State &state)
{
    const bool cold = state.range(0) != 0;
    FirestoreManager store(new InMemoryDatabase, false);
    fillStore(store);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            IconTile::clearCache();
            state.ResumeTiming();
        }
        IconPicker picker(&store, QStringLiteral("Icon/Icons"), QStringLiteral("Icon/Icons"), {},
                          {IconCategoryUsage::pois}, true);
        picker.adjustSize();
        benchmark::DoNotOptimize(picker.grab());
    }
}
BENCHMARK(BM_PickerFirstScreen)->Arg(1)->Arg(0)->ArgNames({"cold"})->Unit(benchmark::kMillisecond);

// Scrolling an open picker by one screen: repainting from cached tiles.
void BM_PickerScroll(benchmark::State &state)
{
    FirestoreManager store(new InMemoryDatabase, false);
    fillStore(store);
    IconPicker picker(&store, QStringLiteral("Icon/Icons"), QStringLiteral("Icon/Icons"), {},
                      {IconCategoryUsage::pois}, true);
    picker.adjustSize();
    QScrollBar *bar = picker.scrollArea()->verticalScrollBar();
    const int step = picker.scrollArea()->viewport()->height();
    // Visit every screen once so all tiles are rendered.
    for (int y = 0; y <= bar->maximum(); y += step) {
        bar->setValue(y);
        picker.grab();
    }
    int y = 0;
    for (auto _ : state) {
        y = y + step > bar->maximum() ? 0 : y + step;
        bar->setValue(y);
        benchmark::DoNotOptimize(picker.scrollArea()->viewport()->grab());
    }
}
BENCHMARK(BM_PickerScroll)->Unit(benchmark::kMillisecond);

// The icon-category grid on a category of 300 icons, at the size the main window
// gives it.
struct GridFixture
{
    GridFixture()
        : store(new InMemoryDatabase, false)
        , grid(store)
    {
        IconCategory category = Fixture::iconCategory(QStringLiteral("big"));
        const QStringList &icons = ImageAsset::allIcons();
        for (qsizetype i = 0; i < icons.size() && category.icons.size() < 300; i += 2)
            category.icons.insert(icons.at(i));
        for (qsizetype i = 1; category.icons.size() < 300; i += 2)
            category.icons.insert(icons.at(i));
        store.setIconCategories({category});
        grid.resize(900, 800);
        grid.setCategoryID(category.id);
        grid.show();
        QApplication::processEvents();
        grid.grab();
    }

    // Lays out the widgets and both tile lists, as the next paint would.
    void layOut()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (IconTileListView *view : {grid.iconsView(), grid.availableIconsView()}) {
            if (view->isVisible() && view->model()->rowCount() > 0)
                benchmark::DoNotOptimize(view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0)));
        }
    }

    FirestoreManager store;
    IconCategoryGrid grid;
};

// "Edit" on a category of 300 icons until both panes are laid out, and, with
// painted=1, until the grid's first screen is painted (tiles already cached).
void BM_GridEnterEditMode(benchmark::State &state)
{
    const bool painted = state.range(0) != 0;
    GridFixture fixture;
    IconCategoryGridModel &model = *fixture.grid.model();
    for (auto _ : state) {
        model.startEditing();
        fixture.layOut();
        if (painted)
            benchmark::DoNotOptimize(fixture.grid.grab());
        state.PauseTiming();
        model.cancelEditing();
        fixture.layOut();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridEnterEditMode)->Arg(0)->Arg(1)->ArgNames({"painted"})->Unit(benchmark::kMillisecond);

// One keystroke in the top (0) or the bottom (1) search field of the grid in edit
// mode: filtering, the pane's state and the tile list's layout.
void BM_GridSearchKeystroke(benchmark::State &state)
{
    const bool bottom = state.range(0) != 0;
    GridFixture fixture;
    IconCategoryGridModel &model = *fixture.grid.model();
    model.startEditing();
    fixture.layOut();
    SearchField *field = bottom ? fixture.grid.availableSearchField() : fixture.grid.searchField();
    const QStringList texts{QStringLiteral("c"), QStringLiteral("ca"), QStringLiteral("car"), QString()};
    qsizetype i = 0;
    for (auto _ : state) {
        Q_EMIT field->textEdited(texts.at(i++ % texts.size()));
        fixture.layOut();
    }
}
BENCHMARK(BM_GridSearchKeystroke)->Arg(0)->Arg(1)->ArgNames({"bottom"})->Unit(benchmark::kMicrosecond);

// Scrolling the bottom pane by one screen once every tile has been seen: the
// counter svg_renders counts artwork rendered during the timed scrolling.
void BM_GridScroll(benchmark::State &state)
{
    GridFixture fixture;
    fixture.grid.model()->startEditing();
    fixture.layOut();
    IconTileListView *view = fixture.grid.availableIconsView();
    QScrollBar *bar = view->verticalScrollBar();
    const int step = view->viewport()->height();
    for (int y = 0; y <= bar->maximum() + step; y += step) {
        bar->setValue(y);
        view->viewport()->grab();
    }
    // Painted into one image, as the window's backing store is reused.
    QImage screen(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const quint64 before = IconArtwork::instance().renderCount();
    int y = 0;
    for (auto _ : state) {
        y = y + step > bar->maximum() ? 0 : y + step;
        bar->setValue(y);
        view->viewport()->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["svg_renders"] = double(IconArtwork::instance().renderCount() - before);
}
BENCHMARK(BM_GridScroll)->Unit(benchmark::kMillisecond);

} // namespace

ZEFA_WIDGET_BENCHMARK_MAIN()
