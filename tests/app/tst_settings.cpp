/*
 * Drives the update settings form with mouse and keyboard and checks what it shows, what it stores
 * and when it must store nothing. In most tests a settings file in a temporary directory is filled
 * first, then an Updater is made on it and a form on the Updater; the widgets are operated and the
 * file is read back. That order matters where a test is about the values found at the start. The
 * test of the check button runs a real check against a local feed server, and the one for the
 * settings window opens it through the app.
 */
#include "AppHarness.h"

#include "support/FeedServer.h"

#include "app/AppUpdatesViewModel.h"
#include "app/SceneIdentifiers.h"
#include "app/SettingsView.h"
#include "app/UpdateCheckInterval.h"
#include "app/UpdatesSettingsView.h"
#include "platform/Updater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

// An updater on its own settings file; it never reaches a network.
struct SettingsFixture
{
    // Declared in the order of use: the path lies in the directory, the settings use the path, and
    // the updater holds a plain pointer to the settings. Destruction runs the other way round, so
    // the updater goes before its settings and the directory goes last.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.ini"));
    std::unique_ptr<QSettings> settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    std::unique_ptr<Updater> updater;

    // Values that the updater should find at its start have to be in the settings before this is
    // called. A second call replaces the updater, and references returned earlier are then no
    // longer valid.
    Updater &make()
    {
        Updater::Options options;
        options.feed = QUrl(QStringLiteral("https://updates.example.org/appcast.xml"));
        options.currentVersion = QVersionNumber(1);
        options.settings = settings.get();
        options.downloadDirectory = dir.filePath(QStringLiteral("downloads"));
        updater = std::make_unique<Updater>(options);
        return *updater;
    }

