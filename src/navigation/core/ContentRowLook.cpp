/*
 * Turns selection state into a Look, and a Look plus a palette into the colours a row is painted
 * with. The overloads that take plain flags hold the rules, and those taking a SelectionManager
 * only ask it for the flags and pass them on. Background picks the fill, while the emphasised flag
 * picks the title, caption, chevron and mark colours, so both must come from the same Look to stay
 * readable together.
 */
#include "navigation/core/ContentRowLook.h"

#include "navigation/core/SelectionManager.h"

#include <QPalette>

namespace ContentRow {

Look contentRowLook(bool selected, bool primary, bool contentFocused)
{
    if (!selected)
        return {};
    // The primary row loses its accent as soon as the focus is elsewhere; it then looks like any
    // other selected row.
    const bool emphasised = primary && contentFocused;
    return {emphasised ? Background::Accent : Background::Unemphasized, emphasised};
}

Look contentRowLook(const SelectionManager &selection, const ItemRepresentable &item, bool contentFocused)
{
    return contentRowLook(selection.isSelected(item), selection.isPrimary(item), contentFocused);
}

Look sidebarRowLook(bool selected, bool contentEmpty)
{
    if (!selected)
        return {};
    return {contentEmpty ? Background::Accent : Background::Unemphasized, contentEmpty};
}

Look sidebarRowLook(const SelectionManager &selection, const QString &id)
{
    return sidebarRowLook(selection.isSidebarSelected(id), selection.isContentEmpty());
}

bool isDark(const QPalette &palette)
{
    // HSL lightness runs from 0 to 255, so 128 splits it in half.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor assetColor(const AssetColor &color, const QPalette &palette)
{
    return QColor::fromRgba(color.rgba(isDark(palette)));
}

QColor backgroundColor(Background background, const QPalette &palette)
{
    switch (background) {
    case Background::None:
        return {};
    case Background::Accent:
        // The Active group is named so that the fill does not follow the palette's current colour
        // group.
        return palette.color(QPalette::Active, QPalette::Highlight);
    case Background::Unemphasized: {
        // The list's background moved towards its text colour, further in a dark
        // appearance, where small steps of grey are hard to tell apart.
        const QColor base = palette.color(QPalette::Active, QPalette::Base).toRgb();
        const QColor text = palette.color(QPalette::Active, QPalette::Text).toRgb();
        // With a white base and black text in a light palette, each channel becomes 1 + (0 - 1) *
        // 0.14 = 0.86.
        const float amount = isDark(palette) ? 0.24f : 0.14f;
        const auto mix = [amount](float from, float to) { return from + (to - from) * amount; };
        return QColor::fromRgbF(mix(base.redF(), text.redF()), mix(base.greenF(), text.greenF()),
                                mix(base.blueF(), text.blueF()));
    }
    }
    return {};
}

namespace {

QColor withAlpha(QColor color, double alpha)
{
    // Scales the alpha the colour already has: 0.5 on a half-transparent text colour gives about
    // 0.25.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

} // namespace

QColor titleColor(const Look &look, const QPalette &palette)
{
    return look.emphasised ? QColor(Qt::white) : palette.color(QPalette::Text);
}

QColor captionColor(const Look &look, const QPalette &palette)
{
    return look.emphasised ? withAlpha(Qt::white, 0.8) : withAlpha(palette.color(QPalette::Text), 0.5);
}

QColor chevronColor(const Look &look, const QPalette &palette)
{
    return look.emphasised ? QColor(Qt::white) : withAlpha(palette.color(QPalette::Text), 0.26);
}

QColor hiddenMarkColor(const Look &look)
{
    return look.emphasised ? QColor(Qt::white) : QColor(0xff, 0x95, 0x00);
}

} // namespace ContentRow
