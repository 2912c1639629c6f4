#include "model/ItemRepresentable.h"

#include "model/Area.h"
#include "model/Category.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/Resort.h"
#include "model/SidebarItem.h"

ItemRepresentable toItem(const Resort &resort)
{
    return {resort.id, resort.title, resort.icon, resort.color()};
}

ItemRepresentable toItem(const Location &location)
{
    return {location.id, location.title, location.icon, location.color()};
}

ItemRepresentable toItem(const Area &area)
{
    return {area.id, area.title, area.icon, area.color()};
}

ItemRepresentable toItem(const POI &poi)
{
    return {poi.id, poi.title, poi.icon, poi.color()};
}

ItemRepresentable toItem(const IconCategory &iconCategory)
{
    return {iconCategory.id, iconCategory.title, iconCategory.icon, iconCategory.color()};
}

ItemRepresentable toItem(const SidebarItem &item)
{
    return {item.id, item.title, item.icon, item.color()};
}

ItemRepresentable toItem(Category category)
{
    return {category.stringValue(), category.title(), category.icon(), ColorResource::themeInterface()};
}
