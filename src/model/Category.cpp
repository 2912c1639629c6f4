/*
 * Looks up a category's name, title and icon in a table indexed by its enumerator value, and
 * decides which finer types it accepts. The pairing is written twice, as a list in allowedTypes()
 * and as a reverse switch in allows(), so both must change together. defaultIcon() builds on
 * allows() to choose between the type's icon and the category's own.
 */
#include "model/Category.h"

#include <QCoreApplication>

namespace {

// In case order.
constexpr EnumTexts rows[] = {
    {u"attraction", QT_TRANSLATE_NOOP("Category", "Attractions"), u"Icon/Attraction"},
    {u"transportation", QT_TRANSLATE_NOOP("Category", "Transportation"), u"Icon/Transportation"},
    {u"dining", QT_TRANSLATE_NOOP("Category", "Dining"), u"Icon/Restaurant"},
    {u"entertainment", QT_TRANSLATE_NOOP("Category", "Entertainment"), u"Icon/Star"},
    {u"shop", QT_TRANSLATE_NOOP("Category", "Shops"), u"Icon/Shopping"},
    {u"animal", QT_TRANSLATE_NOOP("Category", "Animals"), u"Icon/Paw"},
    {u"activity", QT_TRANSLATE_NOOP("Category", "Activities"), u"Icon/Star"},
};
// Compares the counts only, so a missing row stops the build but two swapped rows do not. The
// reference and const are stripped because tuple_size needs the plain array type.
static_assert(std::size(rows) == std::tuple_size_v<std::remove_cvref_t<decltype(Category::allCases())>>);

} // namespace

QString Category::stringValue() const
{
    return staticText(rows[m_value].stringValue);
}

QString Category::title() const
{
    return QCoreApplication::translate("Category", rows[m_value].title);
}

QString Category::icon() const
{
    return staticText(rows[m_value].icon);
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
    if (!type)
        return false;
    // Every type belongs to exactly one category.
    switch (*type) {
    case CategoryType::gentleRide:
    case CategoryType::thrillRide:
    case CategoryType::boatRide:
    case CategoryType::exhibit:
    case CategoryType::walkthrough:
    case CategoryType::show:
        return m_value == attraction;
    case CategoryType::livePerformance:
    case CategoryType::parade:
    case CategoryType::nightTimeSpectacular:
        return m_value == entertainment;
    case CategoryType::snacksDrinks:
    case CategoryType::quickService:
    case CategoryType::tableService:
    case CategoryType::bar:
        return m_value == dining;
    }
    return false;
}

QString Category::defaultIcon(std::optional<CategoryType> type) const
{
    // Dereferencing is fine here because allows() is false for an unset type. Dining with bar
    // gives "Icon/FoodAndWine"; dining with parade, which it does not allow, falls back to
    // "Icon/Restaurant".
    return allows(type) ? type->icon() : icon();
}
