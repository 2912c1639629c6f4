#include "store/WDLogger.h"

namespace {

QString &subsystemValue()
{
    static QString subsystem;
    return subsystem;
}

} // namespace

const QLoggingCategory &WDLogger::main()
{
    static const QLoggingCategory category("main");
    return category;
}

QString WDLogger::subsystem()
{
    return subsystemValue();
}

void WDLogger::setSubsystem(const QString &subsystem)
{
    subsystemValue() = subsystem;
}
