/*
 * Reduces a record to its id, title, icon and computed colour. The struct overloads share one
 * template, while Category has accessors instead of fields and is read by hand.
 */
#include "model/ItemRepresentable.h"

#include "model/Area.h"
#include "model/Category.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"
#include "model/SidebarItem.h"

namespace {

template <typename Record>
ItemRepresentable readingsOf(const Record &record)
{
    // The values are matched by position, so their order has to follow the members of
    // ItemRepresentable.
    return {record.id, record.title, record.icon, record.color()};
}

} // namespace

ItemRepresentable toItem(const Resort &resort)
{
    return readingsOf(resort);
}

ItemRepresentable toItem(const Location &location)
{
    return readingsOf(location);
}

ItemRepresentable toItem(const Area &area)
{
    return readingsOf(area);
}

ItemRepresentable toItem(const POI &poi)
{
    return readingsOf(poi);
}

ItemRepresentable toItem(const IconCategory &iconCategory)
{
    return readingsOf(iconCategory);
}

ItemRepresentable toItem(const SidebarItem &item)
{
    return readingsOf(item);
}

ItemRepresentable toItem(Category category)
{
    // Every category gets the same interface colour.
    return {category.stringValue(), category.title(), category.icon(), ColorResource::themeInterface()};
}
