/*
 * Finds icons by name and copies a name to the clipboard. The search text is stripped of
 * punctuation and blanks, lower-cased, and looked up as a substring of the short icon names, which
 * are lower-cased by the same locale but keep their punctuation. Both sides must stay folded
 * alike, or matches are lost. The folded names sit in a per-thread table that grows with the
 * distinct names asked for.
 */
#include "icons/IconSearch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QMimeData>

namespace IconSearch {

namespace {

bool isPunctuation(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

QString foldedShortIconName(const QString &iconName)
{
    // Lower-casing by the locale's rules is costly; a keystroke searches the whole
    // catalog, so the folded names are kept per thread until the locale changes.
    thread_local QString cachedLocale;
    thread_local QHash<QString, QString> folded;
    const QLocale locale;
    if (locale.name() != cachedLocale) {
        cachedLocale = locale.name();
        folded.clear();
    }
    auto found = folded.constFind(iconName);
    if (found != folded.constEnd())
        return *found;
    return *folded.insert(iconName, locale.toLower(shortIconName(iconName)));
}

QString normalizedIconSearchText(const QString &searchText)
{
    QString result;
    result.reserve(searchText.size());
    // Going by code points rather than UTF-16 units lets a character stored as a surrogate pair be
    // classified and kept whole.
    for (const char32_t c : searchText.toUcs4()) {
        if (isPunctuation(c) || c == U' ' || c == U'\t')
            continue;
        result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

QStringList filterIcons(const QStringList &icons, const QString &searchText)
{
    if (icons.isEmpty())
        return {};
    if (searchText.isEmpty())
        return icons;
    const QString needle = QLocale().toLower(normalizedIconSearchText(searchText));
    // contains() is true for an empty needle, so without this check a text such as "--" would list
    // every icon instead of none.
    if (needle.isEmpty())
        return {};
    QStringList found;
    for (const QString &icon : icons) {
        if (foldedShortIconName(icon).contains(needle))
            found.append(icon);
    }
    return found;
}

QString shortIconName(const QString &iconName)
{
    QString name = iconName;
    return name.remove(QStringLiteral("Icon/"));
}

void copyIconName(const QString &iconName)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(shortIconName(iconName));
}

} // namespace IconSearch
