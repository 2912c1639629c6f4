#include "RecordSorting.h"

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"
#include "model/SortKey.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Decorate, sort, undecorate: computes keyOf once per record, sorts the keys
// stably with `less` and then moves each record once into its place.
template <typename Record, typename KeyOf, typename Less = std::less<>>
void stableSortByKey(QList<Record> &records, KeyOf keyOf, Less less = {})
{
    const qsizetype count = records.size();
    if (count < 2)
        return;

    using Key = std::decay_t<std::invoke_result_t<KeyOf, const Record &>>;
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        keyed.emplace_back(keyOf(std::as_const(records)[i]), i);

    std::stable_sort(keyed.begin(), keyed.end(),
                     [&less](const auto &a, const auto &b) { return less(a.first, b.first); });

    qsizetype position = 0;
    while (position < count && keyed[size_t(position)].second == position)
        ++position;
    if (position == count)
        return; // already in order: leave the list (and its sharing) alone

    // Apply the permutation in place, cycle by cycle: each record is moved once
    // (plus one temporary per cycle), without a second list of large records.
    std::vector<bool> placed(size_t(count), false);
    for (qsizetype start = position; start < count; ++start) {
        if (placed[size_t(start)] || keyed[size_t(start)].second == start)
            continue;
        Record held = std::move(records[start]);
        qsizetype target = start;
        for (;;) {
            placed[size_t(target)] = true;
            const qsizetype source = keyed[size_t(target)].second;
            if (source == start)
                break;
            records[target] = std::move(records[source]);
            target = source;
        }
        records[target] = std::move(held);
    }
}

bool scalarLess(const QString &a, const QString &b)
{
    return compareScalars(a, b) < 0;
}

} // namespace

void sortResorts(QList<Resort> &resorts)
{
    stableSortByKey(resorts, [](const Resort &resort) { return resort.opening; });
}

void sortLocations(QList<Location> &locations)
{
    stableSortByKey(locations, [](const Location &location) { return location.opening; });
}

void sortAreas(QList<Area> &areas)
{
    stableSortByKey(areas, [](const Area &area) { return area.order; });
}

void sortIconCategories(QList<IconCategory> &iconCategories)
{
    stableSortByKey(iconCategories, [](const IconCategory &category) { return category.order; });
}

void sortPOIs(QList<POI> &pois)
{
    stableSortByKey(pois, [](const POI &poi) { return titleKey(poi.title); }, scalarLess);
}

bool poiTitleLess(const POI &a, const POI &b)
{
    return scalarLess(titleKey(a.title), titleKey(b.title));
}

void sortIconNames(QStringList &names)
{
    stableSortByKey(names, [](const QString &name) { return plainOrderForm(name); }, scalarLess);
}
