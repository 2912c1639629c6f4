#pragma once

#include "store/NotificationCenter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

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

// Watches the event loop of its thread for stretches it was blocked, from the moment
// the first content showed on. It ticks every millisecond while the loop is free: a gap
// between two ticks is a stretch the loop was blocked. A stretch that began before the
// first content counts from its arrival: work queued behind it blocks the loop just the
// same. (A zero timer would keep the thread spinning, taking a processor from the
// threads that read while the loop waits for them.)
class BlockWatch
{
public:
    // `clock` runs for the whole watch; stretches over `noteOverMilliseconds` are kept.
    explicit BlockWatch(const QElapsedTimer &clock, double noteOverMilliseconds = 50)
        : m_clock(clock), m_noteOver(noteOverMilliseconds)
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_firstContent >= 0) {
                const qint64 since = std::max(m_lastTick, m_firstContent);
                const double block = double(now - since) / 1e6;
                m_longest = std::max(m_longest, block);
                if (block > m_noteOver)
                    m_stalls.emplace_back(double(since - m_firstContent) / 1e6, block);
            }
            m_lastTick = now;
        });
    }

    void start() { m_ticks.start(); }
    // The clock's time when the first content showed; only the first call counts.
    void firstContentAt(qint64 nanoseconds)
    {
        if (m_firstContent < 0)
            m_firstContent = nanoseconds;
    }

    double longestMilliseconds() const { return m_longest; }
    // Each noted stretch: when it began (after the first content) and how long it was.
    const std::vector<std::pair<double, double>> &stalls() const { return m_stalls; }

private:
    const QElapsedTimer &m_clock;
    double m_noteOver;
    QTimer m_ticks;
    qint64 m_firstContent = -1;
    qint64 m_lastTick = 0;
    double m_longest = 0;
    std::vector<std::pair<double, double>> m_stalls;
};
