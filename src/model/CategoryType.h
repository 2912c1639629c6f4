/*
 * Wraps an enumeration in a small value type that converts to and from its enumerators, so it
 * works in switches, comparisons and table lookups while also carrying text conversions and a
 * hash.
 */
#pragma once

#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The finer type of a point of interest; stored under "categoryType".
class CategoryType
{
public:
    // The values run from 0 (gentleRide) to 12 (bar) and serve as row indexes for the texts, so a
    // new type needs a matching place there and in allCases().
    enum Value : quint8 {
        gentleRide,
        thrillRide,
        boatRide,
        exhibit,
        walkthrough,
        show,
        livePerformance,
        parade,
        nightTimeSpectacular,
        snacksDrinks,
        quickService,
        tableService,
        bar,
    };

    constexpr CategoryType(Value value = gentleRide) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<CategoryType, 13> &allCases()
    {
        static constexpr std::array<CategoryType, 13> cases{
            gentleRide, thrillRide, boatRide, exhibit, walkthrough, show, livePerformance, parade,
            nightTimeSpectacular, snacksDrinks, quickService, tableService, bar,
        };
        return cases;
    }
    static std::optional<CategoryType> fromString(QStringView text) { return enumFromString<CategoryType>(text); }

    QString stringValue() const; // the case name
    QString id() const { return stringValue(); }
    QString title() const;       // "Snacks & Drinks", localized
    QString icon() const;        // default icon, "Icon/SnacksDrinks"

private:
    Value m_value;
};

inline size_t qHash(CategoryType type, size_t seed = 0)
{
    // The cast selects Qt's integer overload; passing the type itself would call this function
    // again without end.
    return qHash(int(type), seed);
}
