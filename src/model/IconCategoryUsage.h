#pragma once

#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The uses for which an icon category offers its icons.
class IconCategoryUsage
{
public:
    enum Value : quint8 { resorts, locations, areas, pois, userInterface };

    constexpr IconCategoryUsage(Value value = resorts) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<IconCategoryUsage, 5> &allCases()
    {
        static constexpr std::array<IconCategoryUsage, 5> cases{resorts, locations, areas, pois, userInterface};
        return cases;
    }
    static std::optional<IconCategoryUsage> fromString(QStringView text)
    {
        return enumFromString<IconCategoryUsage>(text);
    }

    QString stringValue() const; // the case name
    QString id() const { return stringValue(); }
    QString title() const;       // "Points of Interest", localized

private:
    Value m_value;
};

inline size_t qHash(IconCategoryUsage usage, size_t seed = 0)
{
    return qHash(int(usage), seed);
}
