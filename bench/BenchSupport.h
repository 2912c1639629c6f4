#pragma once

#include "store/NotificationCenter.h"

#include <QEventLoop>
#include <QObject>
#include <QString>

#include <functional>

// Runs the event loop until the store has posted the given load notification and, when
// given, `accept` holds at that moment (so a leftover notification is not taken for
// the one awaited).
inline void waitForNotification(const QString &name, const std::function<bool()> &accept = {})
{
    QEventLoop loop;
    auto connection = QObject::connect(NotificationCenter::defaultCenter(), &NotificationCenter::posted,
                                       [&](const QString &posted) {
                                           if (posted == name && (!accept || accept()))
                                               loop.quit();
                                       });
    loop.exec();
    QObject::disconnect(connection);
}
