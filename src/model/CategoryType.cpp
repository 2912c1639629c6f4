#include "model/CategoryType.h"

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
    {"gentleRide", QT_TRANSLATE_NOOP("CategoryType", "Gentle Ride"), "Icon/GentleRide"},
    {"thrillRide", QT_TRANSLATE_NOOP("CategoryType", "Thrill Ride"), "Icon/ThrillRide"},
    {"boatRide", QT_TRANSLATE_NOOP("CategoryType", "Boat Ride"), "Icon/BoatRide"},
    {"exhibit", QT_TRANSLATE_NOOP("CategoryType", "Exhibit"), "Icon/Attraction"},
    {"walkthrough", QT_TRANSLATE_NOOP("CategoryType", "Walkthrough"), "Icon/Attraction"},
    {"show", QT_TRANSLATE_NOOP("CategoryType", "Show"), "Icon/MusicShow"},
    {"livePerformance", QT_TRANSLATE_NOOP("CategoryType", "Live Performance"), "Icon/MusicShow"},
    {"parade", QT_TRANSLATE_NOOP("CategoryType", "Parade"), "Icon/Parade"},
    {"nightTimeSpectacular", QT_TRANSLATE_NOOP("CategoryType", "Night Time Spectacular"), "Icon/Attraction"},
    {"snacksDrinks", QT_TRANSLATE_NOOP("CategoryType", "Snacks & Drinks"), "Icon/SnacksDrinks"},
    {"quickService", QT_TRANSLATE_NOOP("CategoryType", "Quick Service"), "Icon/QuickService"},
    {"tableService", QT_TRANSLATE_NOOP("CategoryType", "Table Service"), "Icon/Restaurant"},
    {"bar", QT_TRANSLATE_NOOP("CategoryType", "Bar"), "Icon/FoodAndWine"},
};
static_assert(std::size(rows) == std::tuple_size_v<std::remove_cvref_t<decltype(CategoryType::allCases())>>);

} // namespace

QString CategoryType::stringValue() const
{
    return QString::fromLatin1(rows[m_value].stringValue);
}

QString CategoryType::title() const
{
    return QCoreApplication::translate("CategoryType", rows[m_value].title);
}

QString CategoryType::icon() const
{
    return QString::fromLatin1(rows[m_value].icon);
}
