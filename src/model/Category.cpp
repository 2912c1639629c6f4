#include "model/Category.h"

#include <QCoreApplication>

namespace {

struct Row
{
    const char *stringValue;
    const char *title;
    const char *icon;
};

// In case order.
constexpr Row rows[] = {
    {"attraction", QT_TRANSLATE_NOOP("Category", "Attractions"), "Icon/Attraction"},
    {"transportation", QT_TRANSLATE_NOOP("Category", "Transportation"), "Icon/Transportation"},
    {"dining", QT_TRANSLATE_NOOP("Category", "Dining"), "Icon/Restaurant"},
    {"entertainment", QT_TRANSLATE_NOOP("Category", "Entertainment"), "Icon/Star"},
    {"shop", QT_TRANSLATE_NOOP("Category", "Shops"), "Icon/Shopping"},
    {"animal", QT_TRANSLATE_NOOP("Category", "Animals"), "Icon/Paw"},
    {"activity", QT_TRANSLATE_NOOP("Category", "Activities"), "Icon/Star"},
};
static_assert(std::size(rows) == std::tuple_size_v<std::remove_cvref_t<decltype(Category::allCases())>>);

} // namespace

QString Category::stringValue() const
{
    return QString::fromLatin1(rows[m_value].stringValue);
}

QString Category::title() const
{
    return QCoreApplication::translate("Category", rows[m_value].title);
}

QString Category::icon() const
{
    return QString::fromLatin1(rows[m_value].icon);
}

QList<CategoryType> Category::allowedTypes() const
{
    switch (m_value) {
    case attraction:
        return {CategoryType::gentleRide, CategoryType::thrillRide, CategoryType::boatRide,
                CategoryType::exhibit,    CategoryType::walkthrough, CategoryType::show};
    case dining:
        return {CategoryType::snacksDrinks, CategoryType::quickService, CategoryType::tableService, CategoryType::bar};
    case entertainment:
        return {CategoryType::livePerformance, CategoryType::parade, CategoryType::nightTimeSpectacular};
    case transportation:
    case shop:
    case animal:
    case activity:
        break;
    }
    return {};
}

bool Category::allows(std::optional<CategoryType> type) const
{
    return type && allowedTypes().contains(*type);
}

QString Category::defaultIcon(std::optional<CategoryType> type) const
{
    return allows(type) ? type->icon() : icon();
}
