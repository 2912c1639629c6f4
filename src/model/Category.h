#pragma once

#include "model/CategoryType.h"
#include "model/EnumSupport.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The category of a point of interest. A category is also a selectable item:
// the "Categories" section lists them, and its string value is a reserved
// identifier that no record may take.
class Category
{
public:
    enum Value : quint8 { attraction, transportation, dining, entertainment, shop, animal, activity };

    constexpr Category(Value value = attraction) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // All cases in case order.
    static const std::array<Category, 7> &allCases()
    {
        static constexpr std::array<Category, 7> cases{
            attraction, transportation, dining, entertainment, shop, animal, activity,
        };
        return cases;
    }
    static std::optional<Category> fromString(QStringView text) { return enumFromString<Category>(text); }

    QString stringValue() const; // the case name
    QString id() const { return stringValue(); }
    QString title() const;       // "Attractions", localized
    QString icon() const;        // default icon, "Icon/Attraction"

    // The types this category allows, in CategoryType order; empty for
    // transportation, shop, animal and activity.
    QList<CategoryType> allowedTypes() const;
    // True when `type` is set and allowed in this category.
    bool allows(std::optional<CategoryType> type) const;
    // The icon a point of interest of this category and type shows by default:
    // the type's icon when the category allows the type, else the category's.
    QString defaultIcon(std::optional<CategoryType> type) const;

private:
    Value m_value;
};

inline size_t qHash(Category category, size_t seed = 0)
{
    return qHash(int(category), seed);
}
