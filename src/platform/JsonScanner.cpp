#include "platform/JsonScanner.h"

std::optional<QString> JsonScanner::string()
{
    if (!take('"'))
        return fail(Error::ExpectedString);
    QString result;
    qsizetype runStart = m_position;
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (c == '"') {
            result += QString::fromUtf8(m_text.sliced(runStart, m_position - runStart));
            ++m_position;
            return result;
        }
        if (uchar(c) < 0x20)
            return fail(Error::ControlCharacter);
        if (c != '\\') {
            ++m_position;
            continue;
        }
        result += QString::fromUtf8(m_text.sliced(runStart, m_position - runStart));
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
            bool ok = false;
            const uint unit = m_position + 4 <= m_text.size() ? m_text.sliced(m_position, 4).toUInt(&ok, 16) : 0;
            if (!ok)
                return fail(Error::BadUnicodeEscape);
            result += QChar(char16_t(unit));
            m_position += 4;
            break;
        }
        default:
            return fail(Error::UnknownEscape);
        }
        runStart = m_position;
    }
    return fail(Error::UnterminatedString);
}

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
        const qint64 integer = text.toLongLong(&ok);
        if (ok)
            return integer;
    }
    const double real = text.toDouble(&ok);
    if (!ok)
        return fail(Error::NumberOutOfRange);
    return real;
}
