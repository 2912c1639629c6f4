#pragma once

#include "model/AssetColor.h"
#include "model/Theme.h"

#include <QColor>
#include <QFont>

class QLabel;
class QMessageBox;
class QWidget;

// The colours and text styles shared by every view.
namespace VisualStyle {

// Whether the application's palette is a dark one (dark window background).
bool isDarkAppearance();

// The concrete colour of an asset colour in the current appearance.
QColor color(const AssetColor &asset);
QColor color(Theme::ItemColor itemColor);
// "Theme/Interface".
QColor interfaceColor();

// The accent colour (selection rings, prominent badges).
QColor accentColor();
// Text styles: primary, secondary, tertiary foreground.
QColor primaryColor();
QColor secondaryColor();
QColor tertiaryColor();

// The serif title style of navigation rows: serif design, bold weight.
QFont serifFontStyle(QFont font);
void applySerifFontStyle(QWidget *widget);

// A thin horizontal line in the tertiary colour, between sections of a view.
QWidget *divider(QWidget *parent = nullptr);

// A label for stored or typed text: never interpreted as rich text.
QLabel *plainTextLabel(const QString &text, QWidget *parent = nullptr);

// The text of a tooltip that shows stored text, however long it is: lines of at
// most toolTipLineLength characters (wrapped at a space where there is one), at
// most toolTipMaximumLines of them, the last ending in "…" when text was left out.
inline constexpr qsizetype toolTipLineLength = 80;
inline constexpr qsizetype toolTipMaximumLines = 6;
QString toolTipText(const QString &text);

// Makes a message box wide enough for its window title to show whole.
void fitTitle(QMessageBox *box);

} // namespace VisualStyle
