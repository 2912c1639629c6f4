#pragma once

#include <QObject>

class Updater;

// Whether "Check for Updates…" can be chosen: it follows the updater's
// canCheckForUpdates, taking its current value at once.
class AppUpdatesViewModel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppUpdatesViewModel)
public:
    explicit AppUpdatesViewModel(Updater &updater, QObject *parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    void setCanCheckForUpdates(bool canCheck);

    bool m_canCheckForUpdates = false;
};
