#include "RecordSorting.h"

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"
#include "model/SortKey.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Moves the records into the order given by `order` (positions of the first
// record, the second, ...), each record once plus one temporary per cycle.
template <typename Record>
void applyOrder(QList<Record> &records, const std::vector<qsizetype> &order)
{
    const qsizetype count = records.size();
    qsizetype position = 0;
    while (position < count && order[size_t(position)] == position)
        ++position;
    if (position == count)
        return; // already in order: leave the list (and its sharing) alone

    std::vector<bool> placed(size_t(count), false);
    for (qsizetype start = position; start < count; ++start) {
        if (placed[size_t(start)] || order[size_t(start)] == start)
            continue;
        Record held = std::move(records[start]);
        qsizetype target = start;
        for (;;) {
            placed[size_t(target)] = true;
            const qsizetype source = order[size_t(target)];
            if (source == start)
                break;
            records[target] = std::move(records[source]);
            target = source;
        }
        records[target] = std::move(held);
    }
}

// The stable order of the records by keyOf (computed once per record) and `less`.
template <typename Record, typename KeyOf, typename Less = std::less<>>
std::vector<qsizetype> orderByKey(const QList<Record> &records, KeyOf keyOf, Less less = {})
{
    const qsizetype count = records.size();
    using Key = std::decay_t<std::invoke_result_t<KeyOf, const Record &>>;
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        keyed.emplace_back(keyOf(records.at(i)), i);

    std::stable_sort(keyed.begin(), keyed.end(),
                     [&less](const auto &a, const auto &b) { return less(a.first, b.first); });

    std::vector<qsizetype> order;
    order.reserve(size_t(count));
    for (const auto &entry : keyed)
        order.push_back(entry.second);
    return order;
}

// Decorate, sort, undecorate: each record's key once, then each record moved once.
template <typename Record, typename KeyOf, typename Less = std::less<>>
void stableSortByKey(QList<Record> &records, KeyOf keyOf, Less less = {})
{
    if (records.size() < 2)
        return;
    applyOrder(records, orderByKey(records, keyOf, less));
}

const auto openingOf = [](const auto &record) { return record.opening; };
const auto orderOf = [](const auto &record) { return record.order; };

bool scalarLess(const QString &a, const QString &b)
{
    return compareScalars(a, b) < 0;
}

// The order of title keys, the positions in `titleKeys` of the first, the second...;
// equal keys keep their order (a sort made for keys that mostly differ).
std::vector<qsizetype> sortedKeyOrder(const QList<QString> &titleKeys)
{
    // Most comparisons are settled by the packed first four units of each key; the
    // position would settle a tie, so no two entries are equivalent.
    struct Entry
    {
        quint64 prefix;
        qsizetype position;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(titleKeys.size()));
    for (qsizetype i = 0; i < titleKeys.size(); ++i)
        entries.push_back({scalarOrderPrefix(titleKeys.at(i)), i});
    const auto less = [&titleKeys](const Entry &a, const Entry &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int order = compareScalars(titleKeys.at(a.position), titleKeys.at(b.position));
        return order != 0 ? order < 0 : a.position < b.position;
    };

    // No two entries are equivalent, so the result does not depend on how the work
    // is split: many keys are sorted in runs on several threads, then merged.
    constexpr size_t kPerRun = 16384;
    const size_t runs = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), entries.size() / kPerRun);
    if (runs <= 1) {
        std::sort(entries.begin(), entries.end(), less);
    } else {
        std::vector<size_t> bounds(runs + 1);
        for (size_t run = 0; run <= runs; ++run)
            bounds[run] = entries.size() * run / runs;
        auto inParallel = [](size_t count, const auto &work) {
            std::vector<std::thread> threads;
            threads.reserve(count);
            for (size_t i = 1; i < count; ++i)
                threads.emplace_back(work, i);
            work(size_t(0));
            for (std::thread &thread : threads)
                thread.join();
        };
        inParallel(runs, [&](size_t run) {
            std::sort(entries.begin() + qsizetype(bounds[run]), entries.begin() + qsizetype(bounds[run + 1]), less);
        });
        // Pairs of neighbouring runs merge at once, until one run is left.
        for (size_t width = 1; width < runs; width *= 2) {
            const size_t pairs = (runs + 2 * width - 1) / (2 * width);
            inParallel(pairs, [&](size_t pair) {
                const size_t first = pair * 2 * width;
                const size_t middle = std::min(first + width, runs);
                const size_t last = std::min(first + 2 * width, runs);
                if (middle < last) {
                    std::inplace_merge(entries.begin() + qsizetype(bounds[first]),
                                       entries.begin() + qsizetype(bounds[middle]),
                                       entries.begin() + qsizetype(bounds[last]), less);
                }
            });
        }
    }
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const Entry &entry : entries)
        order.push_back(entry.position);
    return order;
}

} // namespace

