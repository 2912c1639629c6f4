#include "SortKey.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// True when title starts with article (lower-case ASCII ending in a space),
// letters compared case-insensitively. Only ASCII capitals lower-case to the
// letters of "the", "a", "an" or to a space, so comparing the leading code
// units is the same as testing the lower-cased title.
bool startsWithArticle(const QString &title, QLatin1StringView article)
{
    const qsizetype n = article.size();
    if (title.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = title.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c != char16_t(article.at(i).unicode()))
            return false;
    }
    // The space must be a whole user-perceived character: a space carrying a
    // combining mark is not a plain space. Only a non-ASCII follower can join it.
    if (title.size() > n && title.at(n).unicode() >= 0x80) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
        graphemes.setPosition(n);
        return graphemes.isAtBoundary();
    }
    return true;
}

// Moves the surrogates (D800-DFFF) above E000-FFFF so that comparing code
// units orders as comparing scalar values.
char32_t codePointOrder(char16_t unit)
{
    if (unit < 0xD800)
        return unit;
    return unit >= 0xE000 ? char32_t(unit) - 0x800 : char32_t(unit) + 0x2000;
}

} // namespace

QString sortKey(const QString &title)
{
    static const QLatin1StringView articles[] = {
        QLatin1StringView("the "), QLatin1StringView("a "), QLatin1StringView("an ")};
    for (QLatin1StringView article : articles) {
        if (startsWithArticle(title, article))
            return title.mid(article.size());
    }
    return title;
}

QString titleKey(const QString &title)
{
    const QString key = sortKey(title);
    QString kept;
    kept.reserve(key.size());
    const qsizetype size = key.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = key.at(i);
        if (unit.isHighSurrogate() && i + 1 < size && key.at(i + 1).isLowSurrogate()) {
            if (!QChar::isPunct(QChar::surrogateToUcs4(unit, key.at(i + 1)))) {
                kept += unit;
                kept += key.at(i + 1);
            }
            ++i;
        } else if (!unit.isPunct()) {
            kept += unit;
        }
    }
    return plainOrderForm(kept);
}

QString plainOrderForm(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

int compareScalars(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const auto [x, y] = std::mismatch(a.begin(), a.begin() + n, b.begin());
    if (x == a.begin() + n)
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    return codePointOrder(x->unicode()) < codePointOrder(y->unicode()) ? -1 : 1;
}

bool plainStringLess(const QString &a, const QString &b)
{
    return compareScalars(plainOrderForm(a), plainOrderForm(b)) < 0;
}
