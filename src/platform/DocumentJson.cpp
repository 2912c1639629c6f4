#include "platform/DocumentJson.h"

#include "model/DocumentLimits.h"
#include "platform/JsonScanner.h"

#include <QLocale>

#include <cmath>
#include <limits>

// Written and read by hand rather than through QJsonDocument: the form is small and
// fixed, and a direct parser reads a collection several times faster, which every
// load of the embedded database pays.

namespace {

QByteArray doubleText(double value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    if (value == 0 && std::signbit(value))
        return QByteArrayLiteral("-0");
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> parseDouble(QByteArrayView text)
{
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (text == "-0")
        return -0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(utf8.at(i));
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.constData() + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            out.append(escape, 6);
        }
        }
    }
    out.append(utf8.constData() + runStart, utf8.size() - runStart);
    out += '"';
}

void writePairs(QByteArray &out, const DocumentFields &fields);

void writeValue(QByteArray &out, const DocumentValue &value)
{
    using Type = DocumentValue::Type;
    switch (value.type()) {
    case Type::Null:
        out += "{\"null\":null}";
        return;
    case Type::Boolean:
        out += *value.toBool() ? "{\"boolean\":true}" : "{\"boolean\":false}";
        return;
    case Type::Integer:
        out += "{\"integer\":\"" + QByteArray::number(*value.toInteger()) + "\"}";
        return;
    case Type::Double:
        out += "{\"double\":\"" + doubleText(*value.toDouble()) + "\"}";
        return;
    case Type::String:
        out += "{\"string\":";
        writeString(out, *value.toString());
        out += '}';
        return;
    case Type::Array: {
        out += "{\"array\":[";
        bool first = true;
        for (const DocumentValue &element : *value.toArray()) {
            if (!first)
                out += ',';
            first = false;
            writeValue(out, element);
        }
        out += "]}";
        return;
    }
    case Type::Map:
        out += "{\"map\":";
        writePairs(out, *value.toMap());
        out += '}';
        return;
    case Type::Timestamp: {
        const DocumentTimestamp *timestamp = value.toTimestamp();
        out += "{\"timestamp\":{\"seconds\":\"" + QByteArray::number(timestamp->seconds)
            + "\",\"nanos\":" + QByteArray::number(timestamp->nanos) + "}}";
        return;
    }
    case Type::GeoPoint: {
        const DocumentGeoPoint *point = value.toGeoPoint();
        out += "{\"geoPoint\":[\"" + doubleText(point->latitude) + "\",\"" + doubleText(point->longitude) + "\"]}";
        return;
    }
    case Type::Reference:
        out += "{\"reference\":";
        writeString(out, value.toReference()->path);
        out += '}';
        return;
    case Type::Bytes:
        out += "{\"bytes\":\"" + value.toBytes()->data.toBase64() + "\"}";
        return;
    }
}

void writePairs(QByteArray &out, const DocumentFields &fields)
{
    out += '[';
    bool first = true;
    for (const auto &[key, value] : fields) {
        if (!first)
            out += ',';
        first = false;
        out += '[';
        writeString(out, key);
        out += ',';
        writeValue(out, value);
        out += ']';
    }
    out += ']';
}

// Reads exactly the form written above, with any JSON white space between tokens.
class Reader
{
public:
    explicit Reader(QByteArrayView text) : m_scanner(text) {}

    std::optional<DocumentFields> document()
    {
        auto fields = pairs(0);
        m_scanner.skipSpace();
        if (fields && !m_scanner.atEnd())
            return failed("text after the end of the document");
        return fields;
    }

    QString error() const
    {
        return QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(m_error)).arg(m_scanner.position());
    }

