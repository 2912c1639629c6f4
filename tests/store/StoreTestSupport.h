#pragma once

// Capture of what the store prints and logs, beside the shared records, fixture
// store and event-loop waits.

#include "support/EventLoop.h"
#include "support/FixtureStore.h"

#include "store/ConsoleOutput.h"
#include "store/NotificationCenter.h"

#include <QStringList>

#include <cstdio>

namespace StoreTest {

using namespace Fixture;

// Keeps the store's log (category "main") out of the test output; tests that check
// log lines capture them themselves.
inline void silenceStoreLog()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
        if (qstrcmp(context.category, "main") != 0)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
}

// Records the lines printed on the console, the entries of the "main" log and the
// load notifications, for the life of the object.
class Capture
{
public:
    Capture()
    {
        s_current = this;
        m_previousSink = ConsoleOutput::setSink([this](const QString &line) {
            printed.append(line);
            events.append(QStringLiteral("print: ") + line);
        });
        m_previousHandler = qInstallMessageHandler(&Capture::handleMessage);
        m_connection = QObject::connect(NotificationCenter::defaultCenter(), &NotificationCenter::posted,
                                        [this](const QString &name) {
                                            notifications.append(name);
                                            events.append(QStringLiteral("post: ") + name);
                                        });
    }
    ~Capture()
    {
        QObject::disconnect(m_connection);
        qInstallMessageHandler(m_previousHandler);
        ConsoleOutput::setSink(std::move(m_previousSink));
        s_current = nullptr;
    }
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    void clear()
    {
        printed.clear();
        logged.clear();
        notifications.clear();
        events.clear();
    }

    QStringList printed;
    QStringList logged; // "info: text" or "error: text"
    QStringList notifications;
    QStringList events; // all of the above, in order

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!s_current || qstrcmp(context.category, "main") != 0) {
            if (s_current && s_current->m_previousHandler)
                s_current->m_previousHandler(type, context, message);
            return;
        }
        const QString level = type == QtInfoMsg ? QStringLiteral("info") : type == QtCriticalMsg ? QStringLiteral("error")
                                                                                             : QStringLiteral("other");
        s_current->logged.append(level + QStringLiteral(": ") + message);
        s_current->events.append(QStringLiteral("log: ") + message);
    }

    static inline Capture *s_current = nullptr;
    ConsoleOutput::Sink m_previousSink;
    QtMessageHandler m_previousHandler = nullptr;
    QMetaObject::Connection m_connection;
};

} // namespace StoreTest
