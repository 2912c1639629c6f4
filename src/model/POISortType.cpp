/*
 * Gives each sort order its fixed, untranslated text, or a null string otherwise.
 */
#include "model/POISortType.h"

QString POISortType::stringValue() const
{
    switch (m_value) {
    case title: return QStringLiteral("Title");
    case category: return QStringLiteral("Category");
    case type: return QStringLiteral("Category Type");
    }
    return {};
}
