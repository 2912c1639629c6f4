/*
 * Keeps the stored string and the English title of each record colour in one table indexed by enum
 * value; the stored string, the localized title and the asset name are all read from it.
 */
#include "model/Theme.h"

#include <QCoreApplication>

namespace Theme {

namespace {

// In case order. The asset name is "Theme/Item/" followed by the English title.
constexpr EnumTexts rows[] = {
    {u"red", QT_TRANSLATE_NOOP("Theme::ItemColor", "Red")},
    {u"orange", QT_TRANSLATE_NOOP("Theme::ItemColor", "Orange")},
    {u"yellow", QT_TRANSLATE_NOOP("Theme::ItemColor", "Yellow")},
    {u"lime", QT_TRANSLATE_NOOP("Theme::ItemColor", "Lime")},
    {u"green", QT_TRANSLATE_NOOP("Theme::ItemColor", "Green")},
    {u"teal", QT_TRANSLATE_NOOP("Theme::ItemColor", "Teal")},
    {u"aqua", QT_TRANSLATE_NOOP("Theme::ItemColor", "Aqua")},
    {u"blue", QT_TRANSLATE_NOOP("Theme::ItemColor", "Blue")},
    {u"violet", QT_TRANSLATE_NOOP("Theme::ItemColor", "Violet")},
    {u"purple", QT_TRANSLATE_NOOP("Theme::ItemColor", "Purple")},
    {u"pink", QT_TRANSLATE_NOOP("Theme::ItemColor", "Pink")},
    {u"brown", QT_TRANSLATE_NOOP("Theme::ItemColor", "Brown")},
};
// Catches a missing or extra row but not a wrong order: rows[m_value] needs row i to describe enum
// value i.
static_assert(std::size(rows) == std::tuple_size_v<std::remove_cvref_t<decltype(ItemColor::allCases())>>);

} // namespace

QString ItemColor::stringValue() const
{
    return staticText(rows[m_value].stringValue);
}

QString ItemColor::title() const
{
    return QCoreApplication::translate("Theme::ItemColor", rows[m_value].title);
}

AssetColor ItemColor::color() const
{
    // Takes the untranslated title, so the asset name is the same in every language: orange gives
    // "Theme/Item/Orange".
    return AssetColor(QLatin1String("Theme/Item/") + QLatin1String(rows[m_value].title));
}

} // namespace Theme
