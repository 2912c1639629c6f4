/*
 * Runs steps at once or lets them queue behind a reading on the worker thread. What the reading
 * returns is posted to the context's thread, and the steps that waited then run from the front,
 * one per turn of the event loop.
 */
#include "store/DeliveryQueue.h"

#include <QMetaObject>

DeliveryQueue::~DeliveryQueue()
{
    join();
}

void DeliveryQueue::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void DeliveryQueue::runInOrder(std::function<void()> step)
{
    if (hasWaitingWork()) {
        m_waiting.push_back(std::move(step));
        return;
    }
    step();
}

void DeliveryQueue::runNextWaitingStep()
{
    if (m_readingElsewhere || m_waiting.empty())
        return;
    // Taken off the queue before it runs, since the step may itself append further steps or start
    // new work elsewhere.
    const std::function<void()> step = std::move(m_waiting.front());
    m_waiting.pop_front();
    step();
    if (!m_readingElsewhere && !m_waiting.empty())
        QMetaObject::invokeMethod(m_context, [this] { runNextWaitingStep(); }, Qt::QueuedConnection);
}

void DeliveryQueue::runElsewhere(std::function<std::function<void()>()> work)
{
    m_readingElsewhere = true;
    if (m_worker.joinable())
        m_worker.join();
    m_worker = std::thread([this, work = std::move(work)] {
        std::function<void()> then = work();
        QMetaObject::invokeMethod(
            m_context,
            [this, then = std::move(then)] {
                m_readingElsewhere = false;
                then();
                QMetaObject::invokeMethod(m_context, [this] { runNextWaitingStep(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
}
