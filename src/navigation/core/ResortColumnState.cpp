/*
 * Adapts a column's filter bar and sort menu to the kind of record selected deepest.
 * applyPrimaryKind() writes only the bar flag and the two sort fields, so the search text and area
 * filter carry over.
 */
#include "navigation/core/ResortColumnState.h"

void ResortColumnState::applyPrimaryKind(ItemKind kind)
{
    switch (kind) {
    case ItemKind::location:
        showFilterBar = true;
        break;
    case ItemKind::area:
        showFilterBar = true;
        poiSortMenuContext = POISortMenuContext::area;
        poiSortType = POISortMenuContexts::remapped(POISortMenuContext::area, poiSortType);
        break;
    case ItemKind::category:
        showFilterBar = true;
        poiSortMenuContext = POISortMenuContext::category;
        poiSortType = POISortMenuContexts::remapped(POISortMenuContext::category, poiSortType);
        break;
    // Picking a point of interest leaves the bar and the sort of its list as they were.
    case ItemKind::poi:
        break;
    case ItemKind::none:
    case ItemKind::resort:
    case ItemKind::iconCategory:
        showFilterBar = false;
        break;
    }
}

bool categoriesFilterBarAfter(ItemKind kind, bool showFilterBar)
{
    switch (kind) {
    case ItemKind::poi:
        return showFilterBar;
    case ItemKind::category:
        return true;
    default:
        return false;
    }
}
