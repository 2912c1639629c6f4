#pragma once

#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The kind of an area. Only areaGroup makes an area a group.
class AreaType
{
public:
    enum Value : quint8 { area, areaGroup, hiddenArea };

    constexpr AreaType(Value value = area) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<AreaType, 3> &allCases()
    {
        static constexpr std::array<AreaType, 3> cases{area, areaGroup, hiddenArea};
        return cases;
    }
    static std::optional<AreaType> fromString(QStringView text) { return enumFromString<AreaType>(text); }

    QString stringValue() const; // the case name
    QString id() const { return stringValue(); }
    QString title() const;       // "Area Group", localized
    QString pluralTitle() const; // "Area Groups", localized

private:
    Value m_value;
};

inline size_t qHash(AreaType type, size_t seed = 0)
{
    return qHash(int(type), seed);
}
