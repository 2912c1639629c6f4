#pragma once

#include "store/FirestoreManager.h"
#include "store/NotificationCenter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// The median of some figures (0 without any).
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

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

// Watches a start-up from its construction on: the load lines the store posts, when the
// first points of interest were loaded, and the blocks of the event loop after that.
// run() returns once no load line came for `quietMilliseconds` and the store has
// settled: listeners added, nothing waiting, points of interest and icon categories in.
class StartUpWatch
{
public:
    explicit StartUpWatch(int quietMilliseconds) : m_blocks(m_clock)
    {
        m_clock.start();
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(quietMilliseconds);
        m_connection = QObject::connect(NotificationCenter::defaultCenter(), &NotificationCenter::posted,
                                        [this](const QString &name) {
                                            m_lastLoad = m_clock.nsecsElapsed();
                                            if (name == LoadNotification::didLoadPOIs()) {
                                                if (m_firstPOIs < 0)
                                                    m_firstPOIs = m_lastLoad;
                                                ++m_poiLoads;
                                                m_blocks.firstContentAt(m_lastLoad);
                                            }
                                            m_quiet.start();
                                        });
    }
    ~StartUpWatch() { QObject::disconnect(m_connection); }
    StartUpWatch(const StartUpWatch &) = delete;
    StartUpWatch &operator=(const StartUpWatch &) = delete;

    // `store` gives the store once there is one.
    void run(const std::function<const FirestoreManager *()> &store)
    {
        QEventLoop loop;
        auto settled = QObject::connect(&m_quiet, &QTimer::timeout, [&] {
            const FirestoreManager *current = store();
            if (current && current->listenersActive() && !current->hasWaitingWork() && !current->pois().isEmpty()
                && !current->iconCategories().isEmpty())
                loop.quit();
            else
                m_quiet.start();
        });
        m_quiet.start();
        m_blocks.start();
        loop.exec();
        QObject::disconnect(settled);
        QObject::disconnect(m_connection);
    }

    double settledMilliseconds() const { return double(m_lastLoad) / 1e6; }
    double firstPOIsMilliseconds() const { return m_firstPOIs >= 0 ? double(m_firstPOIs) / 1e6 : -1; }
    int poiLoads() const { return m_poiLoads; }
    const BlockWatch &blocks() const { return m_blocks; }

private:
    QElapsedTimer m_clock;
    QTimer m_quiet; // no load line for this long: the start-up may have settled
    BlockWatch m_blocks;
    QMetaObject::Connection m_connection;
    qint64 m_lastLoad = 0;
    qint64 m_firstPOIs = -1;
    int m_poiLoads = 0;
};

// The areas that hold points of interest, each with how many it holds, by identifier.
inline QHash<QString, std::pair<Area, int>> poisPerArea(const QList<POI> &pois)
{
    QHash<QString, std::pair<Area, int>> counts;
    for (const POI &poi : pois) {
        for (const POILocation &place : poi.locations) {
            auto &entry = counts[place.area->id];
            entry.first = place.area.get();
            ++entry.second;
        }
    }
    return counts;
}

// The area holding the most points of interest, with their number (0 when none does).
inline std::pair<Area, int> busiestArea(const QHash<QString, std::pair<Area, int>> &counts)
{
    std::pair<Area, int> busiest{};
    for (const auto &entry : counts) {
        if (entry.second > busiest.second)
            busiest = entry;
    }
    return busiest;
}
