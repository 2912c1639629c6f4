#pragma once

#include <QString>
#include <QStringView>

// The title search of the content lists: a query matches a point of interest when
// one of its title parts, each taken alone, contains the query once both are
// lower-cased and stripped of punctuation.
namespace TitleSearch {

// Lower-cases the text, removes every character of the Unicode punctuation
// categories and composes the result canonically (NFC). Letters, digits, symbols
// and white space are kept; nothing else is folded.
QString normalized(QStringView text);

// True when the normalised haystack contains the normalised needle as a run of
// whole characters (a match never ends inside a base letter and its combining
// marks). An empty needle is contained nowhere.
bool containsNormalized(const QString &normalizedHaystack, const QString &normalizedNeedle);

// A prepared query: normalised once, then tested against many title parts.
class Query
{
public:
    explicit Query(const QString &text = {});

    // True when the query text is empty before normalisation: it keeps everything.
    bool isEmpty() const { return m_empty; }
    const QString &normalizedText() const { return m_normalized; }

    // Whether one title part matches (the empty query matches every part).
    bool matchesPart(QStringView part) const;

private:
    QString m_normalized;
    bool m_empty = true;
};

} // namespace TitleSearch
