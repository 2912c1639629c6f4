#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <variant>

// The tokens of JSON text, read in place: white space, punctuation, the literals,
// strings with their escapes, and numbers kept as integers or doubles as they were
// written. The readers that build values on it (the embedded database's typed field
// form, the seed tool's data-set files) decide the grammar and word their own errors
// from error() and position().
//
// A failed read leaves position() where the fault was found and error() naming it.
class JsonScanner
{
public:
    enum class Error {
        None,
        ExpectedString,     // no opening quote
        UnterminatedString,
        ControlCharacter,   // a raw character below 0x20 inside a string
        BadUnicodeEscape,   // \u not followed by four hexadecimal digits
        UnknownEscape,
        InvalidUtf8,        // bytes that are not well-formed UTF-8
        LoneSurrogate,      // a \u escape of half a surrogate pair without its other half
        ExpectedNumber,     // no digit where a number starts
        ExpectedFraction,   // no digit after '.'
        ExpectedExponent,   // no digit after 'e'
        NumberOutOfRange,
    };

    // A number written without a fraction or exponent that fits 64 bits is an
    // integer; every other number is a double.
    using Number = std::variant<qint64, double>;

    explicit JsonScanner(QByteArrayView text) : m_text(text) {}

    qsizetype position() const { return m_position; }
    bool atEnd() const { return m_position >= m_text.size(); }
    // The character at position(); only when not atEnd().
    char peek() const { return m_text[m_position]; }
    Error error() const { return m_error; }

    void skipSpace()
    {
        while (m_position < m_text.size()) {
            const char c = m_text[m_position];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return;
            ++m_position;
        }
    }

    // After any white space: consumes `expected` when it comes next.
    bool take(char expected)
    {
        skipSpace();
        if (m_position < m_text.size() && m_text[m_position] == expected) {
            ++m_position;
            return true;
        }
        return false;
    }

    // After any white space: consumes `word` (a literal such as "true") when it comes next.
    bool takeWord(QByteArrayView word)
    {
        skipSpace();
        if (m_text.sliced(m_position).startsWith(word)) {
            m_position += word.size();
            return true;
        }
        return false;
    }

    // Consumes the run of characters from position() for which `accept` holds.
    template<typename Predicate>
    QByteArrayView takeWhile(Predicate accept)
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size() && accept(m_text[m_position]))
            ++m_position;
        return m_text.sliced(start, m_position - start);
    }

    // After any white space: a string with its escapes resolved. The text must be
    // well-formed UTF-8, and an escaped surrogate must come as a whole pair, which
    // joins into one character: nothing is replaced or dropped silently.
    std::optional<QString> string();

    // After any white space: the bytes between a pair of quotes, as they stand, for
    // strings known to hold no escapes (numbers or base64 written as strings).
    std::optional<QByteArrayView> quotedText()
    {
        if (!take('"'))
            return fail(Error::ExpectedString);
        const qsizetype start = m_position;
        while (m_position < m_text.size() && m_text[m_position] != '"')
            ++m_position;
        if (m_position >= m_text.size())
            return fail(Error::UnterminatedString);
        return m_text.sliced(start, m_position++ - start);
    }

    // After any white space: the bytes between the next pair of quotes when they hold
    // no escape and no control character, left unconsumed (advance() past them and the
    // quotes); nullopt otherwise. The bytes are not checked for UTF-8.
    std::optional<QByteArrayView> peekPlainString()
    {
        skipSpace();
        if (m_position >= m_text.size() || m_text[m_position] != '"')
            return std::nullopt;
        for (qsizetype i = m_position + 1; i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (c == '"')
                return m_text.sliced(m_position + 1, i - m_position - 1);
            if (c == '\\' || uchar(c) < 0x20)
                return std::nullopt;
        }
        return std::nullopt;
    }

    void advance(qsizetype count) { m_position += count; }

    // A number starting at position(): an optional '-', digits, an optional
    // fraction and an optional exponent.
    std::optional<Number> number();

private:
    std::nullopt_t fail(Error error)
    {
        m_error = error;
        return std::nullopt;
    }

    QByteArrayView m_text;
    qsizetype m_position = 0;
    Error m_error = Error::None;
};
