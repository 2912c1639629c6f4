#pragma once

#include "store/NotificationCenter.h"

#include <QEventLoop>
#include <QObject>
#include <QString>

// Runs the event loop until the store has posted the given load notification.
inline void waitForNotification(const QString &name)
{
    QEventLoop loop;
    auto connection = QObject::connect(NotificationCenter::defaultCenter(), &NotificationCenter::posted,
                                       [&](const QString &posted) {
                                           if (posted == name)
                                               loop.quit();
                                       });
    loop.exec();
    QObject::disconnect(connection);
}
