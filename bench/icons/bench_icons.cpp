// Icon search per keystroke and the icon picker's first screen.
//   bench_icons [--benchmark_filter=...]
#include "icons/IconPicker.h"
#include "icons/IconTile.h"
#include "icons/SearchField.h"
#include "icons/Utilities.h"
#include "model/ImageAsset.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QApplication>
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
        IconCategory category;
        category.id = QStringLiteral("category-%1").arg(c);
        category.title = QStringLiteral("Category %1").arg(c);
        category.order = c;
        category.usage = {IconCategoryUsage::pois};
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
        benchmark::DoNotOptimize(Utilities::filterIcons(icons, text));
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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
