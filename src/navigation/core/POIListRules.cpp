/*
 * Decides which POIs belong to a parent, filters them by a query and arranges them as one flat
 * list or as titled sections. Rows are positions in the `pois` list throughout, so a Result only
 * makes sense with the same list in the same order. evaluate() finds the members, by a full scan
 * or through a POIPlaceIndex, and hands them to group(), which filters and sections them.
 * Result::base keeps the members from before the filter, so group() can start from it again for
 * another query or sort.
 */
#include "navigation/core/POIListRules.h"

#include "navigation/core/POIPlaceIndex.h"
#include "navigation/core/TitleSearch.h"

#include <QCoreApplication>

#include <array>

namespace POIListRules {

namespace {

bool isMember(const Parent &parent, const POI &poi)
{
    if (const auto *area = std::get_if<AreaParent>(&parent))
        return poi.hasArea(area->area);
    // std::get throws if the parent holds anything but a CategoryParent, so a further kind of
    // parent needs its own branch before this line.
    const auto &category = std::get<CategoryParent>(parent);
    return poi.category == category.category && poi.hasLocation(category.location);
}

bool matchesQuery(const POI &poi, const TitleSearch::Query &query)
{
    if (query.isEmpty())
        return true;
    if (poi.titlePrefix && query.matchesPart(*poi.titlePrefix))
        return true;
    if (query.matchesPart(poi.title))
        return true;
    return poi.titleSuffix && query.matchesPart(*poi.titleSuffix);
}

// Whether a category allows any type, looked up once per category.
bool hasTypes(Category category)
{
    // Built on the first call and kept for the rest of the run. It is indexed by enum value, so
    // each value must be below categoryCount.
    static const auto table = [] {
        std::array<bool, categoryCount> result{};
        for (const Category each : Category::allCases())
            result[std::size_t(Category::Value(each))] = !each.allowedTypes().isEmpty();
        return result;
    }();
    return table[std::size_t(Category::Value(category))];
}

} // namespace

QList<qsizetype> Result::shownRows() const
{
    // group() fills either `rows` or `sections`, never both; for sections the order is that of the
    // display, top to bottom.
    if (!grouped)
        return rows;
    QList<qsizetype> all;
    for (const Section &section : sections)
        all += section.rows;
    return all;
}

QString noCategoryTypeTitle()
{
    return QCoreApplication::translate("POIListRules", "No Category Type");
}

QList<qsizetype> members(const Parent &parent, const QList<POI> &pois)
{
    QList<qsizetype> result;
    for (qsizetype i = 0; i < pois.size(); ++i) {
        if (isMember(parent, pois.at(i)))
            result.append(i);
    }
    return result;
}

QList<qsizetype> members(const Parent &parent, const QList<POI> &pois, const POIPlaceIndex &index)
{
    if (const auto *area = std::get_if<AreaParent>(&parent))
        return index.inArea(area->area);
    const auto &category = std::get<CategoryParent>(parent);
    // The index narrows by location only, so the category is checked here. Its rows are used
    // directly in `pois`, so it must have been built from this same list.
    QList<qsizetype> result = index.atLocation(category.location);
    result.removeIf([&](qsizetype row) { return pois.at(row).category != category.category; });
    return result;
}

bool matches(const POI &poi, const QString &query)
{
    return matchesQuery(poi, TitleSearch::Query(query));
}

QList<Section> sectionsByCategory(const QList<POI> &pois, const QList<qsizetype> &matching)
{
    const auto &categories = Category::allCases();
    // Filled by enum value but read by position in allCases(), so the two must agree, or rows
    // would appear under another category's title. Within a bucket the rows keep the order of
    // `matching`.
    std::array<QList<qsizetype>, categoryCount> buckets;
    for (const qsizetype row : matching)
        buckets[std::size_t(Category::Value(pois.at(row).category))].append(row);
    QList<Section> sections;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (!buckets[i].isEmpty())
            sections.append({categories[i].title(), buckets[i]});
    }
    return sections;
}

QList<Section> sectionsByCategoryType(Category category, const QList<POI> &pois,
                                      const QList<qsizetype> &matching)
{
    const QList<CategoryType> types = category.allowedTypes();
    QList<qsizetype> untyped;
    QList<QList<qsizetype>> buckets(types.size());
    for (const qsizetype row : matching) {
        const POI &poi = pois.at(row);
        // Goes by the row's own category, not the `category` argument. Rows from members() share
        // one category, so for them either all land here or none do.
        if (!hasTypes(poi.category)) {
            untyped.append(row);
            continue;
        }
        // A row without a type, like one whose type is not among the allowed ones below, goes into
        // no section, so the sections can hold fewer rows than `matching`.
        if (!poi.type)
            continue;
        const qsizetype slot = types.indexOf(*poi.type);
        if (slot >= 0)
            buckets[slot].append(row);
    }
    QList<Section> sections;
    if (!untyped.isEmpty())
        sections.append({noCategoryTypeTitle(), untyped});
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (!buckets.at(i).isEmpty())
            sections.append({types.at(i).title(), buckets.at(i)});
    }
    return sections;
}

Result group(const Parent &parent, const QList<POI> &pois, QList<qsizetype> base,
             const QString &query, POISortType sortType)
{
    Result result;
    result.base = std::move(base);

    // Prepared once here rather than for each row.
    const TitleSearch::Query prepared(query);
    QList<qsizetype> matching;
    if (prepared.isEmpty()) {
        matching = result.base;
    } else {
        for (const qsizetype row : std::as_const(result.base)) {
            if (matchesQuery(pois.at(row), prepared))
                matching.append(row);
        }
    }

    // An area groups only by category, and a category parent only by type. Any other pairing, such
    // as an area sorted by type, falls through to the flat list.
    if (const auto *area = std::get_if<AreaParent>(&parent); area) {
        if (sortType == POISortType::category) {
            result.grouped = true;
            result.sections = sectionsByCategory(pois, matching);
            return result;
        }
    } else if (sortType == POISortType::type) {
        result.grouped = true;
        result.sections =
            sectionsByCategoryType(std::get<CategoryParent>(parent).category, pois, matching);
        return result;
    }
    // The flat list keeps the order of `base`; no other sort order is applied here.
    result.rows = std::move(matching);
    return result;
}

Result evaluate(const Parent &parent, const QList<POI> &pois, const QString &query,
                POISortType sortType)
{
    return group(parent, pois, members(parent, pois), query, sortType);
}

Result evaluate(const Parent &parent, const QList<POI> &pois, const POIPlaceIndex &index,
                const QString &query, POISortType sortType)
{
    return group(parent, pois, members(parent, pois, index), query, sortType);
}

} // namespace POIListRules
