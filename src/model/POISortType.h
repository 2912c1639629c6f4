#pragma once

#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

// The orders in which a list of points of interest can be sorted. The string
// value is also the label the sort menu shows.
class POISortType
{
public:
    enum Value : quint8 { title, category, type };

    constexpr POISortType(Value value = title) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<POISortType, 3> &allCases()
    {
        static constexpr std::array<POISortType, 3> cases{title, category, type};
        return cases;
    }
    static std::optional<POISortType> fromString(QStringView text) { return enumFromString<POISortType>(text); }

    QString stringValue() const; // "Title", "Category", "Category Type"
    QString id() const { return stringValue(); }

private:
    Value m_value;
};

inline size_t qHash(POISortType sortType, size_t seed = 0)
{
    return qHash(int(sortType), seed);
}
