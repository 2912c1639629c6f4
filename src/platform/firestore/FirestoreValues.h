#pragma once

#include "model/DocumentValue.h"

#include <google/firestore/v1/document.pb.h>

#include <string>

// Conversion between the stored values of the model and Firestore's wire values.
// Every kind maps both ways; timestamps, references, geo points and bytes are carried
// through unchanged.
namespace FirestoreValues {

google::firestore::v1::Value toProto(const DocumentValue &value);
DocumentValue fromProto(const google::firestore::v1::Value &value);

void fieldsToProto(const DocumentFields &fields, google::protobuf::Map<std::string, google::firestore::v1::Value> *out);
// Fields come out sorted by name, since the wire map has no order.
DocumentFields fieldsFromProto(const google::protobuf::Map<std::string, google::firestore::v1::Value> &fields);

// The last segment of a document's resource name, its identifier.
QString documentID(const std::string &name);
// The revision of a document that the server last wrote at this time.
DocumentRevision revisionFromProto(const google::protobuf::Timestamp &updateTime);
// The document with its revision, when the server gave its update time.
Document documentFromProto(const google::firestore::v1::Document &document);

} // namespace FirestoreValues
