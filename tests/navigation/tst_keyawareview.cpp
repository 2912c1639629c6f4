/*
 * Checks how a view that listens for one key shares the keyboard with its parent widget. The key
 * given at construction ends in the view's callback, while the other keys tried here pass through
 * it and reach the parent. Both outcomes depend on the view holding the focus, so each test first
 * waits for an active window and then looks at who has the focus.
 */
#include "navigation/KeyAwareView.h"

#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A parent that records the keys (other than modifiers) that reach it.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QTest sends Shift and Control as key events of their own when a click carries those
        // modifiers. Leaving them out keeps the list to the key under test, so ctrl-c records just
        // C.
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control)
            keys.append(event->key());
        // Accepting stops the event from climbing further up the parent chain.
        event->accept();
    }
};

} // namespace

class TestKeyAwareView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("reported");

        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        // A modifier held with the key does not stop the match.
        QTest::newRow("shift-space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << true;
        QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << false;
        QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
        QTest::newRow("delete") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl-c") << int(Qt::Key_C) << int(Qt::ControlModifier) << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, reported);

        KeyRecorder parent;
        auto *layout = new QVBoxLayout(&parent);
        QList<KeyAwareView::Event> events;
        auto *view = new KeyAwareView(KeyboardKey::space, [&](KeyAwareView::Event event) { events.append(event); });
        // The layout makes the view a child of the parent, which then deletes it.
        layout->addWidget(view);
        parent.show();
        QVERIFY(QTest::qWaitForWindowActive(&parent));
        // It asks for the focus once it is on screen.
        QTRY_VERIFY(view->hasFocus());

        // The click goes to the focused widget, so the key takes its real route: the view first,
        // then the parent if the view does not accept it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (reported) {
            QCOMPARE(events, QList<KeyAwareView::Event>{KeyAwareView::Event::space});
            QVERIFY(parent.keys.isEmpty());
        } else {
            QVERIFY(events.isEmpty());
            QCOMPARE(parent.keys, QList<int>{key});
        }
    }

    void viewNotOnScreenDoesNotTakeTheFocus()
    {
        QWidget window;
        auto *other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        auto *view = new KeyAwareView(KeyboardKey::space, {}, &window);
        // Hidden before the window appears, so the view is off screen when a focus request would
        // normally come.
        view->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        // Lets any queued focus request run; without this the check below could pass too early.
        QCoreApplication::processEvents();
        // Shown later, it is not asked again.
        view->show();
        QCoreApplication::processEvents();
        QVERIFY(!view->hasFocus());
        QCOMPARE(view->key(), KeyboardKey::space);
        QCOMPARE(KeyboardKey::space.rawValue, 49);
    }
};

QTEST_MAIN(TestKeyAwareView)
#include "tst_keyawareview.moc"
