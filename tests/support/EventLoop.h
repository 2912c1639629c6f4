#pragma once

// Waiting for what was posted to the event loop, without widgets.

#include <QCoreApplication>
#include <QEvent>

namespace Fixture {

// Runs the calls posted so far and those they post in turn, until none is left (the
// selection's blocks, the in-memory database's answers and the store's reactions to
// them all arrive as queued calls).
inline void settle()
{
    for (int round = 0; round < 50; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace Fixture
