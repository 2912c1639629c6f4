/*
 * Translates document values, field maps and whole documents between the model and the protobuf
 * messages, in both directions. Arrays and maps nest, so toProto and fieldsToProto call each other
 * down the tree, as do fromProto and fieldsFromProto on the way back. documentFromProto puts the
 * reading side together: identifier from the resource name, sorted fields, and the revision if
 * there is one. The functions keep no state between calls.
 */
#include "platform/firestore/FirestoreValues.h"

#include <algorithm>
#include <vector>

namespace FirestoreValues {

using google::firestore::v1::Value;

// Dereferencing the result of each accessor relies on the switch: it is only asked for the kind
// that type() has just reported.
Value toProto(const DocumentValue &value)
{
    Value out;
    switch (value.type()) {
    case DocumentValue::Type::Null:
        // Null has to be set explicitly, because a Value with no kind chosen is a different
        // message from one that holds null.
        out.set_null_value(google::protobuf::NULL_VALUE);
        break;
    case DocumentValue::Type::Boolean:
        out.set_boolean_value(*value.toBool());
        break;
    case DocumentValue::Type::Integer:
        out.set_integer_value(*value.toInteger());
        break;
    case DocumentValue::Type::Double:
        out.set_double_value(*value.toDouble());
        break;
    case DocumentValue::Type::String:
        out.set_string_value(value.toString()->toStdString());
        break;
    case DocumentValue::Type::Array: {
        // Asking for the mutable array already selects the array kind, so an empty array is still
        // sent as an array. The map case below works the same way.
        auto *array = out.mutable_array_value();
        for (const DocumentValue &element : *value.toArray())
            *array->add_values() = toProto(element);
        break;
    }
    case DocumentValue::Type::Map:
        fieldsToProto(*value.toMap(), out.mutable_map_value()->mutable_fields());
        break;
    case DocumentValue::Type::Timestamp: {
        const DocumentTimestamp *timestamp = value.toTimestamp();
        out.mutable_timestamp_value()->set_seconds(timestamp->seconds);
        out.mutable_timestamp_value()->set_nanos(timestamp->nanos);
        break;
    }
    case DocumentValue::Type::GeoPoint: {
        const DocumentGeoPoint *point = value.toGeoPoint();
        out.mutable_geo_point_value()->set_latitude(point->latitude);
        out.mutable_geo_point_value()->set_longitude(point->longitude);
        break;
    }
    case DocumentValue::Type::Reference:
        out.set_reference_value(value.toReference()->path.toStdString());
        break;
    case DocumentValue::Type::Bytes: {
        const QByteArray &data = value.toBytes()->data;
        // The explicit length keeps zero bytes inside the data; building from the pointer alone
        // would stop at the first one.
        out.set_bytes_value(std::string(data.constData(), size_t(data.size())));
        break;
    }
    }
    return out;
}

DocumentValue fromProto(const Value &value)
{
    switch (value.value_type_case()) {
    case Value::kBooleanValue:
        return DocumentValue(value.boolean_value());
    case Value::kIntegerValue:
        return DocumentValue(qint64(value.integer_value()));
    case Value::kDoubleValue:
        return DocumentValue(value.double_value());
    case Value::kStringValue:
        return DocumentValue(QString::fromStdString(value.string_value()));
    case Value::kArrayValue: {
        DocumentValue::Array array;
        array.reserve(value.array_value().values_size());
        for (const Value &element : value.array_value().values())
            array.append(fromProto(element));
        return DocumentValue(std::move(array));
    }
    case Value::kMapValue:
        return DocumentValue(fieldsFromProto(value.map_value().fields()));
    case Value::kTimestampValue:
        return DocumentValue(DocumentTimestamp{value.timestamp_value().seconds(), value.timestamp_value().nanos()});
    case Value::kGeoPointValue:
        return DocumentValue(
            DocumentGeoPoint{value.geo_point_value().latitude(), value.geo_point_value().longitude()});
    case Value::kReferenceValue:
        return DocumentValue(DocumentReference{QString::fromStdString(value.reference_value())});
    case Value::kBytesValue: {
        const std::string &bytes = value.bytes_value();
        return DocumentValue(DocumentBytes{QByteArray(bytes.data(), qsizetype(bytes.size()))});
    }
    default:
        // Null, and the expression kinds that never occur in stored documents.
        return DocumentValue();
    }
}

// Adds to what the map already holds: an existing entry of the same name is overwritten, others
// stay.
void fieldsToProto(const DocumentFields &fields, google::protobuf::Map<std::string, Value> *out)
{
    for (const auto &[key, value] : fields)
        (*out)[key.toStdString()] = toProto(value);
}

DocumentFields fieldsFromProto(const google::protobuf::Map<std::string, Value> &fields)
{
    // Sorts pointers to the entries rather than copies of possibly deep values. They stay valid
    // because the map is not changed here.
    std::vector<const google::protobuf::MapPair<std::string, Value> *> entries;
    entries.reserve(fields.size());
    for (const auto &entry : fields)
        entries.push_back(&entry);
    // Names compare as UTF-8 bytes, not by language or number: "Z" comes before "a", and "b10"
    // before "b2".
    std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->first < b->first; });

    DocumentFields out;
    for (const auto *entry : entries)
        out.insert(QString::fromStdString(entry->first), fromProto(entry->second));
    return out;
}

// "projects/p/databases/d/documents/items/a1" gives "a1". A name without a slash is returned
// whole, and one that ends in a slash gives an empty identifier.
QString documentID(const std::string &name)
{
    const auto slash = name.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? name : name.substr(slash + 1));
}

DocumentRevision revisionFromProto(const google::protobuf::Timestamp &updateTime)
{
    return DocumentRevision::updateTime(updateTime.seconds(), updateTime.nanos());
}

Document documentFromProto(const google::firestore::v1::Document &document)
{
    Document out{documentID(document.name()), fieldsFromProto(document.fields())};
    // Without an update time the revision keeps its default, rather than one made from a zero
    // timestamp.
    if (document.has_update_time())
        out.revision = revisionFromProto(document.update_time());
    return out;
}

} // namespace FirestoreValues
