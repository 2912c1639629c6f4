/*
 * Builds sidebar entries from a resort or a fixed kind, and hashes the same four fields that the
 * defaulted equality compares, so equal entries hash alike.
 */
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
    return RecordHash::fields(seed, item.id, item.title, item.icon, item.type);
}
