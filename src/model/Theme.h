#pragma once

#include "model/AssetColor.h"
#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace Theme {

// The twelve record colours, stored in a record's "backgroundColor" field.
class ItemColor
{
public:
    enum Value : quint8 { red, orange, yellow, lime, green, teal, aqua, blue, violet, purple, pink, brown };

    constexpr ItemColor(Value value = red) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<ItemColor, 12> &allCases()
    {
        static constexpr std::array<ItemColor, 12> cases{
            red, orange, yellow, lime, green, teal, aqua, blue, violet, purple, pink, brown,
        };
        return cases;
    }
    static std::optional<ItemColor> fromString(QStringView text) { return enumFromString<ItemColor>(text); }

    // The stored string, the case name in lower case ("orange").
    QString stringValue() const;
    QString id() const { return stringValue(); }
    // Localized display title ("Orange").
    QString title() const;
    // The asset colour "Theme/Item/" followed by the English title.
    AssetColor color() const;

private:
    Value m_value;
};

inline size_t qHash(ItemColor color, size_t seed = 0)
{
    return ::qHash(int(color), seed);
}

} // namespace Theme
