#pragma once

#include "model/EnumSupport.h"
#include "model/SidebarItemType.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The fixed sections of the sidebar, in their order.
class SidebarSection
{
public:
    enum Value : quint8 { resorts, data, visualStyle };

    constexpr SidebarSection(Value value = resorts) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static constexpr std::array<SidebarSection, 3> allCases() { return {resorts, data, visualStyle}; }
    static std::optional<SidebarSection> fromString(QStringView text) { return enumFromString<SidebarSection>(text); }

    // "Resorts", "Data", "Visual Style": the stored form and the title.
    QString stringValue() const;
    QString title() const { return stringValue(); }

    // The section a kind of sidebar entry belongs to.
    static SidebarSection of(SidebarItemType type);

private:
    Value m_value;
};

inline size_t qHash(SidebarSection section, size_t seed = 0)
{
    return qHash(section.stringValue(), seed);
}
