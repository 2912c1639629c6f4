#pragma once

#include "navigation/core/KeyboardKey.h"

#include <QWidget>

#include <functional>

// A widget that takes the keyboard focus as soon as it is on screen and reports
// the space bar through its callback. Every other key goes on to its parent.
class KeyAwareView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyAwareView)
public:
    enum class Event { upArrow, downArrow, leftArrow, rightArrow, space, deleteKey, cmdC };

    using EventHandler = std::function<void(Event)>;

    explicit KeyAwareView(KeyboardKey key, EventHandler onEvent, QWidget *parent = nullptr);

    KeyboardKey key() const { return m_key; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    KeyboardKey m_key;
    EventHandler m_onEvent;
};
