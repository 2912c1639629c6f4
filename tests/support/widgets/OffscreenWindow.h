#pragma once

// Windows on the offscreen platform, as the user would first see them.

#include <QTest>
#include <QWidget>

namespace Fixture {

// Shows the window at the size it gives itself and waits until it is on screen;
// false when it never is.
[[nodiscard]] inline bool showWindow(QWidget &window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

} // namespace Fixture
