#include "SortKey.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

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

// The number of leading code units that sortKey() drops: the article and its space.
qsizetype articleLength(const QString &title)
{
    static const QLatin1StringView articles[] = {
        QLatin1StringView("the "), QLatin1StringView("a "), QLatin1StringView("an ")};
    for (QLatin1StringView article : articles) {
        if (startsWithArticle(title, article))
            return article.size();
    }
    return 0;
}

bool isPunctuation(char16_t unit)
{
    // ASCII from a table built once; everything else by general category.
    static const auto ascii = [] {
        std::array<bool, 128> table{};
        for (char16_t c = 0; c < 128; ++c)
            table[c] = QChar::isPunct(char32_t(c));
        return table;
    }();
    return unit < 128 ? ascii[unit] : QChar::isPunct(char32_t(unit));
}

} // namespace

QString sortKey(const QString &title)
{
    const qsizetype length = articleLength(title);
    return length == 0 ? title : title.mid(length);
}

QString titleKey(const QString &title)
{
    // One pass over the title after its article, dropping punctuation; a title
    // with neither is used as it stands.
    const qsizetype start = articleLength(title);
    const qsizetype size = title.size();
    QString kept;
    qsizetype i = start;
    for (; i < size; ++i) {
        const QChar unit = title.at(i);
        if (unit.isSurrogate() || isPunctuation(unit.unicode()))
            break;
    }
    if (i == size) {
        kept = start == 0 ? title : title.mid(start);
    } else {
        kept.reserve(size - start);
        kept.append(QStringView(title).sliced(start, i - start));
        for (; i < size; ++i) {
            const QChar unit = title.at(i);
            if (unit.isHighSurrogate() && i + 1 < size && title.at(i + 1).isLowSurrogate()) {
                if (!QChar::isPunct(QChar::surrogateToUcs4(unit, title.at(i + 1)))) {
                    kept += unit;
                    kept += title.at(i + 1);
                }
                ++i;
            } else if (!isPunctuation(unit.unicode())) {
                kept += unit;
            }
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

quint64 scalarOrderPrefix(QStringView text)
{
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 4; ++i)
        prefix = (prefix << 16) | (i < text.size() ? quint64(codePointOrder(text[i].unicode())) : 0);
    return prefix;
}

bool plainStringLess(const QString &a, const QString &b)
{
    return compareScalars(plainOrderForm(a), plainOrderForm(b)) < 0;
}
