/*
 * Gives each usage its string value and its translated title. enumFromString() matches text
 * against the string values, so a changed spelling no longer matches text written with the old
 * one, while a title can change without affecting that.
 */
#include "model/IconCategoryUsage.h"

#include <QCoreApplication>

QString IconCategoryUsage::stringValue() const
{
    switch (m_value) {
    case resorts: return QStringLiteral("resorts");
    case locations: return QStringLiteral("locations");
    case areas: return QStringLiteral("areas");
    case pois: return QStringLiteral("pois");
    case userInterface: return QStringLiteral("userInterface");
    }
    // Reached only when the value is none of the enumerators.
    return {};
}

QString IconCategoryUsage::title() const
{
    switch (m_value) {
    case resorts: return QCoreApplication::translate("IconCategoryUsage", "Resorts");
    case locations: return QCoreApplication::translate("IconCategoryUsage", "Locations");
    case areas: return QCoreApplication::translate("IconCategoryUsage", "Areas");
    case pois: return QCoreApplication::translate("IconCategoryUsage", "Points of Interest");
    case userInterface: return QCoreApplication::translate("IconCategoryUsage", "User Interface");
    }
    return {};
}
