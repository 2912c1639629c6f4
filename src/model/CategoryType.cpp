/*
 * Serves the name, title and icon of a category type from one table, using the enumerator value as
 * the row index, so rows and enumerators must keep the same order.
 */
#include "model/CategoryType.h"

#include <QCoreApplication>

namespace {

// In case order.
constexpr EnumTexts rows[] = {
    {u"gentleRide", QT_TRANSLATE_NOOP("CategoryType", "Gentle Ride"), u"Icon/GentleRide"},
    {u"thrillRide", QT_TRANSLATE_NOOP("CategoryType", "Thrill Ride"), u"Icon/ThrillRide"},
    {u"boatRide", QT_TRANSLATE_NOOP("CategoryType", "Boat Ride"), u"Icon/BoatRide"},
    {u"exhibit", QT_TRANSLATE_NOOP("CategoryType", "Exhibit"), u"Icon/Attraction"},
    {u"walkthrough", QT_TRANSLATE_NOOP("CategoryType", "Walkthrough"), u"Icon/Attraction"},
    {u"show", QT_TRANSLATE_NOOP("CategoryType", "Show"), u"Icon/MusicShow"},
    {u"livePerformance", QT_TRANSLATE_NOOP("CategoryType", "Live Performance"), u"Icon/MusicShow"},
    {u"parade", QT_TRANSLATE_NOOP("CategoryType", "Parade"), u"Icon/Parade"},
    {u"nightTimeSpectacular", QT_TRANSLATE_NOOP("CategoryType", "Night Time Spectacular"), u"Icon/Attraction"},
    {u"snacksDrinks", QT_TRANSLATE_NOOP("CategoryType", "Snacks & Drinks"), u"Icon/SnacksDrinks"},
    {u"quickService", QT_TRANSLATE_NOOP("CategoryType", "Quick Service"), u"Icon/QuickService"},
    {u"tableService", QT_TRANSLATE_NOOP("CategoryType", "Table Service"), u"Icon/Restaurant"},
    {u"bar", QT_TRANSLATE_NOOP("CategoryType", "Bar"), u"Icon/FoodAndWine"},
};
// Catches an added type without a row, which would otherwise be read past the end of the table.
// Order is not checked, so a new row has to go at its enumerator's position.
static_assert(std::size(rows) == std::tuple_size_v<std::remove_cvref_t<decltype(CategoryType::allCases())>>);

} // namespace

QString CategoryType::stringValue() const
{
    return staticText(rows[m_value].stringValue);
}

QString CategoryType::title() const
{
    // QT_TRANSLATE_NOOP only marks the text for extraction; the lookup happens here at each call,
    // under the same context name, and so follows the translator installed at that moment.
    return QCoreApplication::translate("CategoryType", rows[m_value].title);
}

QString CategoryType::icon() const
{
    return staticText(rows[m_value].icon);
}
