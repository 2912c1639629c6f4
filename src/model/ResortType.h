#pragma once

#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The kind of a resort; stored as its string value in "resorts" documents.
class ResortType
{
public:
    enum Value : quint8 { themeParkResort, beachResort, cruiseLine };

    constexpr ResortType(Value value = themeParkResort) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<ResortType, 3> &allCases()
    {
        static constexpr std::array<ResortType, 3> cases{themeParkResort, beachResort, cruiseLine};
        return cases;
    }
    static std::optional<ResortType> fromString(QStringView text) { return enumFromString<ResortType>(text); }

    QString stringValue() const; // the case name
    QString id() const { return stringValue(); }
    QString title() const;       // "Theme Park Resort", localized
    QString pluralTitle() const; // "Theme Park Resorts", localized

private:
    Value m_value;
};

inline size_t qHash(ResortType type, size_t seed = 0)
{
    return qHash(int(type), seed);
}
