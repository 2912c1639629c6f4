#pragma once

#include <QTabWidget>

class Updater;
class UpdatesSettingsView;

// The content of the settings window: one tab, "Updates".
class SettingsView : public QTabWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsView)
public:
    static constexpr int minimumWidth = 500;

    explicit SettingsView(Updater &updater, QWidget *parent = nullptr);

    UpdatesSettingsView *updatesView() const { return m_updates; }

private:
    UpdatesSettingsView *m_updates = nullptr;
};
