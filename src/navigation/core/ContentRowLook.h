#pragma once

#include "model/AssetColor.h"
#include "model/ItemRepresentable.h"

#include <QColor>
#include <QString>

class QPalette;
class SelectionManager;

// The shared look of the rows of the sidebar and of the content columns. The deepest
// selection is drawn on the accent colour with white text; a selection above it on
// the unemphasised selection background with normal text.
//
// The rules (which background, which text colours) are plain functions, so they can
// be checked without a widget; ContentRowDelegate paints the rows with them.
namespace ContentRow {

enum class Background { None, Accent, Unemphasized };

struct Look
{
    Background background = Background::None;
    // Drawn as the deepest selection: white text on the accent colour.
    bool emphasised = false;

    bool operator==(const Look &) const = default;
};

// A content row: selected when its record is in a content slot, emphasised when it
// is the primary record and the content columns have the focus.
Look contentRowLook(bool selected, bool primary, bool contentFocused);
Look contentRowLook(const SelectionManager &selection, const ItemRepresentable &item, bool contentFocused);
// A sidebar row: selected when it is the selected entry, emphasised while no content
// slot holds a record.
Look sidebarRowLook(bool selected, bool contentEmpty);
Look sidebarRowLook(const SelectionManager &selection, const QString &id);

// Whether a palette is a dark appearance (chooses the asset colours' dark values).
bool isDark(const QPalette &palette);
QColor assetColor(const AssetColor &color, const QPalette &palette);

QColor backgroundColor(Background background, const QPalette &palette); // invalid for None
QColor titleColor(const Look &look, const QPalette &palette);
QColor captionColor(const Look &look, const QPalette &palette); // prefix and suffix lines
QColor chevronColor(const Look &look, const QPalette &palette);
QColor hiddenMarkColor(const Look &look);

} // namespace ContentRow
