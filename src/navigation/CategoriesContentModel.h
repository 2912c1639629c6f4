#pragma once

#include "model/IconCategory.h"
#include "model/POI.h"
#include "model/POISortType.h"
#include "navigation/ContentListData.h"

#include <QList>

#include <array>
#include <optional>

// The rows of the Categories columns and of the icon-category column, computed
// from the store's arrays and the window's selection without any widget.
namespace CategoriesContentModel {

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

// The list of icon categories: one row each, in store order, with a chevron.
ContentListContents iconCategoriesColumn(const QList<IconCategory> &iconCategories);

} // namespace CategoriesContentModel
