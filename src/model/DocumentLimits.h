#pragma once

#include "model/DocumentValue.h"

#include <QString>

#include <optional>

// What a document may be so that both database backends can hold it: the hosted
// service's limits, which the embedded database keeps too, so that documents move
// between the two unchanged. Every writer (the store, the embedded database, the
// seed tool) and every reader of stored text uses these numbers.
namespace DocumentLimits {

// Maps and arrays nested in a document, counted from a top-level field: a field
// holding a map is 1 deep, a map in that map 2 deep.
inline constexpr int maxNestingDepth = 20;
// The stored size of a document, as the hosted service counts it.
inline constexpr qint64 maxDocumentBytes = 1024 * 1024;
// The longest document identifier, in UTF-8 bytes.
inline constexpr qsizetype maxIdentifierBytes = 1500;

// Whether a document can be stored under this identifier: not empty, no "/", not
// "." or "..", not of the form __…__, at most maxIdentifierBytes in UTF-8.
bool isValidDocumentID(const QString &id);

// How deep maps and arrays nest in the fields (0 when no field holds one).
int nestingDepth(const DocumentFields &fields);

// The stored size of a document: its name (collection and identifier), each field's
// name and value, and a fixed overhead. Strings count their UTF-8 bytes and one;
// numbers, timestamps and geo points their fixed widths.
qint64 documentSize(const QString &collection, const QString &id, const DocumentFields &fields);

// The first number that is NaN or infinite anywhere in the fields (in a map or an
// array too), as the path to it ("places[2].latitude"); nullopt when every number is
// finite. Neither database can keep such a number as a number everywhere, and a
// record's coordinates or year never hold one.
std::optional<QString> nonFiniteNumber(const DocumentFields &fields);

// Why the document cannot be stored, in a sentence that names it; nullopt when it can.
// Beside the limits above, a NaN or an infinity anywhere is refused.
std::optional<QString> check(const QString &collection, const QString &id, const DocumentFields &fields);

// Why a document read from storage is beyond what a writer would have stored (its
// size; the readers of stored text refuse deeper nesting themselves), in a sentence
// that names it; nullopt when it is within. A reader leaves such a document out, as
// one it could not read, and nothing overwrites it.
std::optional<QString> checkStored(const QString &collection, const QString &id, const DocumentFields &fields);

} // namespace DocumentLimits
