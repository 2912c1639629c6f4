#include "model/SidebarItem.h"

#include "model/RecordHash.h"
#include "model/Resort.h"

SidebarItem SidebarItem::forResort(const Resort &resort)
{
    return {resort.id, resort.title, resort.icon, SidebarItemType::resorts};
}

SidebarItem SidebarItem::fixedEntry(SidebarItemType type, const QString &icon)
{
    return {type.stringValue(), type.stringValue(), icon, type};
}

size_t qHash(const SidebarItem &item, size_t seed)
{
    using namespace RecordHash;
    seed = combine(seed, qHash(item.id));
    seed = combine(seed, qHash(item.title));
    seed = combine(seed, qHash(item.icon));
    seed = combine(seed, qHash(item.type));
    return seed;
}
