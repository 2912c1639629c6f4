#pragma once

#include "model/IconCategory.h"
#include "model/POI.h"
#include "model/POISortType.h"
#include "navigation/core/ContentListData.h"

#include <QList>

#include <array>
#include <optional>

// The rows of the Categories columns and of the icon-category column, computed
// from the store's arrays and the window's selection without any widget.
namespace CategoriesColumnRows {

using Slots = std::array<std::optional<ItemRepresentable>, 3>;

// Depth 0: the seven categories, each with the number of points of interest in it
// over all resorts.
ContentListContents categoriesColumn(const QList<POI> &pois);
// Depth 1: the points of interest of the category in slot 0, narrowed by the
// search text and grouped by category type when `sortType` is "Category Type".
ContentListContents poisColumn(const QList<POI> &pois, const Slots &slots,
                               const QString &searchText, POISortType sortType);
// The column at `depth` (0 or 1); any other depth shows nothing.
ContentListContents column(const QList<POI> &pois, int depth, const Slots &slots,
                           const QString &searchText, POISortType sortType);

// The points-of-interest column of one category prepared for many searches: the rows,
// normalised title parts and category-type groups of its members are built once per
// store array (a new array takes them over for the records it shows alike), and each
// search picks rows from them, narrowing the last result when the query only grew.
// contents() equals poisColumn() for the same arguments.
//
// `generation` names the array: the caller passes a new number whenever the array
// changed (the store's poiGeneration()). The cache keeps its members' records, never
// the array itself.
class POIColumnCache
{
public:
    ContentListContents contents(const QList<POI> &pois, quint64 generation, const Slots &slots,
                                 const QString &searchText, POISortType sortType);

private:
    struct Member
    {
        QString prefix; // normalised title parts; empty when absent
        QString title;
        QString suffix;
        int group = 0; // section under "Category Type": -1 "No Category Type", -2 none
    };

    static Member makeMember(const POI &poi, const QList<CategoryType> &types);
    // Builds the members of the category in `pois`, keeping the row and member of each
    // record that shows the same row as when they were built.
    void prepare(const QList<POI> &pois, Category category);
    QList<int> search(const QString &searchText);

    quint64 m_generation = 0; // of the array the members were built from
    std::optional<Category> m_category;
    QList<ContentListRow> m_rows; // one per member, in store order
    QList<Member> m_members;
    QList<POI> m_memberPOIs; // per member: the record it was built from
    QStringList m_groupTitles;
    bool m_prepared = false;
    // The last search: its normalised query (empty: it kept all or nothing) and the
    // members it matched.
    QString m_lastNormalized;
    QList<int> m_lastMatches;
};

// The list of icon categories: one row each, in store order, with a chevron.
ContentListContents iconCategoriesColumn(const QList<IconCategory> &iconCategories);

} // namespace CategoriesColumnRows
