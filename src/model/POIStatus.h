#pragma once

#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The operating status of a point of interest. It has no display titles.
class POIStatus
{
public:
    enum Value : quint8 { available, retired, seasonal };

    constexpr POIStatus(Value value = available) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<POIStatus, 3> &allCases()
    {
        static constexpr std::array<POIStatus, 3> cases{available, retired, seasonal};
        return cases;
    }
    static std::optional<POIStatus> fromString(QStringView text) { return enumFromString<POIStatus>(text); }

    QString stringValue() const; // the case name
    QString id() const { return stringValue(); }

private:
    Value m_value;
};

inline size_t qHash(POIStatus status, size_t seed = 0)
{
    return qHash(int(status), seed);
}
