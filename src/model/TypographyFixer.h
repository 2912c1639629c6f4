#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Turns the straight quotation marks, apostrophes, accents used as apostrophes
// and spaced hyphens of a text into the typographic marks of a language.
//
// A fixer is made for one text and fixes it once:
//     const QString fixed = TypographyFixer(QStringLiteral("en"), text).fix();
// With isHTML set, markup is copied unchanged and so is the whole content of the
// elements named in tagsToSkip.
class TypographyFixer
{
public:
    // The kind of one piece of the output.
    class Result
    {
    public:
        enum Value : quint8 {
            openingSingle,
            closingSingle,
            openingDouble,
            closingDouble,
            apostrophe,
            enDash,
            unchanged,
            ignored,
            skipped,
        };

        constexpr Result(Value value = unchanged) : m_value(value) {}
        constexpr operator Value() const { return m_value; }

        // "opening-single", "closing-single", ..., "skipped".
        QString stringValue() const;

    private:
        Value m_value;
    };

    // One piece of the output: what it is and the text it contributes.
    struct Token
    {
        Result result = Result::unchanged;
        QString text;
        bool operator==(const Token &) const = default;
    };

    TypographyFixer(const QString &language, const QString &text, bool isHTML = false);

    // Sets the four quotation marks from language.
    void applyLanguage();

    // Returns the fixed text. Consumes the text: call it once per fixer.
    QString fix();

    QString language() const { return m_language; }
    QString text() const { return m_text; }
    bool isHTML() const { return m_isHTML; }
    QString openingDoubleQuote() const { return m_openingDoubleQuote; }
    QString closingDoubleQuote() const { return m_closingDoubleQuote; }
    QString openingSingleQuote() const { return m_openingSingleQuote; }
    QString closingSingleQuote() const { return m_closingSingleQuote; }

    // Diagnostics, both off by default: debugMode writes every token to the debug
    // log, measurePerformance writes how long the fix took.
    bool debugMode() const { return m_debugMode; }
    void setDebugMode(bool on) { m_debugMode = on; }
    bool measurePerformance() const { return m_measurePerformance; }
    void setMeasurePerformance(bool on) { m_measurePerformance = on; }

    static const QString apostrophe; // U+2019
    static const QString enDash;     // U+2013
    static const QSet<QString> tagsToSkip;
    static const QSet<char32_t> openingBracketsSet;

private:
    std::optional<char32_t> nextScalar();
    Token quoteOrDash(char32_t c);
    Token run(char32_t first);
    Token tag();
    void skipElement(const QString &tagName, QString &out);
    void appendScalar(QString &out, char32_t scalar);

    QString m_language;
    QString m_text;
    qsizetype m_textPosition = 0; // iterator over the scalars of m_text
    std::optional<char32_t> m_bufferedScalar;
    std::optional<char32_t> m_previousScalar;
    bool m_isHTML = false;
    QString m_openingDoubleQuote;
    QString m_closingDoubleQuote;
    QString m_openingSingleQuote;
    QString m_closingSingleQuote;
    bool m_debugMode = false;
    bool m_measurePerformance = false;
};
