#pragma once

#include "model/AssetColor.h"

#include <QString>

struct Area;
struct IconCategory;
struct Location;
struct POI;
struct Resort;
struct SidebarItem;
class Category;

// The readings that every record shown in a list or held by a selection offers:
// identifier, title (without prefix or suffix), icon name and tile colour.
// Build one from any record with toItem().
struct ItemRepresentable
{
    QString id;
    QString title;
    QString icon;
    AssetColor color;

    bool operator==(const ItemRepresentable &) const = default;
};

ItemRepresentable toItem(const Resort &resort);
ItemRepresentable toItem(const Location &location);
ItemRepresentable toItem(const Area &area);
ItemRepresentable toItem(const POI &poi);
ItemRepresentable toItem(const IconCategory &iconCategory);
ItemRepresentable toItem(const SidebarItem &item);
ItemRepresentable toItem(Category category); // id the string value, title and icon of the case
