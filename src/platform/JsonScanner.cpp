/*
 * Reads the two JSON tokens that have inner structure, strings and numbers, by moving one shared
 * position over the text. string() first tries a quick pass for plain ASCII, then falls back to a
 * loop that alternates between runs of raw bytes, checked as UTF-8 before conversion, and escapes.
 * number() first finds where the spelling ends and then converts it. A nullopt from either comes
 * with an error set; a later success does not reset that error, so it has meaning just after a
 * failure.
 */
#include "platform/JsonScanner.h"

namespace {

// The length of the well-formed UTF-8 prefix of `bytes` (the whole size when all of
// it is well-formed): shortest forms only, no surrogates, nothing above U+10FFFF.
qsizetype validUtf8Length(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range is narrowed for four lead bytes. E0 80 80 would be an overlong
        // form and ED A0 80 the surrogate U+D800; F0 80 80 80 is overlong again, and F4 90 80 80
        // lies above U+10FFFF. Later bytes need just the general range 80 to BF.
        qsizetype length = 0;
        uchar low = 0x80;
        uchar high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            // Stray continuation bytes end up here, as do C0 and C1, which could only start
            // overlong forms of ASCII.
            return i;
        }
        // A sequence cut off by the end counts as bad from its lead byte, so the returned length
        // ends on a character boundary.
        if (i + length > size)
            return i;
        const uchar second = uchar(bytes[i + 1]);
        if (second < low || second > high)
            return i;
        for (qsizetype k = 2; k < length; ++k) {
            const uchar next = uchar(bytes[i + k]);
            if (next < 0x80 || next > 0xbf)
                return i;
        }
        i += length;
    }
    return size;
}

} // namespace

std::optional<QString> JsonScanner::string()
{
    if (!take('"'))
        return fail(Error::ExpectedString);
    // Most strings are printable ASCII without escapes: made in one step.
    for (qsizetype i = m_position; i < m_text.size(); ++i) {
        const uchar c = uchar(m_text[i]);
        if (c == '"') {
            QString plain = QString::fromLatin1(m_text.sliced(m_position, i - m_position));
            m_position = i + 1;
            return plain;
        }
        // m_position has not moved yet, so the general loop below starts over at the first
        // character. Running out of text here also leads there, and that loop reports the missing
        // quote.
        if (c < 0x20 || c >= 0x80 || c == '\\')
            break;
    }
    QString result;
    qsizetype runStart = m_position;
    bool plainRun = true; // the current run holds only ASCII
    // Appends the raw bytes read since runStart, or fails where they stop being UTF-8.
    auto appendRun = [&]() {
        const QByteArrayView run = m_text.sliced(runStart, m_position - runStart);
        if (!plainRun) {
            if (const qsizetype valid = validUtf8Length(run); valid < run.size()) {
                // Moves back to the first bad sequence: with a run starting at 10 and 3 valid
                // bytes, the reported position is 13.
                m_position = runStart + valid;
                return false;
            }
        }
        result += QString::fromUtf8(run);
        plainRun = true;
        return true;
    };
    // The length test keeps sliced() within the text. With fewer than four characters left, ok
    // stays false and the escape is refused.
    auto hexUnit = [this](qsizetype at) -> std::optional<char16_t> {
        bool ok = false;
        const uint unit = at + 4 <= m_text.size() ? m_text.sliced(at, 4).toUInt(&ok, 16) : 0;
        if (!ok)
            return std::nullopt;
        return char16_t(unit);
    };
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (c == '"') {
            if (!appendRun())
                return fail(Error::InvalidUtf8);
            ++m_position;
            return result;
        }
        if (uchar(c) < 0x20)
            return fail(Error::ControlCharacter);
        if (c != '\\') {
            plainRun = plainRun && uchar(c) < 0x80;
            ++m_position;
            continue;
        }
        // The raw bytes before the backslash must go in first, or the escaped character would come
        // out ahead of them.
        if (!appendRun())
            return fail(Error::InvalidUtf8);
        // A backslash as the last byte leaves the loop and is reported as an unterminated string.
        if (++m_position >= m_text.size())
            break;
        switch (m_text[m_position++]) {
        case '"': result += u'"'; break;
        case '\\': result += u'\\'; break;
        case '/': result += u'/'; break;
        case 'b': result += u'\b'; break;
        case 'f': result += u'\f'; break;
        case 'n': result += u'\n'; break;
        case 'r': result += u'\r'; break;
        case 't': result += u'\t'; break;
        case 'u': {
            const auto unit = hexUnit(m_position);
            if (!unit)
                return fail(Error::BadUnicodeEscape);
            // A low half cannot begin a pair, and a valid one is consumed together with its high
            // half below.
            if (QChar::isLowSurrogate(*unit))
                return fail(Error::LoneSurrogate);
            if (QChar::isHighSurrogate(*unit)) {
                // The low half must follow at once as another \u escape.
                const qsizetype next = m_position + 4;
                const bool escaped = next + 2 <= m_text.size() && m_text[next] == '\\' && m_text[next + 1] == 'u';
                const auto low = escaped ? hexUnit(next + 2) : std::nullopt;
                if (!low || !QChar::isLowSurrogate(*low))
                    return fail(Error::LoneSurrogate);
                result += QChar(*unit);
                result += QChar(*low);
                m_position = next + 6;
                break;
            }
            result += QChar(*unit);
            m_position += 4;
            break;
        }
        default:
            return fail(Error::UnknownEscape);
        }
        // The next raw run starts after the escape; otherwise the escape's own bytes would be
        // appended as well.
        runStart = m_position;
    }
    return fail(Error::UnterminatedString);
}

// White space is not skipped here, unlike in string(), so callers do that first.
std::optional<JsonScanner::Number> JsonScanner::number()
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const qsizetype start = m_position;
    bool whole = true;
    if (!atEnd() && peek() == '-')
        ++m_position;
    if (takeWhile(isDigit).isEmpty())
        return fail(Error::ExpectedNumber);
    if (!atEnd() && peek() == '.') {
        whole = false;
        ++m_position;
        if (takeWhile(isDigit).isEmpty())
            return fail(Error::ExpectedFraction);
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
        whole = false;
        ++m_position;
        if (!atEnd() && (peek() == '+' || peek() == '-'))
            ++m_position;
        if (takeWhile(isDigit).isEmpty())
            return fail(Error::ExpectedExponent);
    }
    const QByteArrayView text = m_text.sliced(start, m_position - start);
    bool ok = false;
    if (whole) {
        // An integer too large for 64 bits falls through to the double below: 9223372036854775807
        // stays an integer, while 9223372036854775808 becomes a double and may lose digits.
        const qint64 integer = text.toLongLong(&ok);
        if (ok)
            return integer;
    }
    const double real = text.toDouble(&ok);
    // The spelling has been checked by now, so a failed conversion means the size does not fit a
    // double, as with 1e999.
    if (!ok)
        return fail(Error::NumberOutOfRange);
    return real;
}
