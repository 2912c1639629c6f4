/*
 * Mirrors the updater's availability flag: the constructor copies the current value, and later
 * signals pass through the same setter, which drops repeats so listeners hear real changes only.
 */
#include "app/AppUpdatesViewModel.h"

#include "platform/Updater.h"

AppUpdatesViewModel::AppUpdatesViewModel(Updater &updater, QObject *parent)
    : QObject(parent)
{
    setCanCheckForUpdates(updater.canCheckForUpdates());
    connect(&updater, &Updater::canCheckForUpdatesChanged, this, &AppUpdatesViewModel::setCanCheckForUpdates);
}

void AppUpdatesViewModel::setCanCheckForUpdates(bool canCheck)
{
    if (m_canCheckForUpdates == canCheck)
        return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}
