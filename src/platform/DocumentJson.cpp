#include "platform/DocumentJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

const QString kNull = QStringLiteral("null");
const QString kBoolean = QStringLiteral("boolean");
const QString kInteger = QStringLiteral("integer");
const QString kDouble = QStringLiteral("double");
const QString kString = QStringLiteral("string");
const QString kArray = QStringLiteral("array");
const QString kMap = QStringLiteral("map");
const QString kTimestamp = QStringLiteral("timestamp");
const QString kGeoPoint = QStringLiteral("geoPoint");
const QString kReference = QStringLiteral("reference");
const QString kBytes = QStringLiteral("bytes");
const QString kSeconds = QStringLiteral("seconds");
const QString kNanos = QStringLiteral("nanos");

QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> parseDouble(const QString &text)
{
    if (text == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == u"Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (text == u"-0")
        return -0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QJsonArray encodePairs(const DocumentFields &fields);

QJsonValue encodeValue(const DocumentValue &value)
{
    using Type = DocumentValue::Type;
    switch (value.type()) {
    case Type::Null:
        return QJsonObject{{kNull, QJsonValue::Null}};
    case Type::Boolean:
        return QJsonObject{{kBoolean, *value.toBool()}};
    case Type::Integer:
        return QJsonObject{{kInteger, QString::number(*value.toInteger())}};
    case Type::Double:
        return QJsonObject{{kDouble, doubleText(*value.toDouble())}};
    case Type::String:
        return QJsonObject{{kString, *value.toString()}};
    case Type::Array: {
        QJsonArray array;
        for (const DocumentValue &element : *value.toArray())
            array.append(encodeValue(element));
        return QJsonObject{{kArray, array}};
    }
    case Type::Map:
        return QJsonObject{{kMap, encodePairs(*value.toMap())}};
    case Type::Timestamp: {
        const DocumentTimestamp *timestamp = value.toTimestamp();
        return QJsonObject{{kTimestamp, QJsonObject{{kSeconds, QString::number(timestamp->seconds)},
                                                    {kNanos, timestamp->nanos}}}};
    }
    case Type::GeoPoint: {
        const DocumentGeoPoint *point = value.toGeoPoint();
        return QJsonObject{{kGeoPoint, QJsonArray{doubleText(point->latitude), doubleText(point->longitude)}}};
    }
    case Type::Reference:
        return QJsonObject{{kReference, value.toReference()->path}};
    case Type::Bytes:
        return QJsonObject{{kBytes, QString::fromLatin1(value.toBytes()->data.toBase64())}};
    }
    return QJsonObject{{kNull, QJsonValue::Null}};
}

QJsonArray encodePairs(const DocumentFields &fields)
{
    QJsonArray pairs;
    for (const auto &[key, value] : fields)
        pairs.append(QJsonArray{key, encodeValue(value)});
    return pairs;
}

struct Decoder
{
    QString error;

    bool fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    std::optional<DocumentFields> pairs(const QJsonValue &json)
    {
        if (!json.isArray()) {
            fail(QStringLiteral("a field map is not an array of pairs"));
            return std::nullopt;
        }
        DocumentFields fields;
        for (const QJsonValue &entry : json.toArray()) {
            const QJsonArray pair = entry.toArray();
            if (!entry.isArray() || pair.size() != 2 || !pair.at(0).isString()) {
                fail(QStringLiteral("a field map entry is not a [key, value] pair"));
                return std::nullopt;
            }
            auto decoded = value(pair.at(1));
            if (!decoded)
                return std::nullopt;
            fields.insert(pair.at(0).toString(), std::move(*decoded));
        }
        return fields;
    }

    std::optional<DocumentValue> value(const QJsonValue &json)
    {
        const QJsonObject object = json.toObject();
        if (!json.isObject() || object.size() != 1) {
            fail(QStringLiteral("a value is not an object with one type key"));
            return std::nullopt;
        }
        const QString type = object.begin().key();
        const QJsonValue content = object.begin().value();
        if (type == kNull && content.isNull())
            return DocumentValue();
        if (type == kBoolean && content.isBool())
            return DocumentValue(content.toBool());
        if (type == kInteger && content.isString()) {
            bool ok = false;
            const qint64 integer = content.toString().toLongLong(&ok);
            if (ok)
                return DocumentValue(integer);
        }
        if (type == kDouble && content.isString()) {
            if (auto number = parseDouble(content.toString()))
                return DocumentValue(*number);
        }
        if (type == kString && content.isString())
            return DocumentValue(content.toString());
        if (type == kArray && content.isArray()) {
            DocumentValue::Array array;
            const QJsonArray elements = content.toArray();
            array.reserve(elements.size());
            for (const QJsonValue &element : elements) {
                auto decoded = value(element);
                if (!decoded)
                    return std::nullopt;
                array.append(std::move(*decoded));
            }
            return DocumentValue(std::move(array));
        }
        if (type == kMap) {
            auto fields = pairs(content);
            if (!fields)
                return std::nullopt;
            return DocumentValue(std::move(*fields));
        }
        if (type == kTimestamp && content.isObject()) {
            const QJsonObject parts = content.toObject();
            bool ok = false;
            const qint64 seconds = parts.value(kSeconds).toString().toLongLong(&ok);
            const QJsonValue nanos = parts.value(kNanos);
            if (ok && nanos.isDouble())
                return DocumentValue(DocumentTimestamp{seconds, qint32(nanos.toInteger())});
        }
        if (type == kGeoPoint && content.isArray()) {
            const QJsonArray parts = content.toArray();
            if (parts.size() == 2) {
                auto latitude = parseDouble(parts.at(0).toString());
                auto longitude = parseDouble(parts.at(1).toString());
                if (latitude && longitude)
                    return DocumentValue(DocumentGeoPoint{*latitude, *longitude});
            }
        }
        if (type == kReference && content.isString())
            return DocumentValue(DocumentReference{content.toString()});
        if (type == kBytes && content.isString()) {
            auto bytes = QByteArray::fromBase64Encoding(content.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
            if (bytes)
                return DocumentValue(DocumentBytes{*bytes});
        }
        fail(QStringLiteral("a value of type \"%1\" is malformed").arg(type));
        return std::nullopt;
    }
};

} // namespace

namespace DocumentJson {

QByteArray encode(const DocumentFields &fields)
{
    return QJsonDocument(encodePairs(fields)).toJson(QJsonDocument::Compact);
}

std::optional<DocumentFields> decode(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    Decoder decoder;
    auto fields = decoder.pairs(document.isArray() ? QJsonValue(document.array()) : QJsonValue());
    if (!fields && error)
        *error = decoder.error;
    return fields;
}

} // namespace DocumentJson
