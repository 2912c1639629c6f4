/*
 * Maps a resort type to its stored string, which is the same in every language, and to titles
 * translated anew at each call.
 */
#include "model/ResortType.h"

#include <QCoreApplication>

QString ResortType::stringValue() const
{
    switch (m_value) {
    case themeParkResort: return QStringLiteral("themeParkResort");
    case beachResort: return QStringLiteral("beachResort");
    case cruiseLine: return QStringLiteral("cruiseLine");
    }
    // Reached only by a value outside the three enumerators; the result is a null string.
    return {};
}

QString ResortType::title() const
{
    // Context and English text together form the translation key; without a translation the
    // English text is returned.
    switch (m_value) {
    case themeParkResort: return QCoreApplication::translate("ResortType", "Theme Park Resort");
    case beachResort: return QCoreApplication::translate("ResortType", "Beach Resort");
    case cruiseLine: return QCoreApplication::translate("ResortType", "Cruise Line");
    }
    return {};
}

QString ResortType::pluralTitle() const
{
    switch (m_value) {
    case themeParkResort: return QCoreApplication::translate("ResortType", "Theme Park Resorts");
    case beachResort: return QCoreApplication::translate("ResortType", "Beach Resorts");
    case cruiseLine: return QCoreApplication::translate("ResortType", "Cruise Lines");
    }
    return {};
}
