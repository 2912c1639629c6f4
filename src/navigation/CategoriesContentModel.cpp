/*
 * Computes column contents as plain values from the arrays, slots and search settings passed in,
 * keeping no state between calls. The category column is a tally followed by one row per category,
 * while the points column filters by category and search text, then builds rows either in groups
 * or as one flat section. Input that names nothing to show yields contents without sections.
 */
#include "navigation/CategoriesContentModel.h"

#include "navigation/POIListModel.h"
#include "navigation/TitleSearch.h"

#include "model/ItemRepresentable.h"

namespace CategoriesContentModel {

namespace {

ContentListRow poiRow(const POI &poi)
{
    // The 1 is this column's depth, as the 0 in the category rows is theirs; ContentListView
    // selects a clicked row at the depth its row carries.
    ContentListRow row(toItem(poi), 1);
    row.titlePrefix = poi.titlePrefix;
    row.titleSuffix = poi.titleSuffix;
    row.hideDisclosureIndicator = true;
    return row;
}

bool matches(const POI &poi, const TitleSearch::Query &query)
{
    if (query.isEmpty())
        return true;
    // Each part is tested by itself and one hit is enough. An absent prefix or suffix is skipped
    // rather than searched as empty text.
    return (poi.titlePrefix && query.matchesPart(*poi.titlePrefix)) || query.matchesPart(poi.title)
           || (poi.titleSuffix && query.matchesPart(*poi.titleSuffix));
}

} // namespace

ContentListContents categoriesColumn(const QList<POI> &pois)
{
    // Indexed by the category's enum value, so those values must lie in 0 to categoryCount - 1.
    // Two records of value 0 and one of value 2 give 2, 0, 1 and zeros after that; a category with
    // no records still gets its row, with count 0.
    std::array<int, categoryCount> counts{};
    for (const POI &poi : pois)
        ++counts[std::size_t(Category::Value(poi.category))];

    ContentListSection section;
    for (const Category category : Category::allCases()) {
        ContentListRow row(toItem(category), 0);
        row.showCount = true;
        row.count = counts[std::size_t(Category::Value(category))];
        section.rows.append(std::move(row));
    }
    ContentListContents contents;
    contents.sections.append(std::move(section));
    return contents;
}

ContentListContents poisColumn(const QList<POI> &pois, const Slots &slots,
                               const QString &searchText, POISortType sortType)
{
    ContentListContents contents;
    if (!slots[0])
        return contents;
    // The slot holds a generic item, so its id is turned back into a category. An id that names
    // none leaves the column empty.
    const std::optional<Category> category = Category::fromString((*slots[0]).id);
    if (!category)
        return contents;

    const TitleSearch::Query query(searchText);
    // Holds positions in `pois`, not copies of records, in ascending order. They are valid only
    // for this very list, which is why the grouping below receives both.
    QList<qsizetype> matching;
    for (qsizetype i = 0; i < pois.size(); ++i) {
        const POI &poi = pois.at(i);
        if (poi.category == *category && matches(poi, query))
            matching.append(i);
    }

    if (sortType == POISortType::type) {
        for (const POIListModel::Section &group :
             POIListModel::sectionsByCategoryType(*category, pois, matching)) {
            ContentListSection section;
            section.header = ContentListHeader{group.header};
            section.rows.reserve(group.rows.size());
            for (const qsizetype position : group.rows)
                section.rows.append(poiRow(pois.at(position)));
            contents.sections.append(std::move(section));
        }
    } else if (!matching.isEmpty()) {
        ContentListSection section;
        section.rows.reserve(matching.size());
        for (const qsizetype position : std::as_const(matching))
            section.rows.append(poiRow(pois.at(position)));
        contents.sections.append(std::move(section));
    }
    return contents;
}

ContentListContents column(const QList<POI> &pois, int depth, const Slots &slots,
                           const QString &searchText, POISortType sortType)
{
    // A depth of 2, though Slots has room for it, gives empty contents.
    switch (depth) {
    case 0:
        return categoriesColumn(pois);
    case 1:
        return poisColumn(pois, slots, searchText, sortType);
    default:
        return {};
    }
}

ContentListContents iconCategoriesColumn(const QList<IconCategory> &iconCategories)
{
    ContentListContents contents;
    // Returns no section at all rather than a section with zero rows.
    if (iconCategories.isEmpty())
        return contents;
    ContentListSection section;
    for (const IconCategory &category : iconCategories)
        section.rows.append(ContentListRow(toItem(category), 0));
    contents.sections.append(std::move(section));
    return contents;
}

} // namespace CategoriesContentModel
