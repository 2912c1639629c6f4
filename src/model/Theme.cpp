#include "model/Theme.h"

#include <QCoreApplication>

namespace Theme {

namespace {

struct Row
{
    const char *stringValue;
    const char *title;
};

// In case order. The asset name is "Theme/Item/" followed by the English title.
constexpr Row rows[] = {
    {"red", QT_TRANSLATE_NOOP("Theme::ItemColor", "Red")},
    {"orange", QT_TRANSLATE_NOOP("Theme::ItemColor", "Orange")},
    {"yellow", QT_TRANSLATE_NOOP("Theme::ItemColor", "Yellow")},
    {"lime", QT_TRANSLATE_NOOP("Theme::ItemColor", "Lime")},
    {"green", QT_TRANSLATE_NOOP("Theme::ItemColor", "Green")},
    {"teal", QT_TRANSLATE_NOOP("Theme::ItemColor", "Teal")},
    {"aqua", QT_TRANSLATE_NOOP("Theme::ItemColor", "Aqua")},
    {"blue", QT_TRANSLATE_NOOP("Theme::ItemColor", "Blue")},
    {"violet", QT_TRANSLATE_NOOP("Theme::ItemColor", "Violet")},
    {"purple", QT_TRANSLATE_NOOP("Theme::ItemColor", "Purple")},
    {"pink", QT_TRANSLATE_NOOP("Theme::ItemColor", "Pink")},
    {"brown", QT_TRANSLATE_NOOP("Theme::ItemColor", "Brown")},
};
static_assert(std::size(rows) == std::tuple_size_v<std::remove_cvref_t<decltype(ItemColor::allCases())>>);

} // namespace

QString ItemColor::stringValue() const
{
    return QString::fromLatin1(rows[m_value].stringValue);
}

QString ItemColor::title() const
{
    return QCoreApplication::translate("Theme::ItemColor", rows[m_value].title);
}

AssetColor ItemColor::color() const
{
    return AssetColor(QLatin1String("Theme/Item/") + QLatin1String(rows[m_value].title));
}

} // namespace Theme
