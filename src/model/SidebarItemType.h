#pragma once

#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The kinds of sidebar entries, in the order of the fixed entries. The string
// values are also the id and title of each fixed entry and are reserved
// identifiers that no record may take.
class SidebarItemType
{
public:
    enum Value : quint8 { resorts, categories, guides, sparks, characters, seasons, icons, themes };

    constexpr SidebarItemType(Value value = resorts) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<SidebarItemType, 8> &allCases()
    {
        static constexpr std::array<SidebarItemType, 8> cases{
            resorts, categories, guides, sparks, characters, seasons, icons, themes,
        };
        return cases;
    }
    static std::optional<SidebarItemType> fromString(QStringView text)
    {
        return enumFromString<SidebarItemType>(text);
    }

    QString stringValue() const; // "Resorts", "Categories", ...
    QString id() const { return stringValue(); }

private:
    Value m_value;
};

inline size_t qHash(SidebarItemType type, size_t seed = 0)
{
    return qHash(int(type), seed);
}
