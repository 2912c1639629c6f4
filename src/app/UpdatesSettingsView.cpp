/*
 * Shows the updater's settings as a form and writes each change back at once. The stored values
 * are read once at construction and put into the widgets before any signal is connected, so
 * building the page writes nothing. After that the widgets drive the updater, while the updater
 * drives the button's enabled state and the date of the last check.
 */
#include "app/UpdatesSettingsView.h"

#include "app/AppUpdatesViewModel.h"
#include "app/SettingsSpacer.h"
#include "app/UpdateCheckInterval.h"
#include "platform/Updater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The updater is held by reference and must outlive the page.
UpdatesSettingsView::UpdatesSettingsView(Updater &updater, QWidget *parent)
    : QWidget(parent)
    , m_updater(updater)
    , m_automaticallyChecksForUpdates(updater.automaticallyChecksForUpdates())
    , m_automaticallyDownloadsUpdates(updater.automaticallyDownloadsUpdates())
    , m_updateCheckInterval(updater.updateCheckInterval())
{
    setObjectName(QStringLiteral("UpdatesSettingsView"));
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    auto *switches = new QWidget(this);
    auto *switchesLayout = new QVBoxLayout(switches);
    switchesLayout->setContentsMargins(0, 0, 0, 0);
    m_checksSwitch = new QCheckBox(tr("Automatically check for updates"), switches);
    m_checksSwitch->setObjectName(QStringLiteral("automaticChecksSwitch"));
    m_checksSwitch->setChecked(m_automaticallyChecksForUpdates);
    m_downloadsSwitch = new QCheckBox(tr("Automatically download updates"), switches);
    m_downloadsSwitch->setObjectName(QStringLiteral("automaticDownloadsSwitch"));
    m_downloadsSwitch->setChecked(m_automaticallyDownloadsUpdates);
    // Downloading depends on checking, so the box is greyed out while checks are off. It keeps its
    // mark, and the stored download setting stays unchanged.
    m_downloadsSwitch->setEnabled(m_automaticallyChecksForUpdates);
    switchesLayout->addWidget(m_checksSwitch);
    switchesLayout->addWidget(m_downloadsSwitch);
    form->addRow(tr("App Updates:"), switches);

    form->addRow(new SettingsSpacer(1, this));

    m_frequency = new QComboBox(this);
    m_frequency->setObjectName(QStringLiteral("frequencyPicker"));
    m_frequency->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each entry carries its seconds as item data, so the slot below needs no mapping from index
    // to interval.
    for (UpdateCheckInterval interval : UpdateCheckIntervals::all())
        m_frequency->addItem(UpdateCheckIntervals::title(interval), UpdateCheckIntervals::value(interval));
    // A stored interval that is none of the choices marks none.
    const std::optional<UpdateCheckInterval> chosen = UpdateCheckIntervals::fromValue(m_updateCheckInterval);
    // Items were added in the order of all(), so the position there is also the index in the
    // picker. A stored 7200 seconds matches no choice and gives -1, an empty selection.
    m_frequency->setCurrentIndex(chosen ? int(UpdateCheckIntervals::all().indexOf(*chosen)) : -1);
    form->addRow(tr("Frequency:"), m_frequency);

    form->addRow(new SettingsSpacer(2, this));

    m_checkButton = new QPushButton(tr("Check for Updates"), this);
    m_checkButton->setObjectName(QStringLiteral("checkForUpdatesButton"));
    form->addRow(QString(), m_checkButton);

    m_lastChecked = new QLabel(this);
    m_lastChecked->setObjectName(QStringLiteral("lastCheckedLabel"));
    m_lastChecked->setTextFormat(Qt::PlainText);
    QFont footnote = m_lastChecked->font();
    // A 10 point font becomes 8.5 points.
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    m_lastChecked->setFont(footnote);
    m_lastChecked->setForegroundRole(QPalette::PlaceholderText);
    form->addRow(QString(), m_lastChecked);
    // Called after the label has its row, because the row's visibility is set through the form.
    showLastCheckDate();

    // Only what the user changes is written.
    connect(m_checksSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_automaticallyChecksForUpdates = on;
        m_downloadsSwitch->setEnabled(on);
        m_updater.setAutomaticallyChecksForUpdates(on);
    });
    connect(m_downloadsSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_automaticallyDownloadsUpdates = on;
        m_updater.setAutomaticallyDownloadsUpdates(on);
    });
    // activated fires only on the user's choice, not on changes made by code, but it also fires
    // when the current entry is picked again. The comparison then skips the needless write.
    connect(m_frequency, &QComboBox::activated, this, [this](int index) {
        const double seconds = m_frequency->itemData(index).toDouble();
        if (seconds == m_updateCheckInterval)
            return;
        m_updateCheckInterval = seconds;
        m_updater.setUpdateCheckInterval(seconds);
    });
    connect(m_checkButton, &QPushButton::clicked, this, [this] { m_updater.checkForUpdates(); });
    // The button follows the rule of the menu's "Check for Updates…": enabled while a
    // check can start (there is a feed and no check is running).
    auto *canCheck = new AppUpdatesViewModel(m_updater, this);
    // Sets the starting state, as the signal connected next reports only changes. The view model
    // belongs to this page and is separate from the one behind the menu.
    m_checkButton->setEnabled(canCheck->canCheckForUpdates());
    connect(canCheck, &AppUpdatesViewModel::canCheckForUpdatesChanged, m_checkButton, &QPushButton::setEnabled);
    // A check made while the tab is open shows its date at once.
    connect(&m_updater, &Updater::checkFinished, this, &UpdatesSettingsView::showLastCheckDate);
}

// Converts to local time before splitting date and time, so the two agree: 23:30 UTC on 3 May
// reads as 4 May, 1:30, two hours east. The wording around them is a separate translatable text,
// which lets a language reorder the parts.
QString UpdatesSettingsView::lastCheckedText(const QDateTime &date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    const QString when = tr("%1 at %2", "long date and short time of the last update check")
                             .arg(locale.toString(local.date(), QLocale::LongFormat),
                                  locale.toString(local.time(), QLocale::ShortFormat));
    return tr("Last checked: %1").arg(when);
}

// Reads the date again each time the page appears, in case it changed without a finished check
// being signalled.
void UpdatesSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showLastCheckDate();
}

void UpdatesSettingsView::showLastCheckDate()
{
    const std::optional<QDateTime> last = m_updater.lastUpdateCheckDate();
    // The cast holds because the constructor installs a QFormLayout as this widget's layout.
    auto *form = static_cast<QFormLayout *>(layout());
    if (last)
        m_lastChecked->setText(lastCheckedText(*last));
    // Before the first check there is no date, and the whole row is hidden so that no empty line
    // remains. The old text needn't be cleared, as it isn't visible then.
    form->setRowVisible(m_lastChecked, last.has_value());
}
