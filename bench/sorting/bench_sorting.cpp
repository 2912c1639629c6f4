// Sorting of the points-of-interest array as the store does it after every
// snapshot, at 1k, 10k and 100k records with generated titles, and the order of the
// title keys alone.

#include "model/POI.h"
#include "model/RecordSorting.h"
#include "model/SortKey.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Titles in the shapes real ones take: leading articles, punctuation,
// apostrophes of both kinds, accents, the odd emoji, many near-duplicates.
QString generatedTitle(QRandomGenerator &random)
{
    static const QStringList articles = {QString(), QString(), QString(), QStringLiteral("The "),
                                         QStringLiteral("A "), QStringLiteral("An ")};
    static const QStringList words = {
        QStringLiteral("Space"),    QStringLiteral("Mountain"), QStringLiteral("Pirate\u2019s"),
        QStringLiteral("Pirate's"), QStringLiteral("Haunted"),  QStringLiteral("Mansion"),
        QStringLiteral("Caf\u00E9"), QStringLiteral("Fish & Chips"), QStringLiteral("Flying"),
        QStringLiteral("Boats:"),   QStringLiteral("Tower"),    QStringLiteral("of"),
        QStringLiteral("Terror!"),  QStringLiteral("Ride"),     QStringLiteral("Big"),
        QStringLiteral("Thunder"),  QStringLiteral("Railroad"), QStringLiteral("(Classic)"),
        QStringLiteral("1920s"),    QStringLiteral("Diner"),    QStringLiteral("apple"),
        QStringLiteral("stand"),    QStringLiteral("Zo\u00F6"), QStringLiteral("\U0001F3A2"),
    };
    QString title = articles.at(random.bounded(articles.size()));
    const int wordCount = 1 + random.bounded(4);
    for (int i = 0; i < wordCount; ++i) {
        if (i > 0)
            title += u' ';
        title += words.at(random.bounded(words.size()));
    }
    if (random.bounded(4) == 0)
        title += u' ' + QString::number(random.bounded(100));
    return title;
}

QList<POI> generatedPOIs(qsizetype count)
{
    QRandomGenerator random(20261217);
    QList<POI> pois;
    pois.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        POI poi;
        poi.id = QStringLiteral("poi-%1").arg(i);
        poi.title = generatedTitle(random);
        poi.titlePrefix = QStringLiteral("Prefix");
        poi.opening = 1955 + random.bounded(70);
        pois.append(poi);
    }
    return pois;
}

// Sorts a fresh unsorted copy of a generated snapshot per iteration.
template <typename Sort>
void sortSnapshot(benchmark::State &state, Sort sort)
{
    const QList<POI> snapshot = generatedPOIs(state.range(0));
    QList<POI> pois;
    for (auto _ : state) {
        state.PauseTiming(); // the copy, and freeing the previous one, are not timed
        pois = snapshot;
        pois.detach();
        state.ResumeTiming();
        sort(pois);
        benchmark::DoNotOptimize(pois.constData());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The store's sort: one title key per record, then a stable sort of the keys.
void BM_SortPOIs(benchmark::State &state)
{
    sortSnapshot(state, [](QList<POI> &pois) { sortPOIs(pois); });
}
BENCHMARK(BM_SortPOIs)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// For comparison: computing both title keys in every comparison.
void BM_SortPOIsKeyPerComparison(benchmark::State &state)
{
    sortSnapshot(state, [](QList<POI> &pois) { std::stable_sort(pois.begin(), pois.end(), poiTitleLess); });
}
BENCHMARK(BM_SortPOIsKeyPerComparison)->RangeMultiplier(10)->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// The order of 100k title keys alone: of generated titles (argument 0), or of the
// argument's number of titles shared alike by all records, as a data set of many
// restrooms, shops and kiosks has them.
void BM_TitleKeyOrder(benchmark::State &state)
{
    const qsizetype titles = state.range(0);
    const QList<POI> pois = generatedPOIs(titles > 0 ? titles : 100'000);
    QList<QString> keys;
    for (qsizetype i = 0; i < 100'000; ++i)
        keys.append(titleKey(pois.at(i % pois.size()).title + (titles > 0 ? QString::number(i % titles) : QString())));
    for (auto _ : state)
        benchmark::DoNotOptimize(titleKeyOrder(keys).data());
    state.SetItemsProcessed(state.iterations() * keys.size());
}
BENCHMARK(BM_TitleKeyOrder)->Arg(0)->Arg(700)->Unit(benchmark::kMillisecond);

// The key computation alone, per title.
void BM_TitleKey(benchmark::State &state)
{
    const QList<POI> pois = generatedPOIs(1'000);
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(titleKey(pois.at(i).title));
        i = (i + 1) % pois.size();
    }
}
BENCHMARK(BM_TitleKey);

} // namespace

BENCHMARK_MAIN();
