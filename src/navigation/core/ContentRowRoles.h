#pragma once

#include <qnamespace.h>

// The model roles of a row in the sidebar and the content columns, which the list
// models fill and ContentRowDelegate paints from.
namespace ContentRow {

enum Role {
    ItemRole = Qt::UserRole + 100, // ItemRepresentable: id, title, icon and tile colour
    TitlePrefixRole,               // QString, absent or empty for none
    TitleSuffixRole,               // QString, absent or empty for none
    ShowCountRole,                 // bool
    CountRole,                     // int
    HideDisclosureIndicatorRole,   // bool
    HiddenStatusRole,              // bool
};

} // namespace ContentRow
