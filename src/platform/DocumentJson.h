#pragma once

#include "model/DocumentValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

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

} // namespace DocumentJson
