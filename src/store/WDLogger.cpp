#include "store/WDLogger.h"

#include <QByteArray>

namespace {

QString &subsystemValue()
{
    static QString subsystem;
    return subsystem;
}

// The name under which lines of the category "main" are written: the subsystem,
// then the category.
QByteArray &shownName()
{
    static QByteArray name;
    return name;
}

QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void nameSubsystem(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QtMessageHandler next = previousHandler();
    if (context.category && qstrcmp(context.category, WDLogger::main().categoryName()) == 0
        && !shownName().isEmpty()) {
        const QMessageLogContext named(context.file, context.line, context.function, shownName().constData());
        next(type, named, message);
        return;
    }
    next(type, context, message);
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
    shownName() = subsystem.isEmpty() ? QByteArray()
                                      : subsystem.toUtf8() + ' ' + QByteArray(main().categoryName());
    // The handler goes, once, in front of whatever handled messages then; installed
    // again, it could end up behind a handler that hands messages on to it.
    static const bool installed = [] {
        previousHandler() = qInstallMessageHandler(nameSubsystem);
        return true;
    }();
    Q_UNUSED(installed)
}
