#pragma once

#include "model/DocumentValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

#include <optional>
#include <utility>

// The typed JSON form in which the embedded database keeps a document's fields.
// Every value is an object with one key naming its type, so that integers, doubles,
// strings, Booleans, nulls, arrays and maps never change type on a round trip:
//
//   {"null":null}  {"boolean":true}  {"integer":"-42"}  {"double":"0.1"}
//   {"string":"text"}  {"array":[<value>, ...]}  {"map":[["key", <value>], ...]}
//   {"timestamp":{"seconds":"1700000000","nanos":5}}  {"geoPoint":[48.8, 2.3]}
//   {"reference":"projects/.../documents/resorts/x"}  {"bytes":"<base64>"}
//
// Integers and doubles are written as strings so that 64-bit integers, negative
// zero, NaN and the infinities survive exactly. A field map is written as the pairs
// array of a map, keeping the order of its keys.
namespace DocumentJson {

QByteArray encode(const DocumentFields &fields);

// The fields, or nullopt with a description in *error when the text is not a field
// map in this form or nests maps and arrays deeper than DocumentLimits allows.
std::optional<DocumentFields> decode(const QByteArray &json, QString *error = nullptr);

// Reading in place, for a reader that makes its record straight from the stored text
// instead of from decoded fields. It reads only the plain form every writer produces:
// whatever it does not read (a key written with an escape, a type it does not take
// apart, anything malformed) makes it fail, and the reader then decodes the document
// whole, which decides what the text holds and words any fault.
enum class StoredType { Null, Boolean, Integer, Double, String, Array, Map };
struct StoredValue
{
    StoredType type = StoredType::Null;
    // As written: a string with its quotes, a number's quoted text, an array's or a
    // map's brackets with all between them, `true`, `false` or `null`.
    QByteArrayView text;
};
using StoredFields = QVarLengthArray<std::pair<QByteArrayView, StoredValue>, 16>;
using StoredElements = QVarLengthArray<StoredValue, 8>;

// The fields of a field map (the document's text, or a map's), keys as their bytes,
// in the order written; false when the text is not a plain field map. The contents of
// arrays and maps are not checked here, only where they end.
bool storedFields(QByteArrayView pairs, StoredFields &fields);
// The elements of an array value, on the same terms.
bool storedElements(const StoredValue &array, StoredElements &elements);
// A value's content, read as decode() reads it; nullopt for another type or text
// decode() would refuse. Strings read again are shared, as decode() shares them.
std::optional<QString> storedString(const StoredValue &value);
std::optional<qint64> storedInteger(const StoredValue &value);
std::optional<double> storedDouble(const StoredValue &value);

} // namespace DocumentJson