    QByteArray fileContents()
    {
        settings->sync();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

    // Looks the key up through another QSettings on the same file once pending changes are synced.
    // A key that was never written gives an invalid QVariant, which the row with nothing stored
    // compares against.
    QVariant stored(const QString &key)
    {
        settings->sync();
        return QSettings(path, QSettings::IniFormat).value(key);
    }
};

// The lines of the form a user reads, label and field.
bool showsText(const QWidget &view, const QString &start)
{
    const QList<QLabel *> labels = view.findChildren<QLabel *>();
    // isVisible() is true only when the parents are shown too, so the view has to be on screen
    // first. Matching just the start lets a test look for "Last checked" without knowing the date
    // behind it.
    return std::any_of(labels.begin(), labels.end(),
                       [&](const QLabel *label) { return label->isVisible() && label->text().startsWith(start); });
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void intervals()
    {
        QStringList titles;
        for (UpdateCheckInterval interval : UpdateCheckIntervals::all())
            titles << UpdateCheckIntervals::title(interval);
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        QCOMPARE(titles, (QStringList{"Hourly", "Daily", "Weekly", "Monthly"}));
        // A month is a twelfth of 365.25 days: 365.25 * 86400 / 12 = 2629800 seconds.
        QCOMPARE(UpdateCheckIntervals::value(UpdateCheckInterval::monthly), 2629800.0);
        QCOMPARE(UpdateCheckIntervals::fromValue(604800), UpdateCheckInterval::weekly);
        // Only exact values match. Thirty days, 30 * 86400 = 2592000, is not the month above, and
        // half a second over an hour is not rounded to hourly.
        QVERIFY(!UpdateCheckIntervals::fromValue(2592000));
        QVERIFY(!UpdateCheckIntervals::fromValue(3600.5));
    }

    // The window shows one tab, "Updates", with the form at its size.
    void settingsWindow()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        QWidget *window = app->openWindow(SceneIdentifier::settingsWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *settings = window->findChild<SettingsView *>();
        QVERIFY(settings);
        QCOMPARE(settings->count(), 1);
        QCOMPARE(settings->tabText(0), QStringLiteral("Updates"));
        QVERIFY(window->width() >= SettingsView::minimumWidth);
        // Every control of the form lies inside the window.
        UpdatesSettingsView *view = settings->updatesView();
        // The casts give the list a single element type, which the loop needs since the controls
        // are of different classes.
        for (QWidget *control : {static_cast<QWidget *>(view->automaticChecksSwitch()),
                                 static_cast<QWidget *>(view->automaticDownloadsSwitch()),
                                 static_cast<QWidget *>(view->frequencyPicker()),
                                 static_cast<QWidget *>(view->checkButton())}) {
            QVERIFY(control->isVisible());
            // The position is translated into the window's coordinates and the full size is kept,
            // so a control that is cut off at an edge fails, not only one that lies outside.
            const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
            QVERIFY2(window->rect().contains(inWindow), qPrintable(control->objectName()));
        }
        // Opened again, the one window comes to the front.
        QCOMPARE(app->openWindow(SceneIdentifier::settingsWindow()), window);
    }

    void openingAndClosingWritesNothing_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::newRow("nothing stored") << QVariantMap();
        // The values are chosen to differ from what a form might write by itself: 7200 seconds is
        // not among the choices of the frequency picker, so replacing it with the nearest choice
        // would change the file.
        QTest::newRow("everything stored")
            << QVariantMap{{Updater::automaticChecksKey, false},
                           {Updater::automaticDownloadsKey, true},
                           {Updater::checkIntervalKey, 7200.0},
                           {Updater::lastCheckDateKey, QStringLiteral("2026-03-01T12:00:00.000Z")}};
    }
    void openingAndClosingWritesNothing()
    {
        QFETCH(QVariantMap, stored);
        SettingsFixture fixture;
        for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry)
            fixture.settings->setValue(entry.key(), entry.value());
        // Taken after the seeding but before the updater exists, so anything written by creating
        // the updater would show as well.
        const QByteArray before = fixture.fileContents();
        Updater &updater = fixture.make();
        {
            // The block destroys the view before the second comparison, which covers writes made
            // on closing and on destruction.
            SettingsView view(updater);
            QVERIFY(Fixture::showWindow(view));
            view.close();
        }
        QCOMPARE(fixture.fileContents(), before);
    }

    void frequencyShowsTheStoredInterval_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hourly") << QVariant(3600.0) << "Hourly";
        QTest::newRow("monthly") << QVariant(2629800.0) << "Monthly";
        // With no stored value the form shows the default, yet the test expects the key to stay
        // absent.
        QTest::newRow("nothing stored: daily") << QVariant() << "Daily";
        // An empty text stands for no selection: an interval set by other means must not be passed
        // off as one of the four choices.
        QTest::newRow("7200: no choice") << QVariant(7200.0) << "";
        QTest::newRow("thirty days: no choice") << QVariant(2592000.0) << "";
    }
    void frequencyShowsTheStoredInterval()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        SettingsFixture fixture;
        // The row without a value must leave the key out altogether, not store an empty entry
        // under it.
        if (stored.isValid())
            fixture.settings->setValue(Updater::checkIntervalKey, stored);
        UpdatesSettingsView view(fixture.make());
        view.show();
        QCOMPARE(view.frequencyPicker()->currentText(), shown);
        // Ties the empty text to index -1, so a blank picker really has nothing selected and is
        // not showing an entry without a title.
        QCOMPARE(view.frequencyPicker()->currentIndex() == -1, shown.isEmpty());
        // Nothing is written until the user picks.
        QCOMPARE(fixture.stored(Updater::checkIntervalKey), stored);
    }

    void choosingMonthlyStoresItsSeconds()
    {
        SettingsFixture fixture;
        // Starts from an interval that is no choice, so both End and Home have to change the
        // stored value.
        fixture.settings->setValue(Updater::checkIntervalKey, 7200.0);
        Updater &updater = fixture.make();
        UpdatesSettingsView view(updater);
        view.show();
        // Without an active window setFocus() would not give the picker the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.frequencyPicker()->setFocus();
        // End goes to the last entry, Monthly, and Home below to the first, Hourly with 3600
        // seconds. The file and the running updater must both have the new value.
        QTest::keyClick(view.frequencyPicker(), Qt::Key_End);
        QCOMPARE(view.frequencyPicker()->currentText(), QStringLiteral("Monthly"));
        QCOMPARE(fixture.stored(Updater::checkIntervalKey).toDouble(), 2629800.0);
        QCOMPARE(updater.updateCheckInterval(), 2629800.0);
        QTest::keyClick(view.frequencyPicker(), Qt::Key_Home);
        QCOMPARE(fixture.stored(Updater::checkIntervalKey).toDouble(), 3600.0);
    }

    void downloadSwitchFollowsAutomaticChecks()
    {
        SettingsFixture fixture;
        // Opposite values for the two switches, so that a disabled download switch can be told
        // from one that is turned off.
        fixture.settings->setValue(Updater::automaticChecksKey, false);
        fixture.settings->setValue(Updater::automaticDownloadsKey, true);
        UpdatesSettingsView view(fixture.make());
        QVERIFY(Fixture::showWindow(view));
        QCheckBox *checks = view.automaticChecksSwitch();
        QCheckBox *downloads = view.automaticDownloadsSwitch();
        QVERIFY(!checks->isChecked());
        QVERIFY(!downloads->isEnabled());
        // The switch is disabled but goes on showing the stored choice.
        QVERIFY(downloads->isChecked());

        // Turned on, the download switch is usable again with its value unchanged.
        QTest::mouseClick(checks, Qt::LeftButton, {}, checks->rect().center());
        QVERIFY(checks->isChecked());
        QVERIFY(downloads->isEnabled());
        QVERIFY(downloads->isChecked());
        QCOMPARE(fixture.stored(Updater::automaticChecksKey).toBool(), true);
        QCOMPARE(fixture.stored(Updater::automaticDownloadsKey).toBool(), true);

        // Off again: disabled, still on, and nothing written for it.
        QTest::mouseClick(checks, Qt::LeftButton, {}, checks->rect().center());
        QVERIFY(!downloads->isEnabled());
        QVERIFY(downloads->isChecked());
        QCOMPARE(fixture.stored(Updater::automaticChecksKey).toBool(), false);
        QCOMPARE(fixture.stored(Updater::automaticDownloadsKey).toBool(), true);
    }

    // The button follows the rule of the menu's item: enabled while a check can
    // start. The line under it shows each check as soon as it is done.
    void checkButtonAndLastCheckedFollowTheUpdater()
    {
        FeedServer server;
        // A valid feed without any items: the check can finish, but there is no update to offer.
        server.routes.insert("/appcast.xml", {200, "<rss version=\"2.0\"><channel></channel></rss>",
                                              FeedServer::Mode::Normal, {}});
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        // With automatic checks off, the single request counted at the end can only come from the
        // click.
        settings.setValue(Updater::automaticChecksKey, false);
        Updater::Options options;
        options.currentVersion = QVersionNumber(1);
        options.settings = &settings;
        options.downloadDirectory = dir.filePath(QStringLiteral("downloads"));
        {
            // No feed: nothing to check, in the menu and here alike.
            Updater noFeed(options);
            // The menu's model and the form are built on the same updater, so their answers can be
            // compared directly.
            AppUpdatesViewModel menuItem(noFeed);
            UpdatesSettingsView view(noFeed);
            QVERIFY(!menuItem.canCheckForUpdates());
            QVERIFY(!view.checkButton()->isEnabled());
        }
        options.feed = server.url("/appcast.xml");
        Updater updater(options);
        UpdatesSettingsView view(updater);
        QVERIFY(Fixture::showWindow(view));
        QVERIFY(view.checkButton()->isEnabled());
        QVERIFY(!showsText(view, QStringLiteral("Last checked")));

        // A second of slack, so that a check date slightly coarser than the clock still passes.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        QTest::mouseClick(view.checkButton(), Qt::LeftButton);
        // Read straight after the click: the button has to be disabled as soon as the check
        // starts, and it is enabled again when the check has ended.
        QVERIFY(!view.checkButton()->isEnabled());
        QTRY_VERIFY(view.checkButton()->isEnabled());
        QTRY_VERIFY(showsText(view, QStringLiteral("Last checked: ")));
        QVERIFY(*updater.lastUpdateCheckDate() >= before);
        QCOMPARE(view.lastCheckedLabel()->text(), UpdatesSettingsView::lastCheckedText(*updater.lastUpdateCheckDate()));
        QCOMPARE(server.requests.size(), 1);
    }

    // Covers the line for a check made earlier: absent while no date is stored, present in a form
    // opened once there is one.
    void lastCheckedLineAppearsAfterTheFirstCheck()
    {
        SettingsFixture fixture;
        Updater &updater = fixture.make();
        {
            UpdatesSettingsView view(updater);
            QVERIFY(Fixture::showWindow(view));
            QCOMPARE(view.checkButton()->text(), QStringLiteral("Check for Updates"));
            QVERIFY(!showsText(view, QStringLiteral("Last checked")));
        }
        const QDateTime checked(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        // Written after the updater was made, so the second form can show the date only if it is
        // taken from the settings afresh.
        fixture.settings->setValue(Updater::lastCheckDateKey, checked.toString(Qt::ISODateWithMs));
        UpdatesSettingsView view(updater);
        QVERIFY(Fixture::showWindow(view));
        QVERIFY(showsText(view, QStringLiteral("Last checked: ")));
        QCOMPARE(view.lastCheckedLabel()->text(), UpdatesSettingsView::lastCheckedText(checked));
        // The date is stored in UTC but shown in local time, so the expected day is converted as
        // well: noon UTC on 1 March is already 2 March in a zone 13 hours ahead.
        QVERIFY(view.lastCheckedLabel()->text().contains(QLocale().toString(checked.toLocalTime().date(), QLocale::LongFormat)));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
