/*
 * Maps each area kind to its untranslated case name and to its translated singular and plural
 * titles.
 */
#include "model/AreaType.h"

#include <QCoreApplication>

QString AreaType::stringValue() const
{
    // Without a default label, a compiler can warn here when a new kind is added; the empty string
    // after the switch covers a value outside the enumerators.
    switch (m_value) {
    case area: return QStringLiteral("area");
    case areaGroup: return QStringLiteral("areaGroup");
    case hiddenArea: return QStringLiteral("hiddenArea");
    }
    return {};
}

QString AreaType::title() const
{
    switch (m_value) {
    case area: return QCoreApplication::translate("AreaType", "Area");
    case areaGroup: return QCoreApplication::translate("AreaType", "Area Group");
    case hiddenArea: return QCoreApplication::translate("AreaType", "Hidden Area");
    }
    return {};
}

QString AreaType::pluralTitle() const
{
    switch (m_value) {
    case area: return QCoreApplication::translate("AreaType", "Areas");
    case areaGroup: return QCoreApplication::translate("AreaType", "Area Groups");
    case hiddenArea: return QCoreApplication::translate("AreaType", "Hidden Areas");
    }
    return {};
}
