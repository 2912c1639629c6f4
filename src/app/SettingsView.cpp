/*
 * Wraps the update settings page in a tab widget, passing the updater through to it. If the icon
 * theme has no refresh icon, the tab shows its title alone.
 */
#include "app/SettingsView.h"

#include "app/UpdatesSettingsView.h"

SettingsView::SettingsView(Updater &updater, QWidget *parent)
    : QTabWidget(parent)
    , m_updates(new UpdatesSettingsView(updater, this))
{
    setObjectName(QStringLiteral("SettingsView"));
    setMinimumWidth(minimumWidth);
    setDocumentMode(true);
    addTab(m_updates, QIcon::fromTheme(QStringLiteral("view-refresh")), tr("Updates"));
}