void sortResorts(QList<Resort> &resorts)
{
    stableSortByKey(resorts, openingOf);
}

void sortLocations(QList<Location> &locations)
{
    stableSortByKey(locations, openingOf);
}

void sortAreas(QList<Area> &areas)
{
    stableSortByKey(areas, orderOf);
}

void sortIconCategories(QList<IconCategory> &iconCategories)
{
    stableSortByKey(iconCategories, orderOf);
}

std::vector<qsizetype> sortedOrder(const QList<Resort> &resorts)
{
    return orderByKey(resorts, openingOf);
}

std::vector<qsizetype> sortedOrder(const QList<Location> &locations)
{
    return orderByKey(locations, openingOf);
}

std::vector<qsizetype> sortedOrder(const QList<Area> &areas)
{
    return orderByKey(areas, orderOf);
}

std::vector<qsizetype> sortedOrder(const QList<IconCategory> &iconCategories)
{
    return orderByKey(iconCategories, orderOf);
}

void sortPOIs(QList<POI> &pois)
{
    if (pois.size() < 2)
        return;
    QList<QString> keys;
    keys.reserve(pois.size());
    for (const POI &poi : std::as_const(pois))
        keys.append(titleKey(poi.title));
    applyOrder(pois, titleKeyOrder(keys));
}

std::vector<qsizetype> titleKeyOrder(const QList<QString> &titleKeys)
{
    // Many records share a title, and a comparison of two equal keys reads both to
    // the end. So among many records each key is sorted once, and the records follow
    // their keys' order, those of one key in their own order (which keeps the sort
    // stable). Among a few, finding the equal keys would cost more than it saves.
    constexpr qsizetype kGroupedFrom = 16384;
    if (titleKeys.size() < kGroupedFrom)
        return sortedKeyOrder(titleKeys);
    QHash<QString, qsizetype> rankOf;
    rankOf.reserve(titleKeys.size());
    QList<QString> distinct;
    distinct.reserve(titleKeys.size());
    std::vector<qsizetype> keyOf(size_t(titleKeys.size()));
    for (qsizetype i = 0; i < titleKeys.size(); ++i) {
        const qsizetype known = rankOf.size();
        qsizetype &rank = rankOf[titleKeys.at(i)];
        if (rankOf.size() != known) {
            rank = distinct.size();
            distinct.append(titleKeys.at(i));
        }
        keyOf[size_t(i)] = rank;
    }
    if (distinct.size() == titleKeys.size())
        return sortedKeyOrder(titleKeys);

    // Each key's place in the order, then how many records come before each key's.
    const std::vector<qsizetype> keyOrder = sortedKeyOrder(distinct);
    std::vector<qsizetype> firstOf(keyOrder.size() + 1, 0);
    std::vector<qsizetype> placeOf(keyOrder.size());
    for (size_t place = 0; place < keyOrder.size(); ++place)
        placeOf[size_t(keyOrder[place])] = qsizetype(place);
    for (const qsizetype key : keyOf)
        ++firstOf[size_t(placeOf[size_t(key)]) + 1];
    for (size_t place = 1; place < firstOf.size(); ++place)
        firstOf[place] += firstOf[place - 1];
    std::vector<qsizetype> order(keyOf.size());
    for (size_t i = 0; i < keyOf.size(); ++i)
        order[size_t(firstOf[size_t(placeOf[size_t(keyOf[i])])]++)] = qsizetype(i);
    return order;
}

bool poiTitleLess(const POI &a, const POI &b)
{
    return scalarLess(titleKey(a.title), titleKey(b.title));
}

void sortIconNames(QStringList &names)
{
    stableSortByKey(names, [](const QString &name) { return plainOrderForm(name); }, scalarLess);
}
