/*
 * Derives colours from the application palette and from assets with a light and a dark variant,
 * and sets up fonts, labels and dividers. Colours are computed at each call, so a caller that
 * keeps one must ask again after the palette changes. The text colours are one palette colour at
 * three opacities.
 */
#include "icons/VisualStyle.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace VisualStyle {

bool isDarkAppearance()
{
    // Lightness runs from 0 to 255: a window background of 127 counts as dark, one of 128 as
    // light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor color(const AssetColor &asset)
{
    return QColor::fromRgba(asset.rgba(isDarkAppearance()));
}

QColor color(Theme::ItemColor itemColor)
{
    return color(itemColor.color());
}

QColor interfaceColor()
{
    return color(ColorResource::themeInterface());
}

QColor accentColor()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

namespace {

QColor textWithOpacity(qreal opacity)
{
    QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    text.setAlphaF(float(opacity));
    return text;
}

} // namespace

QColor primaryColor()
{
    return textWithOpacity(0.85);
}

QColor secondaryColor()
{
    return textWithOpacity(0.5);
}

QColor tertiaryColor()
{
    return textWithOpacity(0.26);
}

QFont serifFontStyle(QFont font)
{
    font.setFamilies({QStringLiteral("Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("Times")});
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::Bold);
    return font;
}

void applySerifFontStyle(QWidget *widget)
{
    widget->setFont(serifFontStyle(widget->font()));
}

QLabel *plainTextLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Keeps Qt from detecting rich text, so a title with angle brackets shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    // A plain frame line is painted in the WindowText colour, so the palette tints it.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, tertiaryColor());
    line->setPalette(palette);
    return line;
}

} // namespace VisualStyle
