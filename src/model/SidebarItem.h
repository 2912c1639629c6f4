#pragma once

#include "model/AssetColor.h"
#include "model/SidebarItemType.h"

#include <QString>

struct Resort;

// An entry of the sidebar: a resort or one of the fixed sections.
struct SidebarItem
{
    QString id;
    QString title;
    QString icon;
    SidebarItemType type;

    bool operator==(const SidebarItem &) const = default;

    // Always "Theme/Interface".
    AssetColor color() const { return ColorResource::themeInterface(); }

    // The entry of a resort: its id, title and icon, type resorts.
    static SidebarItem forResort(const Resort &resort);
    // The fixed entry of a kind: id and title the kind's string value.
    static SidebarItem fixedEntry(SidebarItemType type, const QString &icon);
};

size_t qHash(const SidebarItem &item, size_t seed = 0);
