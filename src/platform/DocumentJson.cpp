#include "platform/DocumentJson.h"

#include "model/DocumentLimits.h"
#include "model/RecordDocuments.h"
#include "platform/JsonScanner.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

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

// Whether `text` is a plain decimal number: an optional '-', digits, an optional
// fraction and an optional exponent, nothing else.
bool isPlainDecimal(QByteArrayView text)
{
    const char *at = text.data();
    const char *const end = at + text.size();
    auto digits = [&] {
        const char *const start = at;
        while (at < end && *at >= '0' && *at <= '9')
            ++at;
        return at > start;
    };
    if (at < end && *at == '-')
        ++at;
    if (!digits())
        return false;
    if (at < end && *at == '.') {
        ++at;
        if (!digits())
            return false;
    }
    if (at < end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at < end && (*at == '+' || *at == '-'))
            ++at;
        if (!digits())
            return false;
    }
    return at == end;
}

std::optional<double> parseDouble(QByteArrayView text)
{
    // A plain decimal that gives a normal number reads the same through either
    // parser (both round correctly); the rest (zeros, tiny and huge numbers, other
    // spellings) is left to QByteArrayView, which decides what it accepts.
    if (isPlainDecimal(text)) {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && std::isnormal(value))
            return value;
    }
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

std::optional<qint64> parseInteger(QByteArrayView text)
{
    // Up to 18 digits cannot overflow; longer ones and other spellings are left to
    // QByteArrayView.
    const bool negative = !text.isEmpty() && text.front() == '-';
    const qsizetype digits = text.size() - (negative ? 1 : 0);
    if (digits > 0 && digits <= 18) {
        qint64 value = 0;
        bool plain = true;
        for (qsizetype i = negative ? 1 : 0; i < text.size() && plain; ++i) {
            const char c = text[i];
            plain = c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        if (plain)
            return negative ? -value : value;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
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

// A hash of a short run of bytes for the string caches, and whether the bytes are
// all ASCII; read eight bytes at a time.
std::pair<size_t, bool> hashBytes(QByteArrayView bytes)
{
    // Whole words only (the last one overlapping the one before, or two halves
    // for fewer than eight bytes): a word put together byte by byte would wait
    // for its stores.
    const char *at = bytes.data();
    const qsizetype size = bytes.size();
    auto load64 = [](const char *from) {
        quint64 word;
        std::memcpy(&word, from, sizeof(word));
        return word;
    };
    auto load32 = [](const char *from) {
        quint32 word;
        std::memcpy(&word, from, sizeof(word));
        return quint64(word);
    };
    quint64 hash = quint64(size) * 0x9E3779B97F4A7C15ull;
    quint64 high = 0;
    auto mix = [&](quint64 word) {
        high |= word;
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 29;
    };
    if (size >= 8) {
        for (qsizetype i = 0; i + 8 <= size; i += 8)
            mix(load64(at + i));
        if (size % 8 != 0)
            mix(load64(at + size - 8));
    } else if (size >= 4) {
        mix(load32(at) | (load32(at + size - 4) << 32));
    } else if (size > 0) {
        mix(quint64(uchar(at[0])) | quint64(uchar(at[size / 2])) << 8 | quint64(uchar(at[size - 1])) << 16);
    }
    return {size_t(hash ^ (hash >> 32)), (high & 0x8080808080808080ull) == 0};
}

// Strings read lately, by their stored bytes, so that a key or a value met again is
// one shared string rather than a fresh copy: the documents of a collection repeat
// their keys and many of their values (identifiers, kinds, icon names). Each slot
// holds the last string whose bytes hash to it; a slot is only filled with bytes
// that were read and checked in full, and is only found by the very same bytes.
template<size_t Slots>
class StringCache
{
public:
    static constexpr qsizetype kMaxBytes = 38;
    static_assert((Slots & (Slots - 1)) == 0, "a power of two");

    const QString *find(QByteArrayView bytes, size_t hash) const
    {
        const Slot &slot = m_slots[hash & (Slots - 1)];
        if (!slot.used || slot.size != bytes.size() || std::memcmp(slot.bytes, bytes.data(), size_t(bytes.size())) != 0)
            return nullptr;
        return &slot.text;
    }

    void insert(QByteArrayView bytes, size_t hash, const QString &text)
    {
        Slot &slot = m_slots[hash & (Slots - 1)];
        slot.used = true;
        slot.size = quint8(bytes.size());
        std::memcpy(slot.bytes, bytes.data(), size_t(bytes.size()));
        slot.text = text;
    }

private:
    struct Slot
    {
        bool used = false;
        quint8 size = 0;
        char bytes[kMaxBytes];
        QString text;
    };
    std::array<Slot, Slots> m_slots{};
};

// The field names the records are read by, found by their bytes: a key met among them
// is handed out as the very string the readers look it up with. Built once, then
// only read.
const StringCache<128> &knownKeys()
{
    static const StringCache<128> known = [] {
        StringCache<128> cache;
        for (const QString &name : RecordDocuments::fieldNames()) {
            const QByteArray bytes = name.toUtf8();
            cache.insert(bytes, hashBytes(bytes).first, name);
        }
        return cache;
    }();
    return known;
}

// One pair per thread, so that readers on several threads never share a slot.
StringCache<256> &keyCache()
{
    thread_local StringCache<256> cache;
    return cache;
}

StringCache<1024> &valueCache()
{
    thread_local StringCache<1024> cache;
    return cache;
}

// The string at the scanner's position as `whole()` reads it, taken from `cache` when
// the same short run of bytes was read before.
template<typename Cache, typename Whole, typename Known = StringCache<1>>
std::optional<QString> cachedString(JsonScanner &scanner, Cache &cache, const Whole &whole,
                                    const Known *fixed = nullptr)
{
    const auto raw = scanner.peekPlainString();
    if (!raw || raw->size() > Cache::kMaxBytes)
        return whole();
    const auto [hash, ascii] = hashBytes(*raw);
    const QString *known = fixed ? fixed->find(*raw, hash) : nullptr;
    if (known || (known = cache.find(*raw, hash))) {
        scanner.advance(raw->size() + 2);
        return *known;
    }
    std::optional<QString> text;
    if (ascii) {
        // Printable ASCII (peekPlainString() let no control character through).
        text = QString::fromLatin1(*raw);
        scanner.advance(raw->size() + 2);
    } else {
        text = whole();
    }
    if (text)
        cache.insert(*raw, hash, *text);
    return text;
}

enum class Tag { Null, Boolean, Integer, Double, String, Array, Map, Timestamp, GeoPoint, Reference, Bytes, Unknown };

Tag tagNamed(QByteArrayView name)
{
    static constexpr std::pair<std::string_view, Tag> kTags[] = {
        {"string", Tag::String},       {"integer", Tag::Integer},     {"double", Tag::Double},
        {"boolean", Tag::Boolean},     {"null", Tag::Null},           {"array", Tag::Array},
        {"map", Tag::Map},             {"timestamp", Tag::Timestamp}, {"geoPoint", Tag::GeoPoint},
        {"reference", Tag::Reference}, {"bytes", Tag::Bytes},
    };
    const std::string_view text(name.data(), size_t(name.size()));
    for (const auto &[tagName, tag] : kTags) {
        if (text.size() == tagName.size() && text.front() == tagName.front() && text == tagName)
            return tag;
    }
    return Tag::Unknown;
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
    using Entry = DocumentFields::Entry;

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

    template<typename Cache, typename Known = StringCache<1>>
    std::optional<QString> cachedString(Cache &cache, const Known *fixed = nullptr)
    {
        return ::cachedString(m_scanner, cache, [this] { return string(); }, fixed);
    }

    // The type key of a value, read in place when it is written without escapes.
    std::optional<Tag> typeTag()
    {
        if (const auto raw = m_scanner.peekPlainString()) {
            if (const Tag tag = tagNamed(*raw); tag != Tag::Unknown) {
                m_scanner.advance(raw->size() + 2);
                return tag;
            }
        }
        const auto name = string();
        if (!name)
            return std::nullopt;
        return tagNamed(name->toUtf8());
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
        if (take(']'))
            return DocumentFields();
        QVarLengthArray<Entry, 16> entries;
        do {
            if (!take('['))
                return failed("a field map entry is not a [key, value] pair");
            auto key = cachedString(keyCache(), &knownKeys());
            if (!key)
                return std::nullopt;
            if (!take(','))
                return failed("a field map entry is not a [key, value] pair");
            auto element = value(depth);
            if (!element)
                return std::nullopt;
            if (!take(']'))
                return failed("a field map entry is not a [key, value] pair");
            // A repeated key replaces the earlier value in place.
            auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) {
                return entry.first.size() == key->size()
                    && (entry.first.constData() == key->constData() || entry.first == *key);
            });
            if (same != entries.end())
                same->second = std::move(*element);
            else
                entries.emplace_back(std::move(*key), std::move(*element));
        } while (take(','));
        if (!take(']'))
            return failed("expected ',' or ']' in a field map");
        QList<Entry> list;
        list.reserve(entries.size());
        for (Entry &entry : entries)
            list.append(std::move(entry));
        return DocumentFields::fromDistinctEntries(std::move(list));
    }

    std::optional<DocumentValue> value(int depth)
    {
        if (!take('{'))
            return failed("a value is not an object with one type key");
        const auto tag = typeTag();
        if (!tag || !take(':'))
            return failed("a value is not an object with one type key");
        auto content = typedContent(*tag, depth);
        if (!content)
            return std::nullopt;
        if (!take('}'))
            return failed("a value is not an object with one type key");
        return content;
    }

    std::optional<DocumentValue> typedContent(Tag tag, int depth)
    {
        if ((tag == Tag::Array || tag == Tag::Map) && depth + 1 > DocumentLimits::maxNestingDepth)
            return failed("maps and arrays nested too deeply");
        switch (tag) {
        case Tag::String: {
            auto text = cachedString(valueCache());
            if (!text)
                return std::nullopt;
            return DocumentValue(std::move(*text));
        }
        case Tag::Integer: {
            auto text = numberText();
            auto integer = text ? parseInteger(*text) : std::nullopt;
            if (!integer)
                return failed("malformed integer");
            return DocumentValue(*integer);
        }
        case Tag::Double: {
            auto text = numberText();
            auto number = text ? parseDouble(*text) : std::nullopt;
            if (!number)
                return failed("malformed double");
            return DocumentValue(*number);
        }
        case Tag::Boolean:
            if (takeWord("true"))
                return DocumentValue(true);
            if (takeWord("false"))
                return DocumentValue(false);
            return failed("malformed boolean");
        case Tag::Null:
            if (takeWord("null"))
                return DocumentValue();
            return failed("malformed null");
        case Tag::Array: {
            if (!take('['))
                return failed("malformed array");
            if (take(']'))
                return DocumentValue(DocumentValue::Array());
            QVarLengthArray<DocumentValue, 8> elements;
            do {
                auto element = value(depth + 1);
                if (!element)
                    return std::nullopt;
                elements.append(std::move(*element));
            } while (take(','));
            if (!take(']'))
                return failed("expected ',' or ']' in an array");
            DocumentValue::Array array;
            array.reserve(elements.size());
            for (DocumentValue &element : elements)
                array.append(std::move(element));
            return DocumentValue(std::move(array));
        }
        case Tag::Map: {
            auto fields = pairs(depth + 1);
            if (!fields)
                return std::nullopt;
            return DocumentValue(std::move(*fields));
        }
        case Tag::Timestamp: {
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
        case Tag::GeoPoint: {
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
        case Tag::Reference: {
            auto path = string();
            if (!path)
                return std::nullopt;
            return DocumentValue(DocumentReference{std::move(*path)});
        }
        case Tag::Bytes: {
            auto text = numberText(); // base64 is a quoted run without escapes, like a number
            auto bytes = text ? QByteArray::fromBase64Encoding(text->toByteArray(),
                                                               QByteArray::AbortOnBase64DecodingErrors)
                              : QByteArray::FromBase64Result{};
            if (!text || !bytes)
                return failed("malformed bytes");
            return DocumentValue(DocumentBytes{*bytes});
        }
        case Tag::Unknown:
            break;
        }
        return failed("unknown value type");
    }

    JsonScanner m_scanner;
    const char *m_error = nullptr;
};

// Where the string whose opening quote is at `at` ends: the position of its closing
// quote, past escaped ones; -1 when it does not end.
qsizetype stringEnd(QByteArrayView text, qsizetype at)
{
    const char *const first = text.data() + at + 1;
    const char *const last = text.data() + text.size();
    const auto *quote = static_cast<const char *>(std::memchr(first, '"', size_t(last - first)));
    if (quote && std::memchr(first, '\\', size_t(quote - first))) {
        // An escape: the quote found may be an escaped one.
        for (quote = first; quote < last && *quote != '"'; quote += *quote == '\\' ? 2 : 1) {
        }
    }
    return quote && quote < last ? quote - text.data() : -1;
}

// Where the bracketed text that opens at `at` ends (one past its closing bracket),
// past strings and nested brackets; -1 when it does not end. Only where it ends is
// found: what it holds is read when it is taken apart.
qsizetype bracketedEnd(QByteArrayView text, qsizetype at)
{
    int depth = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if ((i = stringEnd(text, i)) < 0)
                return -1;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// One typed value at the scanner's position, read in place.
bool storedValue(JsonScanner &scanner, QByteArrayView text, DocumentJson::StoredValue &value)
{
    using DocumentJson::StoredType;
    if (!scanner.take('{'))
        return false;
    const auto name = scanner.peekPlainString();
    if (!name)
        return false;
    const Tag tag = tagNamed(*name);
    scanner.advance(name->size() + 2);
    if (!scanner.take(':'))
        return false;
    scanner.skipSpace();
    const qsizetype start = scanner.position();
    switch (tag) {
    case Tag::Integer:
    case Tag::Double: {
        const auto number = scanner.quotedText();
        if (!number)
            return false;
        value = {tag == Tag::Integer ? StoredType::Integer : StoredType::Double, *number};
        break;
    }
    case Tag::Boolean:
        if (!scanner.takeWord("true") && !scanner.takeWord("false"))
            return false;
        value = {StoredType::Boolean, text.sliced(start, scanner.position() - start)};
        break;
    case Tag::Null:
        if (!scanner.takeWord("null"))
            return false;
        value = {StoredType::Null, text.sliced(start, 4)};
        break;
    case Tag::String:
    case Tag::Array:
    case Tag::Map: {
        // Only where it ends is found here (one past its closing quote or bracket).
        const bool isString = tag == Tag::String;
        if (scanner.atEnd() || scanner.peek() != (isString ? '"' : '['))
            return false;
        const qsizetype end = isString ? stringEnd(text, start) + 1 : bracketedEnd(text, start);
        if (end <= start)
            return false;
        const StoredType type = isString ? StoredType::String : tag == Tag::Array ? StoredType::Array : StoredType::Map;
        value = {type, text.sliced(start, end - start)};
        scanner.advance(end - start);
        break;
    }
    default:
        return false;
    }
    return scanner.take('}');
}

} // namespace

namespace DocumentJson {

bool storedFields(QByteArrayView pairs, StoredFields &fields)
{
    fields.clear();
    JsonScanner scanner(pairs);
    if (!scanner.take('['))
        return false;
    if (!scanner.take(']')) {
        do {
            if (!scanner.take('['))
                return false;
            const auto key = scanner.peekPlainString();
            if (!key)
                return false;
            scanner.advance(key->size() + 2);
            StoredValue value;
            if (!scanner.take(',') || !storedValue(scanner, pairs, value) || !scanner.take(']'))
                return false;
            fields.append({*key, value});
        } while (scanner.take(','));
        if (!scanner.take(']'))
            return false;
    }
    scanner.skipSpace();
    return scanner.atEnd();
}

bool storedElements(const StoredValue &array, StoredElements &elements)
{
    elements.clear();
    if (array.type != StoredType::Array)
        return false;
    JsonScanner scanner(array.text);
    if (!scanner.take('['))
        return false;
    if (!scanner.take(']')) {
        do {
            StoredValue value;
            if (!storedValue(scanner, array.text, value))
                return false;
            elements.append(value);
        } while (scanner.take(','));
        if (!scanner.take(']'))
            return false;
    }
    scanner.skipSpace();
    return scanner.atEnd();
}

std::optional<QString> storedString(const StoredValue &value)
{
    if (value.type != StoredType::String)
        return std::nullopt;
    JsonScanner scanner(value.text);
    return cachedString(scanner, valueCache(), [&scanner] { return scanner.string(); });
}

std::optional<qint64> storedInteger(const StoredValue &value)
{
    return value.type == StoredType::Integer ? parseInteger(value.text) : std::nullopt;
}

std::optional<double> storedDouble(const StoredValue &value)
{
    return value.type == StoredType::Double ? parseDouble(value.text) : std::nullopt;
}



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
