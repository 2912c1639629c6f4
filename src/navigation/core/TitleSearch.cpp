/*
 * Brings titles and search text into one form, lowercase and without punctuation, and looks for
 * one inside the other. A Query normalizes its text once when constructed; matchesPart()
 * normalizes each part it is given and passes both to containsNormalized(). Pure ASCII text takes
 * a shorter path with the same result.
 */
#include "navigation/core/TitleSearch.h"

#include <QChar>

#include <array>
#include <string_view>

namespace TitleSearch {

namespace {

// ASCII characters of the Unicode punctuation categories: ! " # % & ' ( ) * , - . / : ; ? @ [ \ ] _ { }
// ($ + < = > ^ ` | ~ are symbols and stay).
constexpr std::array<bool, 128> makeAsciiPunctuation()
{
    std::array<bool, 128> table{};
    for (const char c : std::string_view("!\"#%&'()*,-./:;?@[\\]_{}"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr auto asciiPunctuation = makeAsciiPunctuation();

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString normalizedAscii(QStringView text)
{
    // The result is never longer than the input, so one buffer of that size is enough and
    // truncate() cuts the unused end. "Ski-Lift!" fills 7 of its 9 units with "skilift".
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    qsizetype length = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The index needs no check only because normalized() calls this after isAscii() has ruled
        // out values from 128 on.
        if (asciiPunctuation[u])
            continue;
        out[length++] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    result.truncate(length);
    return result;
}

bool isMarkAt(const QString &text, qsizetype position)
{
    if (position >= text.size())
        return false;
    char32_t code = text.at(position).unicode();
    // Marks beyond U+FFFF take two units, so a surrogate pair is joined before the test.
    if (QChar::isHighSurrogate(code) && position + 1 < text.size()
        && text.at(position + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(text.at(position), text.at(position + 1));
    return QChar::isMark(code);
}

} // namespace

QString normalized(QStringView text)
{
    if (isAscii(text))
        return normalizedAscii(text);

    const QString lower = text.toString().toLower();
    QString stripped;
    stripped.reserve(lower.size());
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        if (c.isHighSurrogate() && i + 1 < lower.size() && lower.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, lower.at(i + 1));
            if (!QChar::isPunct(code)) {
                stripped.append(c);
                stripped.append(lower.at(i + 1));
            }
            // The low half was handled together with its high half.
            ++i;
            continue;
        }
        if (!c.isPunct())
            stripped.append(c);
    }
    // Composing comes last because dropping punctuation can bring a letter and a combining mark
    // together.
    return stripped.normalized(QString::NormalizationForm_C);
}

bool containsNormalized(const QString &normalizedHaystack, const QString &normalizedNeedle)
{
    // indexOf() would find an empty needle at position 0.
    if (normalizedNeedle.isEmpty())
        return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype found = normalizedHaystack.indexOf(normalizedNeedle, from);
        if (found < 0)
            return false;
        // A match that stops before a combining mark would split a character.
        if (!isMarkAt(normalizedHaystack, found + normalizedNeedle.size()))
            return true;
        // Moves on by one unit so that overlapping matches are tried too. For "x" in "x", U+0302,
        // "x", the match at 0 is refused and the one at 2 accepted.
        from = found + 1;
    }
}

Query::Query(const QString &text)
    : m_normalized(normalized(text))
    , m_empty(text.isEmpty())
{
}

bool Query::matchesPart(QStringView part) const
{
    // Refers to the text as typed: an empty query matches every part, while "!!" normalizes to
    // nothing and matches none.
    if (m_empty)
        return true;
    if (m_normalized.isEmpty())
        return false;
    return containsNormalized(normalized(part), m_normalized);
}

} // namespace TitleSearch
