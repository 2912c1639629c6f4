#pragma once

#include "model/DocumentRevision.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

class DocumentValue;

// The field map of one stored document. Keys keep the order in which they were
// written, since writers produce their fields in a fixed order; look-up is by name.
class DocumentFields
{
public:
    using Entry = std::pair<QString, DocumentValue>;

    DocumentFields() = default;
    DocumentFields(std::initializer_list<Entry> entries);
    // A map of these entries as they stand: their keys must all differ, as they do
    // once a reader has let a repeated key replace the earlier one.
    static DocumentFields fromDistinctEntries(QList<Entry> entries);

    // Sets a field, replacing an existing field of the same name in place.
    void insert(const QString &key, DocumentValue value);
    void remove(const QString &key);
    // The value of a field, or nullptr when the document has no such field.
    const DocumentValue *find(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != nullptr; }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList keys() const;
    const QList<Entry> &entries() const { return m_entries; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    // Equal when both hold the same fields with equal values, in any order.
    bool operator==(const DocumentFields &other) const;
    // True when both are copies of one map (and so equal without comparing).
    bool isSharedWith(const DocumentFields &other) const { return m_entries.isSharedWith(other.m_entries); }

private:
    QList<Entry> m_entries;
};

// Stored kinds the editor never interprets but must carry through unchanged.
struct DocumentTimestamp
{
    qint64 seconds = 0;
    qint32 nanos = 0;
    bool operator==(const DocumentTimestamp &) const = default;
};

struct DocumentGeoPoint
{
    double latitude = 0;
    double longitude = 0;
    // NaN equals NaN here: a point another program stored with NaN is the same value when
    // read again, so it must not look changed (or make a record unequal to itself).
    bool operator==(const DocumentGeoPoint &other) const;
};

struct DocumentReference
{
    QString path; // full resource path of the referenced document
    bool operator==(const DocumentReference &) const = default;
};

struct DocumentBytes
{
    QByteArray data;
    bool operator==(const DocumentBytes &) const = default;
};

// One dynamically typed value of a document field. A Boolean is never a number
// and a number is never a Boolean; integers and doubles stay apart.
class DocumentValue
{
public:
    enum class Type { Null, Boolean, Integer, Double, String, Array, Map, Timestamp, GeoPoint, Reference, Bytes };
    using Array = QList<DocumentValue>;

    DocumentValue() = default; // null
    DocumentValue(std::nullptr_t) {}
    DocumentValue(bool value) : m_value(value) {}
    DocumentValue(int value) : m_value(qint64(value)) {}
    DocumentValue(qint64 value) : m_value(value) {}
    DocumentValue(double value) : m_value(value) {}
    DocumentValue(const QString &value) : m_value(value) {}
    DocumentValue(QString &&value) : m_value(std::move(value)) {}
    DocumentValue(const char *value) : m_value(QString::fromUtf8(value)) {}
    DocumentValue(Array value) : m_value(std::make_shared<const Array>(std::move(value))) {}
    DocumentValue(DocumentFields value) : m_value(std::make_shared<const DocumentFields>(std::move(value))) {}
    DocumentValue(DocumentTimestamp value) : m_value(value) {}
    DocumentValue(DocumentGeoPoint value) : m_value(value) {}
    DocumentValue(DocumentReference value) : m_value(std::move(value)) {}
    DocumentValue(DocumentBytes value) : m_value(std::move(value)) {}

    Type type() const { return Type(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isMap() const { return type() == Type::Map; }

    // Typed access; each returns nullopt / nullptr when the value has another type.
    std::optional<bool> toBool() const;
    std::optional<qint64> toInteger() const;   // only an Integer
    std::optional<double> toDouble() const;    // only a Double
    std::optional<double> toNumber() const;    // an Integer or a Double, as a double
    const QString *toString() const;
    const Array *toArray() const;
    const DocumentFields *toMap() const;
    const DocumentTimestamp *toTimestamp() const;
    const DocumentGeoPoint *toGeoPoint() const;
    const DocumentReference *toReference() const;
    const DocumentBytes *toBytes() const;

    // Integer value of any stored number: doubles are cut toward zero and saturate
    // at the 64-bit range; NaN gives 0. Nullopt for anything that is not a number.
    std::optional<qint64> integerValue() const;

    // Values of the same type and content are equal; a NaN equals a NaN, so that a
    // document holding one still equals itself.
    bool operator==(const DocumentValue &other) const;

private:
    std::variant<std::monostate, bool, qint64, double, QString, std::shared_ptr<const Array>,
                 std::shared_ptr<const DocumentFields>, DocumentTimestamp, DocumentGeoPoint,
                 DocumentReference, DocumentBytes>
        m_value;
};

// One document of a collection: its identifier, its fields and the revision it was
// read at (none for a document that was not read from a database).
struct Document
{
    QString id;
    DocumentFields fields;
    DocumentRevision revision{};
    bool operator==(const Document &) const = default;
};
