#pragma once

#include <QLoggingCategory>
#include <QString>

// The program's single log channel: the logging category "main". The subsystem is
// the installation's reverse-domain identifier: once it is set, every line of the
// category is written under the subsystem and the category ("org.zefa.ZEFA main:
// Loaded resorts"), while logging rules still select the category "main".
class WDLogger
{
public:
    WDLogger() = delete;

    static const QLoggingCategory &main();

    static QString subsystem();
    static void setSubsystem(const QString &subsystem);
};
