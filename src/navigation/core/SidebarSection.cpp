/*
 * Gives each section its text and assigns each kind of sidebar entry to a section.
 * SidebarModel::rows() files the fixed entries by of(), so the case chosen there decides the
 * heading an entry appears under.
 */
#include "navigation/core/SidebarSection.h"

QString SidebarSection::stringValue() const
{
    switch (m_value) {
    case resorts: return QStringLiteral("Resorts");
    case data: return QStringLiteral("Data");
    case visualStyle: return QStringLiteral("Visual Style");
    }
    return {};
}

SidebarSection SidebarSection::of(SidebarItemType type)
{
    switch (type) {
    case SidebarItemType::resorts: return resorts;
    case SidebarItemType::categories:
    case SidebarItemType::guides:
    case SidebarItemType::sparks:
    case SidebarItemType::characters:
    case SidebarItemType::seasons: return data;
    case SidebarItemType::icons:
    case SidebarItemType::themes: return visualStyle;
    }
    return data;
}
