#pragma once

#include "model/Area.h"
#include "model/Category.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/POISortType.h"

#include <QList>
#include <QString>

#include <tuple>
#include <type_traits>
#include <variant>

class POIPlaceIndex;

// The number of point-of-interest categories.
inline constexpr std::size_t categoryCount =
    std::tuple_size_v<std::remove_cvref_t<decltype(Category::allCases())>>;

// The list of points of interest shown in a resort's third column and in the
// Categories column: which points of interest belong to it, which of them match the
// typed query, and how the matching ones are grouped into sections.
namespace POIListRules {

// The points of interest of one area (an area group is accepted too).
struct AreaParent
{
    Area area;
};

// The points of interest of one category at one location.
struct CategoryParent
{
    Location location;
    Category category;
};

using Parent = std::variant<AreaParent, CategoryParent>;

struct Section
{
    QString header;
    QList<qsizetype> rows; // positions in the points-of-interest array
};

struct Result
{
    // Members before the query; empty means the list shows its empty state.
    QList<qsizetype> base;
    // Either one flat run of rows or a list of sections (never both).
    bool grouped = false;
    QList<qsizetype> rows;
    QList<Section> sections;

    // Every row shown, in drawing order (the flat run, or the sections one after another).
    QList<qsizetype> shownRows() const;
};

// Positions of the members of the list in `pois`, in array order. A point of
// interest with several places in the parent is listed once.
QList<qsizetype> members(const Parent &parent, const QList<POI> &pois);
// The same, read from `index`, the index of `pois`.
QList<qsizetype> members(const Parent &parent, const QList<POI> &pois, const POIPlaceIndex &index);

// Whether one point of interest matches the query (prefix, title and suffix each
// tested on its own; an empty query matches everything).
bool matches(const POI &poi, const QString &query);

// The members of `base` that match `query`, grouped by `sortType` as the
// parent's kind of list does it.
Result group(const Parent &parent, const QList<POI> &pois, QList<qsizetype> base,
             const QString &query, POISortType sortType);

// members() followed by group().
Result evaluate(const Parent &parent, const QList<POI> &pois, const QString &query,
                POISortType sortType);
Result evaluate(const Parent &parent, const QList<POI> &pois, const POIPlaceIndex &index,
                const QString &query, POISortType sortType);

// Sections by category type for points of interest of `category` (the grouping of
// the category lists): "No Category Type" first, then one section per allowed type.
QList<Section> sectionsByCategoryType(Category category, const QList<POI> &pois,
                                      const QList<qsizetype> &matching);

// Sections by category in the order of all categories, headed by their titles.
QList<Section> sectionsByCategory(const QList<POI> &pois, const QList<qsizetype> &matching);

// The header text of the section of points of interest whose category has no types.
QString noCategoryTypeTitle();

} // namespace POIListRules
