#pragma once

#include <QLoggingCategory>
#include <QString>

// The program's single log channel: the logging category "main". The subsystem is
// the installation's reverse-domain identifier; a message handler that writes to a
// system log may name it beside the category.
class WDLogger
{
public:
    WDLogger() = delete;

    static const QLoggingCategory &main();

    static QString subsystem();
    static void setSubsystem(const QString &subsystem);
};
