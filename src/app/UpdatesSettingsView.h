#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class Updater;

// The "Updates" tab of the settings: automatic checks and downloads, the interval
// between checks, a button to check now (enabled while a check can start, as the
// menu's item is) and the date of the last check, shown again after every check.
// It reads the updater's preferences when it is made and writes one only when the
// user changes it.
class UpdatesSettingsView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdatesSettingsView)
public:
    explicit UpdatesSettingsView(Updater &updater, QWidget *parent = nullptr);

    bool automaticallyChecksForUpdates() const { return m_automaticallyChecksForUpdates; }
    bool automaticallyDownloadsUpdates() const { return m_automaticallyDownloadsUpdates; }
    double updateCheckInterval() const { return m_updateCheckInterval; }

    QCheckBox *automaticChecksSwitch() const { return m_checksSwitch; }
    QCheckBox *automaticDownloadsSwitch() const { return m_downloadsSwitch; }
    QComboBox *frequencyPicker() const { return m_frequency; }
    QPushButton *checkButton() const { return m_checkButton; }
    // The "Last checked" line; none before the first check.
    QLabel *lastCheckedLabel() const { return m_lastChecked; }

    static QString lastCheckedText(const QDateTime &date);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLastCheckDate();

    Updater &m_updater;
    bool m_automaticallyChecksForUpdates;
    bool m_automaticallyDownloadsUpdates;
    double m_updateCheckInterval;
    QCheckBox *m_checksSwitch = nullptr;
    QCheckBox *m_downloadsSwitch = nullptr;
    QComboBox *m_frequency = nullptr;
    QPushButton *m_checkButton = nullptr;
    QLabel *m_lastChecked = nullptr;
};
