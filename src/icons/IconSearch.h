#pragma once

#include <QString>
#include <QStringList>

// The icon search rule and the "Copy Name" action, shared by the icon picker and
// the icon-category grid.
namespace IconSearch {

// The search text as the icon search compares it: punctuation (every Unicode
// punctuation category), spaces and tabs removed.
QString normalizedIconSearchText(const QString &searchText);

// The icons whose short name contains the search text, case-insensitively by the
// current locale's rules, in their given order. An empty text keeps all; a text of
// only punctuation and blanks keeps none. Icon names are not normalised, so
// "Spider-Man" finds nothing while "Spider" finds "Icon/Spider-Man".
QStringList filterIcons(const QStringList &icons, const QString &searchText);

// The icon name without "Icon/" (every occurrence removed): "Icon/Park" -> "Park".
QString shortIconName(const QString &iconName);

// The short name lower-cased by the current locale's rules, as the search compares it.
QString foldedShortIconName(const QString &iconName);

// Clears the clipboard and puts the icon's short name on it as plain text.
void copyIconName(const QString &iconName);

} // namespace IconSearch
