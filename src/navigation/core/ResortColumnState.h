#pragma once

#include "model/POISortType.h"
#include "navigation/core/AreaFilterType.h"
#include "navigation/core/POISortMenuContext.h"
#include "store/ItemKind.h"

#include <QString>

// The view state of one resort column. Every column holds all of it, whatever its
// depth, and keeps it while the sidebar stays on a resort.
struct ResortColumnState
{
    bool showFilterBar = false;
    QString searchText;
    AreaFilterType areaFilterType = AreaFilterType::areas;
    POISortMenuContext poiSortMenuContext = POISortMenuContext::area;
    POISortType poiSortType = POISortType::category;

    // The change hook, run when the identifier of the window's deepest selection
    // changes: prepares the filter bars for the kind of record now selected.
    void applyPrimaryKind(ItemKind kind);

    bool operator==(const ResortColumnState &) const = default;
};

// The filter bar flag of a Categories column after the deepest selection changed
// to a record of `kind`: kept for a point of interest, shown for a category,
// hidden for everything else.
bool categoriesFilterBarAfter(ItemKind kind, bool showFilterBar);
