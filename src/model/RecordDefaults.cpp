#include "model/RecordDefaults.h"

#include <QDate>
#include <QRandomGenerator>

#include <cstring>
#include <iterator>

namespace RecordDefaults {

namespace {

// Each thread draws from its own generator, seeded once from the system's, so that
// readers on several threads never wait on one shared, locked generator.
QRandomGenerator &threadGenerator()
{
    thread_local QRandomGenerator generator = [] {
        quint32 seed[8];
        QRandomGenerator::system()->fillRange(seed);
        return QRandomGenerator(seed, std::size(seed));
    }();
    return generator;
}

} // namespace

QUuid newUuid()
{
    quint64 halves[2];
    threadGenerator().fillRange(halves);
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
