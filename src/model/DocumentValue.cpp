/*
 * Holds the fields of a document as a list searched from the front, and gives typed access to the
 * values in it. Look-up and equality count on the keys being distinct, which insert() ensures and
 * fromDistinctEntries() leaves to its caller. Equality recurses: fields compare their values, and
 * a value holding an array or a map compares what is inside. The pointers that the accessors
 * return are borrowed, so they must not outlive the value or the map they came from.
 */
#include "model/DocumentValue.h"

#include <cmath>
#include <cstring>
#include <limits>

DocumentFields::DocumentFields(std::initializer_list<Entry> entries)
{
    // Going through insert() lets a repeated key keep its first position and take its last value.
    for (const auto &entry : entries)
        insert(entry.first, entry.second);
}

// Spares the search that insert() makes for each key. Nothing is checked here: a repeated key
// would stay in the list, where find() returns just one of its values.
DocumentFields DocumentFields::fromDistinctEntries(QList<Entry> entries)
{
    DocumentFields fields;
    fields.m_entries = std::move(entries);
    return fields;
}

void DocumentFields::insert(const QString &key, DocumentValue value)
{
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.append({key, std::move(value)});
}

void DocumentFields::remove(const QString &key)
{
    m_entries.removeIf([&](const Entry &entry) { return entry.first == key; });
}

namespace {

// Field names are short and documents of a collection share theirs: a shared string
// or a byte comparison answers without a call into the general string comparison.
bool sameKey(const QString &a, const QString &b)
{
    const qsizetype size = a.size();
    // The size test must come first, since the byte comparison reads that many characters from
    // both strings.
    return size == b.size()
        && (size == 0 || a.constData() == b.constData()
            || std::memcmp(a.constData(), b.constData(), size_t(size) * sizeof(QChar)) == 0);
}

} // namespace

const DocumentValue *DocumentFields::find(const QString &key) const
{
    // Readers mostly ask with the very string the decoder handed out for the key
    // (see RecordDocuments::fieldNames()): one pass that compares no text finds it.
    for (const auto &entry : m_entries) {
        if (entry.first.constData() == key.constData() && entry.first.size() == key.size())
            return &entry.second;
    }
    // The first pass can miss a key that is present, because equal text may lie in another buffer;
    // only this pass settles that a field is absent.
    for (const auto &entry : m_entries) {
        if (sameKey(entry.first, key))
            return &entry.second;
    }
    return nullptr;
}

QStringList DocumentFields::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}

bool DocumentFields::operator==(const DocumentFields &other) const
{
    // With equal sizes and distinct keys, finding each entry in the other map is enough; no second
    // check the other way round is needed.
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (const auto &entry : m_entries) {
        const DocumentValue *value = other.find(entry.first);
        if (!value || !(*value == entry.second))
            return false;
    }
    return true;
}

std::optional<bool> DocumentValue::toBool() const
{
    if (const bool *value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<qint64> DocumentValue::toInteger() const
{
    if (const qint64 *value = std::get_if<qint64>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> DocumentValue::toDouble() const
{
    if (const double *value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> DocumentValue::toNumber() const
{
    // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
    if (const qint64 *value = std::get_if<qint64>(&m_value))
        return double(*value);
    return toDouble();
}

const QString *DocumentValue::toString() const
{
    return std::get_if<QString>(&m_value);
}

const DocumentValue::Array *DocumentValue::toArray() const
{
    if (const auto *value = std::get_if<std::shared_ptr<const Array>>(&m_value))
        return value->get();
    return nullptr;
}

const DocumentFields *DocumentValue::toMap() const
{
    if (const auto *value = std::get_if<std::shared_ptr<const DocumentFields>>(&m_value))
        return value->get();
    return nullptr;
}

const DocumentTimestamp *DocumentValue::toTimestamp() const
{
    return std::get_if<DocumentTimestamp>(&m_value);
}

const DocumentGeoPoint *DocumentValue::toGeoPoint() const
{
    return std::get_if<DocumentGeoPoint>(&m_value);
}

const DocumentReference *DocumentValue::toReference() const
{
    return std::get_if<DocumentReference>(&m_value);
}

const DocumentBytes *DocumentValue::toBytes() const
{
    return std::get_if<DocumentBytes>(&m_value);
}

std::optional<qint64> DocumentValue::integerValue() const
{
    if (const qint64 *value = std::get_if<qint64>(&m_value))
        return *value;
    const double *value = std::get_if<double>(&m_value);
    if (!value)
        return std::nullopt;
    // NaN has to be caught before the range tests: each comparison with it is false, so it would
    // reach the conversion below, which is undefined for it.
    if (std::isnan(*value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (*value >= limit)
        return std::numeric_limits<qint64>::max();
    // Exactly -2^63 fits and passes on to the conversion; only smaller values saturate. Within the
    // range, -2.7 gives -2.
    if (*value < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(*value));
}

namespace {

bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

bool DocumentGeoPoint::operator==(const DocumentGeoPoint &other) const
{
    return sameNumber(latitude, other.latitude) && sameNumber(longitude, other.longitude);
}

bool DocumentValue::operator==(const DocumentValue &other) const
{
    // Once the kinds are known to match, the other value can be read as the same kind below
    // without a null check.
    if (m_value.index() != other.m_value.index())
        return false;
    if (const double *number = std::get_if<double>(&m_value))
        return sameNumber(*number, std::get<double>(other.m_value));
    // Arrays and maps sit behind shared pointers, and the variant's own comparison would compare
    // addresses, making equal contents in separate copies differ.
    if (const Array *array = toArray())
        return *array == *other.toArray();
    if (const DocumentFields *map = toMap())
        return *map == *other.toMap();
    return m_value == other.m_value;
}
