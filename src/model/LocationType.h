#pragma once

#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The kind of a location. Values order by their case position:
// park < district < hotel.
class LocationType
{
public:
    enum Value : quint8 { park, district, hotel };

    constexpr LocationType(Value value = park) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<LocationType, 3> &allCases()
    {
        static constexpr std::array<LocationType, 3> cases{park, district, hotel};
        return cases;
    }
    static std::optional<LocationType> fromString(QStringView text) { return enumFromString<LocationType>(text); }

    // "Park", "District", "Hotel": the stored form, also shown verbatim by the
    // location editor's type choice.
    QString stringValue() const;
    QString id() const { return stringValue(); }
    QString pluralTitle() const; // "Parks", localized

private:
    Value m_value;
};

inline size_t qHash(LocationType type, size_t seed = 0)
{
    return qHash(int(type), seed);
}
