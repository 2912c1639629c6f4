/*
 * Gives each filter value a fixed text for code and a translated one for display.
 */
#include "navigation/core/AreaFilterType.h"

#include <QCoreApplication>

QString AreaFilterType::stringValue() const
{
    switch (m_value) {
    case areas:
        return QStringLiteral("areas");
    case categories:
        return QStringLiteral("categories");
    }
    return {};
}

QString AreaFilterType::title() const
{
    // Part of the key by which a translation is found: changing this text loses the existing
    // translations of both titles.
    static const char *const comment =
        "Picker option for showing either areas or categories for a location’s content";
    switch (m_value) {
    case areas:
        return QCoreApplication::translate("AreaFilterType", "Areas", comment);
    case categories:
        return QCoreApplication::translate("AreaFilterType", "Categories", comment);
    }
    return {};
}
