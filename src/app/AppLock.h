#pragma once

#include <QObject>

// The application's lock flag, shared by every main window: each window shows the
// passphrase sheet while it is set, and clearing it closes every sheet at once.
class AppLock : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppLock)
public:
    explicit AppLock(bool locked = false, QObject *parent = nullptr)
        : QObject(parent)
        , m_locked(locked)
    {
    }

    bool isLocked() const { return m_locked; }
    void setLocked(bool locked)
    {
        if (m_locked == locked)
            return;
        m_locked = locked;
        Q_EMIT lockedChanged(locked);
    }

Q_SIGNALS:
    void lockedChanged(bool locked);

private:
    bool m_locked;
};
