#pragma once

#include "model/EnumSupport.h"

#include <QString>

#include <array>
#include <optional>

// What the second resort column lists for the selected location: its areas or
// its point-of-interest categories.
class AreaFilterType
{
public:
    enum Value : quint8 { areas, categories };

    constexpr AreaFilterType(Value value = areas) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static constexpr std::array<AreaFilterType, 2> allCases() { return {areas, categories}; }
    static std::optional<AreaFilterType> fromString(QStringView text)
    {
        return enumFromString<AreaFilterType>(text);
    }

    QString stringValue() const; // "areas", "categories"
    QString id() const { return stringValue(); }
    QString title() const;       // "Areas", "Categories", localized

private:
    Value m_value;
};
