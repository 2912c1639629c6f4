/*
 * Spells each status as its case name; other values give a null string.
 */
#include "model/POIStatus.h"

QString POIStatus::stringValue() const
{
    switch (m_value) {
    case available: return QStringLiteral("available");
    case retired: return QStringLiteral("retired");
    case seasonal: return QStringLiteral("seasonal");
    }
    return {};
}
