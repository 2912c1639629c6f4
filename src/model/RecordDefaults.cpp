#include "model/RecordDefaults.h"

#include <QDate>
#include <QUuid>

namespace RecordDefaults {

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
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
