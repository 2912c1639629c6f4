/*
 * Measures documents and checks them against the store's limits before they are accepted. Sizes
 * are summed recursively from names, keys and values, while separate walks find the nesting depth
 * and the first number that is not finite. check() combines these with the identifier rules and
 * returns the message of the first problem, or nothing when the document passes. checkStored()
 * applies the size limit alone.
 */
#include "model/DocumentLimits.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Counts UTF-8 bytes plus one, not characters: "ab" takes 3 and so does "é".
qint64 stringSize(const QString &text)
{
    return text.toUtf8().size() + 1;
}

// A document name: each collection and identifier of its path, and 16 bytes.
qint64 nameSize(const QStringList &segments)
{
    qint64 size = 16;
    for (const QString &segment : segments)
        size += stringSize(segment);
    return size;
}

// Declared ahead because fieldsSize() and valueSize() call each other for nested maps.
qint64 valueSize(const DocumentValue &value);

qint64 fieldsSize(const DocumentFields &fields)
{
    qint64 size = 0;
    for (const auto &[key, value] : fields)
        size += stringSize(key) + valueSize(value);
    return size;
}

qint64 valueSize(const DocumentValue &value)
{
    using Type = DocumentValue::Type;
    switch (value.type()) {
    case Type::Null:
    case Type::Boolean:
        return 1;
    case Type::Integer:
    case Type::Double:
    case Type::Timestamp:
        return 8;
    case Type::GeoPoint:
        return 16;
    case Type::String:
        return stringSize(*value.toString());
    case Type::Bytes:
        return value.toBytes()->data.size();
    case Type::Reference: {
        // The referenced document's name: the segments after ".../documents/".
        const QString &path = value.toReference()->path;
        const QString marker = QStringLiteral("/documents/");
        const qsizetype at = path.indexOf(marker);
        // A path ending in "/documents/areas/x1" yields the segments "areas" and "x1", so 16 + 6 +
        // 3 = 25 bytes. A path without the marker is counted whole, as one segment.
        return nameSize(at < 0 ? QStringList{path} : path.mid(at + marker.size()).split(u'/'));
    }
    case Type::Array: {
        qint64 size = 0;
        for (const DocumentValue &element : *value.toArray())
            size += valueSize(element);
        return size;
    }
    case Type::Map:
        return fieldsSize(*value.toMap());
    }
    return 0;
}

// Levels of arrays and maps in a value: 0 for a plain value, 1 for an empty array or map, 2 for a
// map that holds an array of numbers.
int valueDepth(const DocumentValue &value)
{
    if (const DocumentValue::Array *array = value.toArray()) {
        int deepest = 0;
        for (const DocumentValue &element : *array)
            deepest = std::max(deepest, valueDepth(element));
        return deepest + 1;
    }
    if (const DocumentFields *map = value.toMap())
        return DocumentLimits::nestingDepth(*map) + 1;
    return 0;
}

// Returns the path of the first number that is NaN or infinite, extending it on the way down. For
// field "a" holding a map whose list "b" has NaN as its third element, the result is "a.b[2]".
std::optional<QString> nonFiniteIn(const DocumentValue &value, const QString &path)
{
    if (const std::optional<double> number = value.toDouble()) {
        if (!std::isfinite(*number))
            return path;
        return std::nullopt;
    }
    if (const DocumentValue::Array *array = value.toArray()) {
        for (qsizetype i = 0; i < array->size(); ++i) {
            if (auto found = nonFiniteIn(array->at(i), path + QStringLiteral("[%1]").arg(i)))
                return found;
        }
        return std::nullopt;
    }
    if (const DocumentFields *map = value.toMap()) {
        for (const auto &[key, element] : *map) {
            if (auto found = nonFiniteIn(element, path + u'.' + key))
                return found;
        }
        return std::nullopt;
    }
    if (const DocumentGeoPoint *point = value.toGeoPoint()) {
        // The path names the point as a whole, not which of its two coordinates is at fault.
        if (!std::isfinite(point->latitude) || !std::isfinite(point->longitude))
            return path;
    }
    return std::nullopt;
}

QString sizeProblem(const QString &collection, const QString &id, qint64 size)
{
    return QStringLiteral("The document \u201C%1/%2\u201D is %3 bytes; at most %4 bytes (1 MiB) are allowed")
        .arg(collection, id)
        .arg(size)
        .arg(DocumentLimits::maxDocumentBytes);
}

} // namespace

namespace DocumentLimits {

bool isValidDocumentID(const QString &id)
{
    if (id.isEmpty() || id.contains(u'/') || id == u"." || id == u"..")
        return false;
    // The length test matters because the prefix and suffix can overlap: "__" and "___" pass both
    // tests yet are accepted, while "____" is refused.
    if (id.size() >= 4 && id.startsWith(u"__") && id.endsWith(u"__"))
        return false;
    // The limit applies to encoded bytes, so an identifier with non-ASCII letters reaches it with
    // fewer characters.
    return id.toUtf8().size() <= maxIdentifierBytes;
}

int nestingDepth(const DocumentFields &fields)
{
    int deepest = 0;
    for (const auto &entry : fields)
        deepest = std::max(deepest, valueDepth(entry.second));
    return deepest;
}

qint64 documentSize(const QString &collection, const QString &id, const DocumentFields &fields)
{
    // For "areas/x1" with one integer field "order": the name takes 25 bytes, the field 6 + 8 =
    // 14, and the fixed 32 bring the total to 71.
    return nameSize({collection, id}) + fieldsSize(fields) + 32;
}

std::optional<QString> check(const QString &collection, const QString &id, const DocumentFields &fields)
{
    if (!isValidDocumentID(id)) {
        return QStringLiteral("\u201C%1\u201D cannot be used as a document identifier (it must not be empty, hold "
                              "\u201C/\u201D, be \u201C.\u201D, \u201C..\u201D or of the form __\u2026__, or exceed "
                              "%2 bytes)")
            .arg(id.size() > 80 ? id.left(80) + u'\u2026' : id)
            .arg(maxIdentifierBytes);
    }
    // A depth or size exactly at its maximum passes; only exceeding it is reported.
    if (const int depth = nestingDepth(fields); depth > maxNestingDepth) {
        return QStringLiteral("The document \u201C%1/%2\u201D nests maps and arrays %3 deep; at most %4 are allowed")
            .arg(collection, id)
            .arg(depth)
            .arg(maxNestingDepth);
    }
    if (const qint64 size = documentSize(collection, id, fields); size > maxDocumentBytes)
        return sizeProblem(collection, id, size);
    if (const std::optional<QString> path = nonFiniteNumber(fields)) {
        return QStringLiteral("The document \u201C%1/%2\u201D holds a number that is not finite (NaN or an "
                              "infinity) in \u201C%3\u201D; only finite numbers can be stored")
            .arg(collection, id, *path);
    }
    return std::nullopt;
}

std::optional<QString> nonFiniteNumber(const DocumentFields &fields)
{
    for (const auto &[key, value] : fields) {
        if (auto found = nonFiniteIn(value, key))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> checkStored(const QString &collection, const QString &id, const DocumentFields &fields)
{
    // Identifier, nesting and finiteness are not examined here, so a nullopt result says only that
    // the size fits.
    if (const qint64 size = documentSize(collection, id, fields); size > maxDocumentBytes)
        return sizeProblem(collection, id, size);
    return std::nullopt;
}

} // namespace DocumentLimits
