#include "navigation/KeyAwareView.h"

#include <QKeyEvent>

KeyAwareView::KeyAwareView(KeyboardKey key, EventHandler onEvent, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_onEvent(onEvent ? std::move(onEvent) : [](Event) {})
{
    setFocusPolicy(Qt::StrongFocus);
    // Asked once, after the widget is set up: a widget not on screen by then stays
    // without the focus.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void KeyAwareView::keyPressEvent(QKeyEvent *event)
{
    // The key itself decides, whatever the modifiers held with it.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        m_onEvent(Event::space);
        return;
    }
    QWidget::keyPressEvent(event);
}
