/*
 * Scores how well a pattern fits a text when its characters appear there in order, with gaps
 * allowed. The text is split once into lower-cased characters, each with an ASCII form beside it,
 * and fuzzyMatch() prepares the pattern the same way before walking the text from start to end.
 * Positions and lengths count grapheme clusters, not QChars, so they must not be used as QString
 * indexes.
 */
#include "toolbox/FuzzySearch.h"

#include <QTextBoundaryFinder>

namespace Pelmora {

namespace {

// Splits a text into its extended grapheme clusters, each canonically composed.
QStringList graphemes(const QString &text)
{
    // An "e" followed by a combining acute accent becomes the single entry "é", so both spellings
    // compare equal. An empty text gives an empty list.
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.sliced(start, end - start).normalized(QString::NormalizationForm_C));
        start = end;
    }
    return result;
}

// Whether pattern[from...] begins with the characters of form.
bool startsWithAt(const QStringList &pattern, qsizetype from, const QStringList &form)
{
    // Once the pattern is used up, from equals its size and no form fits any more, so the rest of
    // the text counts as unmatched.
    if (form.isEmpty() || from + form.size() > pattern.size())
        return false;
    for (qsizetype i = 0; i < form.size(); ++i) {
        if (pattern.at(from + i) != form.at(i))
            return false;
    }
    return true;
}

} // namespace

size_t qHash(const FuzzySearchMatchResult &result, size_t seed) noexcept
{
    // The hash covers the same values that equality compares, so equal results hash alike.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, result.weight);
    seed = combine(seed, result.matchedParts.size());
    for (const TextRange &range : result.matchedParts) {
        seed = combine(seed, range.location);
        seed = combine(seed, range.length);
    }
    return seed;
}

QString lossyAscii(const QString &character)
{
    QString ascii;
    // Decomposing separates the accents from their letters: "é" becomes "e" and a mark, and the
    // mark is skipped below. "ß" does not decompose and ends as "?".
    const QString decomposed = character.normalized(QString::NormalizationForm_D);
    for (const char32_t codePoint : decomposed.toUcs4()) {
        if (codePoint < 0x80) {
            ascii.append(QChar(codePoint));
            continue;
        }
        const QChar::Category category = QChar::category(codePoint);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
            || category == QChar::Mark_SpacingCombining)
            continue;
        ascii.append(u'?');
    }
    return ascii;
}

FuzzySearchString::FuzzySearchString(const QString &text)
{
    const QStringList parts = graphemes(text.toLower());
    characters.reserve(parts.size());
    for (const QString &part : parts) {
        // A character made of marks alone has an empty ASCII form and stands for itself instead.
        const QString ascii = lossyAscii(part);
        characters.append({part, ascii.isEmpty() ? part : ascii});
    }
}

// The n-th character of a run adds n to the weight. In "Space Mountain" the pattern "spm" scores 1
// + 2 for "sp" and 1 for "m", 4 in all, with the ranges {0, 2} and {6, 1}. The walk never goes
// back to try a later, longer run.
FuzzySearchMatchResult FuzzySearchString::fuzzyMatch(const QString &pattern) const
{
    const QStringList p = graphemes(pattern.toLower());
    qsizetype k = 0;
    qint64 weight = 0;
    qsizetype run = 0;
    qsizetype runStart = 0;
    QList<TextRange> ranges;

    for (qsizetype i = 0; i < characters.size(); ++i) {
        const FuzzySearchCharacter &character = characters.at(i);
        qsizetype advance = 0;
        // The character itself is tried before its ASCII form. A typed "e" therefore finds "é",
        // but a typed "é" does not find "e".
        if (k < p.size() && p.at(k) == character.content)
            advance = 1;
        else if (const QStringList form = graphemes(character.normalizedContent);
                 startsWithAt(p, k, form))
            advance = form.size();

        if (advance > 0) {
            k += advance;
            ++run;
            weight += run;
        } else {
            if (run > 0) {
                ranges.append({runStart, run});
                run = 0;
            }
            // A run can start at the next character at the earliest.
            runStart = i + 1;
        }
    }
    if (run > 0)
        ranges.append({runStart, run});

    qsizetype matched = 0;
    for (const TextRange &range : ranges)
        matched += range.length;
    // A pattern matched in part gives the empty result with weight 0. An empty pattern passes this
    // check, but its weight is 0 as well.
    if (matched != p.size())
        return {};
    return {weight, ranges};
}

} // namespace Pelmora
