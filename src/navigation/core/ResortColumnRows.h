#pragma once

#include "model/Area.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"
#include "navigation/core/AreaIndex.h"
#include "navigation/core/ContentListData.h"
#include "navigation/core/POIPlaceIndex.h"
#include "navigation/core/ResortColumnState.h"

#include <QList>

#include <array>
#include <memory>
#include <optional>

// The rows of the three columns of a resort, computed from the store's arrays, the
// window's three selection slots and the column's own state, without any widget.
namespace ResortColumnRows {

// The store arrays a resort column reads (implicitly shared copies).
struct StoreArrays
{
    QList<Location> locations;
    QList<Area> areas;
    QList<POI> pois;
    // The index of `pois` when the caller holds one (it must be the index of this very
    // array); the columns build their own otherwise.
    std::shared_ptr<const POIPlaceIndex> placeIndex = {};
    // The same for `areas`.
    std::shared_ptr<const AreaIndex> areaIndex = {};
};

using Slots = std::array<std::optional<ItemRepresentable>, 3>;

// Depth 0: the resort's locations, one section per location type.
ContentListContents locationsColumn(const StoreArrays &store, const Resort &resort);
// Depth 1: the areas of the location in slot 0 by area group, or its categories.
ContentListContents locationContentColumn(const StoreArrays &store, const Slots &slots,
                                          AreaFilterType filterType);
// Depth 2: the points of interest of the area, or of the category at the location,
// in slots 0 and 1.
ContentListContents poiColumn(const StoreArrays &store, const Slots &slots,
                              const QString &searchText, POISortType sortType);

// The column at `depth` (0, 1 or 2); any other depth shows nothing.
ContentListContents column(const StoreArrays &store, const Resort &resort, int depth,
                           const Slots &slots, const ResortColumnState &state);

// The colour of a location's tile in its own lists: its colour, else its resort's,
// else the interface colour.
AssetColor locationColor(const Location &location);

} // namespace ResortColumnRows
