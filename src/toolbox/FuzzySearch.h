#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <algorithm>
#include <concepts>
#include <ranges>
#include <vector>

// Pelmora: the small utility module of our own (fuzzy search, image flipping).
namespace Pelmora {

// A run of matched characters: a position and a count, both in characters
// (extended grapheme clusters) of the searched text.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    bool operator==(const TextRange &) const = default;
};

// One character (extended grapheme cluster) of a searchable text.
struct FuzzySearchCharacter
{
    // The character, lower-cased and canonically composed.
    QString content;
    // Its plain ASCII form, or the character itself when it has none.
    QString normalizedContent;

    bool operator==(const FuzzySearchCharacter &) const = default;
};

// The outcome of one match; a weight of 0 means no match.
struct FuzzySearchMatchResult
{
    qint64 weight = 0;
    QList<TextRange> matchedParts;

    bool operator==(const FuzzySearchMatchResult &) const = default;
};

size_t qHash(const FuzzySearchMatchResult &result, size_t seed = 0) noexcept;

// The ASCII form of one character by lossy conversion: accents are dropped,
// anything without an ASCII form becomes "?". Empty when nothing is left.
QString lossyAscii(const QString &character);

// A text prepared for matching: lower-cased and split into characters.
class FuzzySearchString
{
public:
    FuzzySearchString() = default;
    explicit FuzzySearchString(const QString &text);

    // Scores the pattern as a subsequence of the text; consecutive runs weigh more.
    FuzzySearchMatchResult fuzzyMatch(const QString &pattern) const;

    QList<FuzzySearchCharacter> characters;
};

// Any type with a searchableString() is searchable.
template<typename T>
concept FuzzySearchable = requires(const T &item) {
    { item.searchableString() } -> std::convertible_to<QString>;
};

template<FuzzySearchable T>
FuzzySearchMatchResult fuzzyMatch(const T &item, const QString &pattern)
{
    return FuzzySearchString(item.searchableString()).fuzzyMatch(pattern);
}

template<typename T>
struct FuzzySearchHit
{
    FuzzySearchMatchResult result;
    T item;
};

// Matches every element, keeps those with a positive weight, highest weight first
// (elements of equal weight keep their order).
template<std::ranges::input_range Range>
    requires FuzzySearchable<std::ranges::range_value_t<Range>>
auto fuzzySearch(const Range &items, const QString &pattern)
{
    using Item = std::ranges::range_value_t<Range>;
    std::vector<FuzzySearchHit<Item>> hits;
    for (const auto &item : items) {
        FuzzySearchMatchResult result = fuzzyMatch(item, pattern);
        if (result.weight > 0)
            hits.push_back({std::move(result), item});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto &a, const auto &b) {
        return a.result.weight > b.result.weight;
    });
    return hits;
}

} // namespace Pelmora
