/*
 * Maps each kind to the fixed text that its sidebar entry uses as both id and title; a value
 * outside the enum gives a null string.
 */
#include "model/SidebarItemType.h"

QString SidebarItemType::stringValue() const
{
    switch (m_value) {
    case resorts: return QStringLiteral("Resorts");
    case categories: return QStringLiteral("Categories");
    case guides: return QStringLiteral("Guides");
    case sparks: return QStringLiteral("Sparks");
    case characters: return QStringLiteral("Characters");
    case seasons: return QStringLiteral("Seasons");
    case icons: return QStringLiteral("Icons");
    case themes: return QStringLiteral("Themes");
    }
    return {};
}
