#include "model/RecordDefaults.h"

#include <QDate>
#include <QRandomGenerator>

#include <cstring>

namespace RecordDefaults {

QUuid newUuid()
{
    quint64 halves[2];
    QRandomGenerator::global()->fillRange(halves);
    char bytes[16];
    std::memcpy(bytes, halves, sizeof(bytes));
    bytes[6] = char((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(QByteArrayView(bytes, sizeof(bytes)));
}

QString newIdentifier()
{
    return newUuid().toString(QUuid::WithoutBraces).toUpper();
}

qint64 currentYear()
{
    return QDate::currentDate().year();
}

QString parkIcon()
{
    return QStringLiteral("Icon/Park");
}

} // namespace RecordDefaults
