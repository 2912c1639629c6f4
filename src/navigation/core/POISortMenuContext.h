#pragma once

#include "model/POISortType.h"

#include <QList>

// The kind of point-of-interest list a sort menu serves.
enum class POISortMenuContext {
    area,     // the points of interest of an area: "Title", "Category"
    category, // the points of interest of one category: "Title", "Category Type"
};

namespace POISortMenuContexts {

// The sort choices the menu offers in a context, in menu order.
QList<POISortType> choices(POISortMenuContext context);

// The sort choice after the menu's context changed to `context`: a choice that the
// new context does not offer moves to its counterpart ("Category Type" to
// "Category" for an area list, "Category" to "Category Type" for a category list);
// every other choice stays.
POISortType remapped(POISortMenuContext context, POISortType sortType);

} // namespace POISortMenuContexts
