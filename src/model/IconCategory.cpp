/*
 * Supplies a blank icon category with a fresh identifier, and the default icon name.
 */
#include "model/IconCategory.h"

#include "model/RecordDefaults.h"

IconCategory IconCategory::makeNew()
{
    IconCategory category;
    category.id = RecordDefaults::newIdentifier();
    return category;
}

QString IconCategory::defaultIcon()
{
    return QStringLiteral("Icon/Icons");
}
