/*
 * Gives each kind its fixed stored text and a translated plural title, which varies with the
 * language and so cannot serve for storage.
 */
#include "model/LocationType.h"

#include <QCoreApplication>

QString LocationType::stringValue() const
{
    switch (m_value) {
    case park: return QStringLiteral("Park");
    case district: return QStringLiteral("District");
    case hotel: return QStringLiteral("Hotel");
    }
    // Only a value outside the enum gets here.
    return {};
}

QString LocationType::pluralTitle() const
{
    switch (m_value) {
    case park: return QCoreApplication::translate("LocationType", "Parks");
    case district: return QCoreApplication::translate("LocationType", "Districts");
    case hotel: return QCoreApplication::translate("LocationType", "Hotels");
    }
    return {};
}