private:
    std::nullopt_t failed(const char *message)
    {
        if (!m_error)
            m_error = message;
        return std::nullopt;
    }

    bool take(char expected) { return m_scanner.take(expected); }
    bool takeWord(QByteArrayView word) { return m_scanner.takeWord(word); }

    std::optional<QString> string()
    {
        auto text = m_scanner.string();
        if (text)
            return text;
        using Error = JsonScanner::Error;
        switch (m_scanner.error()) {
        case Error::ExpectedString: return failed("expected a string");
        case Error::ControlCharacter: return failed("control character in a string");
        case Error::BadUnicodeEscape: return failed("malformed \\u escape");
        case Error::UnknownEscape: return failed("unknown escape in a string");
        case Error::InvalidUtf8: return failed("invalid UTF-8 in a string");
        case Error::LoneSurrogate: return failed("half a surrogate pair in a string");
        default: return failed("unterminated string");
        }
    }

    // A string holding a number, as integers and doubles are written.
    std::optional<QByteArrayView> numberText()
    {
        auto text = m_scanner.quotedText();
        if (text)
            return text;
        if (m_scanner.error() == JsonScanner::Error::ExpectedString)
            return failed("expected a quoted number");
        return failed("unterminated string");
    }

    // `depth` is the number of maps and arrays around the pairs (0 for the document's
    // own fields), counted as DocumentLimits counts them.
    std::optional<DocumentFields> pairs(int depth)
    {
        if (!take('['))
            return failed("a field map is not an array of pairs");
        DocumentFields fields;
        if (take(']'))
            return fields;
        do {
            if (!take('['))
                return failed("a field map entry is not a [key, value] pair");
            auto key = string();
            if (!key)
                return std::nullopt;
            if (!take(','))
                return failed("a field map entry is not a [key, value] pair");
            auto element = value(depth);
            if (!element)
                return std::nullopt;
            if (!take(']'))
                return failed("a field map entry is not a [key, value] pair");
            fields.insert(*key, std::move(*element));
        } while (take(','));
        if (!take(']'))
            return failed("expected ',' or ']' in a field map");
        return fields;
    }

    std::optional<DocumentValue> value(int depth)
    {
        if (!take('{'))
            return failed("a value is not an object with one type key");
        auto type = string();
        if (!type || !take(':'))
            return failed("a value is not an object with one type key");
        auto content = typedContent(*type, depth);
        if (!content)
            return std::nullopt;
        if (!take('}'))
            return failed("a value is not an object with one type key");
        return content;
    }

    std::optional<DocumentValue> typedContent(const QString &type, int depth)
    {
        if (type == u"string") {
            auto text = string();
            if (!text)
                return std::nullopt;
            return DocumentValue(*text);
        }
        if (type == u"integer") {
            auto text = numberText();
            bool ok = false;
            const qint64 integer = text ? text->toLongLong(&ok) : 0;
            if (!ok)
                return failed("malformed integer");
            return DocumentValue(integer);
        }
        if (type == u"double") {
            auto text = numberText();
            auto number = text ? parseDouble(*text) : std::nullopt;
            if (!number)
                return failed("malformed double");
            return DocumentValue(*number);
        }
        if (type == u"boolean") {
            if (takeWord("true"))
                return DocumentValue(true);
            if (takeWord("false"))
                return DocumentValue(false);
            return failed("malformed boolean");
        }
        if (type == u"null") {
            if (takeWord("null"))
                return DocumentValue();
            return failed("malformed null");
        }
        if ((type == u"array" || type == u"map") && depth + 1 > DocumentLimits::maxNestingDepth)
            return failed("maps and arrays nested too deeply");
        if (type == u"array") {
            if (!take('['))
                return failed("malformed array");
            DocumentValue::Array elements;
            if (take(']'))
                return DocumentValue(std::move(elements));
            do {
                auto element = value(depth + 1);
                if (!element)
                    return std::nullopt;
                elements.append(std::move(*element));
            } while (take(','));
            if (!take(']'))
                return failed("expected ',' or ']' in an array");
            return DocumentValue(std::move(elements));
        }
        if (type == u"map") {
            auto fields = pairs(depth + 1);
            if (!fields)
                return std::nullopt;
            return DocumentValue(std::move(*fields));
        }
        if (type == u"timestamp") {
            if (!take('{') || string() != u"seconds" || !take(':'))
                return failed("malformed timestamp");
            auto secondsText = numberText();
            bool secondsOk = false;
            const qint64 seconds = secondsText ? secondsText->toLongLong(&secondsOk) : 0;
            if (!secondsOk || !take(',') || string() != u"nanos" || !take(':'))
                return failed("malformed timestamp");
            m_scanner.skipSpace();
            const QByteArrayView nanosText
                = m_scanner.takeWhile([](char c) { return c == '-' || (c >= '0' && c <= '9'); });
            bool nanosOk = false;
            const int nanos = nanosText.toInt(&nanosOk);
            if (!nanosOk || !take('}'))
                return failed("malformed timestamp");
            return DocumentValue(DocumentTimestamp{seconds, nanos});
        }
        if (type == u"geoPoint") {
            if (!take('['))
                return failed("malformed geo point");
            auto latitudeText = numberText();
            auto latitude = latitudeText ? parseDouble(*latitudeText) : std::nullopt;
            if (!latitude || !take(','))
                return failed("malformed geo point");
            auto longitudeText = numberText();
            auto longitude = longitudeText ? parseDouble(*longitudeText) : std::nullopt;
            if (!longitude || !take(']'))
                return failed("malformed geo point");
            return DocumentValue(DocumentGeoPoint{*latitude, *longitude});
        }
        if (type == u"reference") {
            auto path = string();
            if (!path)
                return std::nullopt;
            return DocumentValue(DocumentReference{*path});
        }
        if (type == u"bytes") {
            auto text = numberText(); // base64 is a quoted run without escapes, like a number
            auto bytes = text ? QByteArray::fromBase64Encoding(text->toByteArray(),
                                                               QByteArray::AbortOnBase64DecodingErrors)
                              : QByteArray::FromBase64Result{};
            if (!text || !bytes)
                return failed("malformed bytes");
            return DocumentValue(DocumentBytes{*bytes});
        }
        return failed("unknown value type");
    }

    JsonScanner m_scanner;
    const char *m_error = nullptr;
};

} // namespace

namespace DocumentJson {

QByteArray encode(const DocumentFields &fields)
{
    QByteArray out;
    out.reserve(64 * fields.size());
    writePairs(out, fields);
    return out;
}

std::optional<DocumentFields> decode(const QByteArray &json, QString *error)
{
    Reader reader(json);
    auto fields = reader.document();
    if (!fields && error)
        *error = reader.error();
    return fields;
}

} // namespace DocumentJson
