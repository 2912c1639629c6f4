#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <thread>

// The order in which the store handles what the database calls back with. Callbacks
// run in the order they arrive: while a large delivery is read on the worker thread,
// later callbacks wait, and then run one per turn of the event loop.
//
// Used on the GUI thread only (the work handed to runElsewhere() excepted).
class DeliveryQueue
{
public:
    // `context` is the object whose thread runs the steps; it must outlive the queue.
    explicit DeliveryQueue(QObject *context) : m_context(context) {}
    ~DeliveryQueue();
    DeliveryQueue(const DeliveryQueue &) = delete;
    DeliveryQueue &operator=(const DeliveryQueue &) = delete;

    // True while work runs on the worker thread, or steps still wait to run.
    bool hasWaitingWork() const { return m_readingElsewhere || !m_waiting.empty(); }

    // Runs `step` now, or after the steps and the work already waiting.
    void runInOrder(std::function<void()> step);

    // Runs `work` on the worker thread and then, on the GUI thread, what it returns;
    // steps that arrive meanwhile wait until that has run.
    void runElsewhere(std::function<std::function<void()>()> work);
    // Waits for the work on the worker thread, if any (what it returns is dropped
    // when the context is gone).
    void join();

private:
    void runNextWaitingStep();

    QObject *m_context;
    bool m_readingElsewhere = false;
    std::deque<std::function<void()>> m_waiting;
    std::thread m_worker;
};
