#pragma once

#include <QString>

#include <optional>
#include <utility>

// The revision at which a stored document was read: a token that changes with every
// write of that document, whoever writes it. It is opaque to everything but the
// backend that made it, and compared only for equality. The embedded database takes
// it from a counter that every write moves on; Cloud Firestore gives a document's
// update time. The default value, none, stands for a document or record that was
// never read from a database.
class DocumentRevision
{
public:
    DocumentRevision() = default;

    // The embedded database's counter value.
    static DocumentRevision counter(qint64 value);
    // The hosted service's update time.
    static DocumentRevision updateTime(qint64 seconds, qint32 nanos);

    bool isNone() const { return m_kind == Kind::none; }
    // The value a backend made it from; nullopt for another kind.
    std::optional<qint64> counterValue() const;
    std::optional<std::pair<qint64, qint32>> updateTimeValue() const;

    // For messages and logs: "none", "17", "1700000000.000000123".
    QString toString() const;

    bool operator==(const DocumentRevision &) const = default;

private:
    enum class Kind : quint8 { none, counter, updateTime };
    Kind m_kind = Kind::none;
    qint32 m_nanos = 0;
    qint64 m_value = 0;
};

// The revision of the document a record was read from. It says where the record
// came from, not what it holds: readers set it, writers leave it out, and it takes
// no part in the equality of records, so that two readings of the same content are
// the same record whatever revisions they were read at.
struct ReadRevision
{
    DocumentRevision value;

    bool operator==(const ReadRevision &) const { return true; }
};
