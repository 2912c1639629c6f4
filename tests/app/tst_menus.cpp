/*
 * Drives the menus of a running ZEFAApp and checks what happens in its windows, tabs, store,
 * database and update feed. The tests share one shape: an AppHarness supplies the surroundings,
 * startApp() builds the application on it, openMainWindow() gives a window, and then actions are
 * triggered or keys are sent. Results that arrive through the event loop are awaited with the QTRY
 * macros, while plain QVERIFY and QCOMPARE mark effects that must be there as soon as the call
 * returns. Two concerns recur: state that belongs to one tab against state shared by all windows,
 * and shortcuts that must reach exactly one action. MessageLog serves the second, because Qt
 * reports a clash of shortcuts only as a logged warning.
 */
#include "AppHarness.h"

#include "support/FeedServer.h"

#include "app/AuthenticationView.h"
#include "app/MainCommands.h"
#include "app/MainWindow.h"
#include "app/SceneIdentifiers.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/LocationInspector.h"
#include "inspectors/controls/TitleTextFieldGroup.h"
#include "model/Location.h"
#include "navigation/SidebarView.h"
#include "navigation/core/SelectionManager.h"
#include "platform/Updater.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

// Lets a canned server response be a column of test data, which
// checkForUpdatesShowsItsResult_data() fills and QFETCH reads back.
Q_DECLARE_METATYPE(FeedServer::Response)

namespace {

const QString passphrase = QStringLiteral("Zindle");

// Types by text alone: each character goes out as a press and release with an unknown key code and
// no modifiers. A capital such as the "Z" of "Zindle" therefore arrives as that character without
// Shift being simulated.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Gives null if the opened scene is not a MainWindow. The tests use the pointer without a check of
// their own, so a wrong scene type would crash here rather than fail a comparison.
MainWindow *openMainWindow(ZEFAApp &app)
{
    return qobject_cast<MainWindow *>(app.openWindow(SceneIdentifier::mainWindow()));
}

// Collects the messages Qt and ZEFA write while it lives.
class MessageLog
{
public:
    // Keeps the handler that was installed before, so that messages can be passed on and the
    // handler put back later. The state is static, so only one log may live at a time: a second
    // would take handle() itself as the previous handler and recurse without end.
    MessageLog() { s_previous = qInstallMessageHandler(&MessageLog::handle); }
    // Puts the old handler back before the list is emptied, and leaves nothing for the next test's
    // log to find.
    ~MessageLog()
    {
        qInstallMessageHandler(s_previous);
        s_messages.clear();
    }
    QStringList messages() const { return s_messages; }

private:
    // Static because Qt takes a plain function pointer, which carries no object. For the same
    // reason the list and the previous handler are static too.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Records first and then forwards, so the message is still printed and the test framework
        // still sees it.
        s_messages.append(message);
        s_previous(type, context, message);
    }
    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
};

// Selects a location in a tab and types into its title.
void editLocation(ContentView &view, const Resort &resort, const Location &location, const QString &typed)
{
    // Selecting the resort together with the location is what makes the inspector build its
    // LocationInspector. That may take a turn of the event loop, hence the wait. If it never
    // appears, the macro leaves only this helper: the test is marked as failed, but the caller
    // runs on.
    view.selectionManager().select(SidebarItem::forResort(resort), QList<ItemRepresentable>{toItem(location)});
    QTRY_VERIFY(qobject_cast<LocationInspector *>(view.inspector()->editor()));
    auto *editor = qobject_cast<LocationInspector *>(view.inspector()->editor());
    // The text is typed at the field's cursor as real key clicks, so the editor notices a
    // modification just as it would with a user. Setting the text directly could bypass signals
    // such as textEdited.
    QLineEdit *title = editor->titleView()->titleFields()->titleField();
    title->setFocus();
    QTest::keyClicks(title, typed);
}

// Searches all top-level widgets, since the alert is found without knowing which window it belongs
// to. Hidden alerts are passed over, and null means none is showing, which lets callers wait for
// one with QTRY_VERIFY or assert its absence.
QMessageBox *visibleUpdateAlert()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("updateAlert") && widget->isVisible())
            return qobject_cast<QMessageBox *>(widget);
    }
    return nullptr;
}

// Strips the mnemonic markers, so a menu whose text is "&File" compares as "File" and the tests
// don't depend on which letter is underlined.
QStringList menuTitles(const QMenuBar *bar)
{
    QStringList titles;
    for (const QAction *action : bar->actions())
        titles << QString(action->text()).remove(QLatin1Char('&'));
    return titles;
}

} // namespace

// Has no fields: every test builds its own harness and application as locals. The application is
// declared after the harness, and in the update tests after the server, so it is let go before the
// things it runs on. Keep that order in new tests.
class TestMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the fixed structure of the menus and the geometry of the window, with a default
    // configuration: no passphrase and no update feed.
    void menuBar()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        MainWindow *window = openMainWindow(*app);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->menuBar()->isVisible());
        QCOMPARE(menuTitles(window->menuBar()), (QStringList{"ZEFA", "File", "View", "Window"}));
        const MainCommands &commands = window->commands();
        QCOMPARE(commands.checkForUpdatesAction()->text(), QStringLiteral("Check for Updates\u2026"));
        // Without a feed there is nothing to check.
        QVERIFY(!commands.checkForUpdatesAction()->isEnabled());
        QStringList newItems;
        for (const QAction *action : commands.newMenu()->actions())
            newItems << action->text();
        QCOMPARE(newItems, (QStringList{"Resort", "Location", "Area", "Point of Interest"}));
        // The menu bar sits above the tab's own toolbar and columns.
        ContentView *view = window->currentContentView();
        // Both sides are in window coordinates, since mapTo() converts the view's corner. bottom()
        // is the last row inside the menu bar: a bar 22 high at y 0 gives 21, and a view starting
        // at 22 passes.
        QVERIFY(view->mapTo(window, QPoint(0, 0)).y() >= window->menuBar()->geometry().bottom());
        QVERIFY(window->rect().contains(QRect(view->mapTo(window, QPoint(0, 0)), view->size())));
    }

    // The lock belongs to the application, so unlocking through the sheet of one window must
    // enable the New menu in the other as well. Both windows are opened while locked, so their
    // menus have to react to the change rather than just read the state at creation.
    void newMenuFollowsTheLockInEveryWindow()
    {
        AppHarness harness;
        const auto app = harness.startApp(AppHarness::configWithPassphrase(passphrase));
        QVERIFY(app->lock().isLocked());
        MainWindow *first = openMainWindow(*app);
        MainWindow *second = openMainWindow(*app);
        for (MainWindow *window : {first, second})
            QVERIFY(!window->commands().newMenu()->menuAction()->isEnabled());

        // The sheet may appear only after some events, so it is awaited before its field is used.
        QTRY_VERIFY(mainContentView(first)->lockSheet());
        QLineEdit *field = mainContentView(first)->lockSheet()->passphraseField();
        typeText(field, passphrase);
        QTest::keyClick(field, Qt::Key_Return);
        // Checked without waiting: Return has to unlock, and update the menus, before the key
        // click comes back.
        QVERIFY(!app->lock().isLocked());
        for (MainWindow *window : {first, second})
            QVERIFY(window->commands().newMenu()->menuAction()->isEnabled());
        // A window opened unlocked starts with it enabled.
        QVERIFY(openMainWindow(*app)->commands().newMenu()->menuAction()->isEnabled());
    }

    // Pairs the object name of an action with the scene it must open. The names are looked up with
    // findChild(), so renaming an action's object breaks its row here.
    void commandsOpenWhatTheyName_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("scene");
        QTest::newRow("New Window") << "newWindowAction" << SceneIdentifier::mainWindow();
        QTest::newRow("Statistics") << "statisticsAction" << SceneIdentifier::statisticsWindow();
        QTest::newRow("Settings") << "settingsAction" << SceneIdentifier::settingsWindow();
        QTest::newRow("New Resort") << "newResortAction" << SceneIdentifier::createResortWindow();
        QTest::newRow("New Location") << "newLocationAction" << SceneIdentifier::createLocationWindow();
        QTest::newRow("New Area") << "newAreaAction" << SceneIdentifier::createAreaWindow();
        QTest::newRow("New Point of Interest") << "newPOIAction" << SceneIdentifier::createPOIWindow();
    }
    void commandsOpenWhatTheyName()
    {
        QFETCH(QString, action);
        QFETCH(QString, scene);
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        MainWindow *window = openMainWindow(*app);
        // Counted beforehand because the scene may already be open. For "New Window" the window
        // opened above is already there, so the count goes from 1 to 2, while a scene with no
        // window yet goes from 0 to 1.
        const qsizetype before = app->windows(scene).size();
        auto *command = window->findChild<QAction *>(action);
        QVERIFY(command);
        // trigger() does nothing on a disabled action, so this separates a disabled command from
        // one that opens nothing.
        QVERIFY(command->isEnabled());
        command->trigger();
        QCOMPARE(app->windows(scene).size(), before + 1);
        QVERIFY(app->windows(scene).last()->isVisible());
    }

    void aboutNamesTheVersion()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        MainWindow *window = openMainWindow(*app);
        // The box has to be shown without blocking: an exec() inside the action would hold the
        // test here, before it could look for the box. It must also be a child of the window to be
        // found below.
        window->commands().aboutAction()->trigger();
        auto *about = window->findChild<QMessageBox *>(QStringLiteral("aboutBox"));
        QVERIFY(about);
        QTRY_VERIFY(about->isVisible());
        QVERIFY(about->text().startsWith(QStringLiteral("ZEFA ") + QStringLiteral(ZEFA_VERSION)));
    }

    // Each tab has its own selection: a new one starts empty, titled "ZEFA", while
    // the first keeps what it shows.
    void newTabStartsWithNoSelection()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        MainWindow *window = openMainWindow(*app);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // With nothing selected yet, the arriving resort becomes the first tab's selection, which
        // the title shows. This gives the first tab something to keep while the second starts
        // empty.
        harness.store.setResorts({Fixture::resort(QStringLiteral("r"))});
        ContentView *first = window->currentContentView();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("Resort r"));
        QVERIFY(!window->tabs()->tabBar()->isVisible());

        window->commands().newTabAction()->trigger();
        QCOMPARE(window->tabs()->count(), 2);
        QVERIFY(window->tabs()->tabBar()->isVisible());
        ContentView *second = window->currentContentView();
        QVERIFY(second != first);
        QCOMPARE(window->tabs()->currentIndex(), 1);
        // Lets pending events run, so that a selection made late in the new tab would show up
        // before its emptiness is checked.
        QCoreApplication::processEvents();
        QVERIFY(!second->selectionManager().sidebar());
        QVERIFY(second->selectionManager().isContentEmpty());
        QCOMPARE(second->windowTitle(), QStringLiteral("ZEFA"));
        // The window takes its title from the tab in front, so it changes together with the
        // current tab. The tab texts below show that the first tab still holds its own title.
        QCOMPARE(window->windowTitle(), QStringLiteral("ZEFA"));
        QCOMPARE(first->selectionManager().sidebar()->id, QStringLiteral("r"));
        QCOMPARE(window->tabs()->tabText(0), QStringLiteral("Resort r"));
        QCOMPARE(window->tabs()->tabText(1), QStringLiteral("ZEFA"));
        // The new tab fills the window below the tab bar.
        QVERIFY(second->isVisible());
        QVERIFY(!first->isVisible());
        QVERIFY(second->mapTo(window, QPoint(0, 0)).y() >= window->tabs()->tabBar()->mapTo(window, QPoint(0, 0)).y()
                                                               + window->tabs()->tabBar()->height());

        // Back to the first tab: its title is the window's again.
        window->tabs()->setCurrentIndex(0);
        QCOMPARE(window->windowTitle(), QStringLiteral("Resort r"));
        // Closing a tab leaves one, and the bar hides.
        Q_EMIT window->tabs()->tabCloseRequested(1);
        QCOMPARE(window->tabs()->count(), 1);
        QVERIFY(!window->tabs()->tabBar()->isVisible());
        QCOMPARE(window->currentContentView(), first);
    }

    // The two switches are actions of the window, but what they show and hide belongs to a tab.
    // Their check marks therefore have to be reloaded whenever another tab comes to the front.
    void sidebarAndInspectorSwitchesFollowTheTabInFront()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        MainWindow *window = openMainWindow(*app);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const MainCommands &commands = window->commands();
        ContentView *first = window->currentContentView();
        QVERIFY(commands.showSidebarAction()->isChecked());
        QVERIFY(commands.showInspectorAction()->isChecked());

        commands.showSidebarAction()->trigger();
        QVERIFY(!first->sidebar()->isVisible());
        commands.showInspectorAction()->trigger();
        QVERIFY(!first->inspectorColumn()->isVisible());
        // The content takes the room.
        QTRY_COMPARE(first->contentArea()->mapTo(first->splitView(), QPoint(0, 0)).x(), 0);

        // A new tab starts with both columns shown, although they were just hidden in the first.
        // The switches go back to checked for it without touching the first tab.
        ContentView *second = window->openNewTab();
        QVERIFY(commands.showSidebarAction()->isChecked());
        QVERIFY(commands.showInspectorAction()->isChecked());
        QVERIFY(second->sidebar()->isVisible());

        // Returning must restore the marks without toggling anything. The trigger that follows
        // then turns the sidebar from hidden to shown, which would go wrong if the mark and the
        // column disagreed.
        window->tabs()->setCurrentIndex(0);
        QVERIFY(!commands.showSidebarAction()->isChecked());
        QVERIFY(!commands.showInspectorAction()->isChecked());
        commands.showSidebarAction()->trigger();
        QVERIFY(first->sidebar()->isVisible());
    }

    // Every shortcut of the menus reaches its one action once, with a hidden tab
    // in the window, and Qt finds no second owner of the key.
    void shortcutsHaveOneOwner_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("action");
        QTest::newRow("New Window") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) << "newWindowAction";
        QTest::newRow("New Tab") << QKeySequence(Qt::CTRL | Qt::Key_T) << "newTabAction";
        QTest::newRow("Show Sidebar") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S) << "showSidebarAction";
        QTest::newRow("Show Inspector") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I) << "showInspectorAction";
        QTest::newRow("Quit") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "quitAction";
    }
    void shortcutsHaveOneOwner()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, action);
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        MainWindow *window = openMainWindow(*app);
        window->openNewTab();
        // Qt matches shortcuts against the active window, so keys sent earlier might reach no
        // action at all.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *command = window->findChild<QAction *>(action);
        QVERIFY(command);
        QCOMPARE(command->shortcut(), keys);
        QSignalSpy triggered(command, &QAction::triggered);

        // Installed just before the keys are sent, so only warnings from this key press are
        // judged. When two enabled actions share a key, Qt logs an "Ambiguous" warning and
        // triggers neither in the normal way, so the count and the log check complement each
        // other.
        MessageLog log;
        QTest::keySequence(window, keys);
        QCOMPARE(triggered.size(), 1);
        QVERIFY2(log.messages().filter(QStringLiteral("Ambiguous")).isEmpty(), qPrintable(log.messages().join('\n')));
    }

    // "Save Changes" in the File menu is the tab's own action: it follows the
    // channel, and one Ctrl+S saves each modified editor once, in every window.
    void saveChangesFromTheMenu()
    {
        AppHarness harness;
        const Resort resort = Fixture::resort(QStringLiteral("r"));
        const Location a = Fixture::location(QStringLiteral("a"), resort);
        const Location b = Fixture::location(QStringLiteral("b"), resort);
        const auto app = harness.startApp(InstallationConfig());
        MainWindow *first = openMainWindow(*app);
        MainWindow *second = openMainWindow(*app);
        QVERIFY(QTest::qWaitForWindowExposed(second));
        // The records arrive after the listeners' first (empty) snapshots.
        QTRY_VERIFY(harness.store.listenersActive());
        QTest::qWait(50);
        harness.store.setResorts({resort});
        harness.store.setLocations({a, b});
        // A second tab in front, then back to the first: each tab brings its action.
        ContentView *hidden = first->openNewTab();
        // The menu holds the action of the tab in front, compared here by pointer. Going back to
        // the first tab must swap it for that tab's own action.
        QCOMPARE(first->commands().saveChangesAction(), hidden->saveChangesAction());
        first->tabs()->setCurrentIndex(0);
        ContentView *front = first->currentContentView();
        QAction *save = first->commands().saveChangesAction();
        QCOMPARE(save, front->saveChangesAction());
        const QList<QAction *> fileActions = first->commands().fileMenu()->actions();
        // The tabs' actions have the same text, so one left behind after a switch would make this
        // count 2. It would also be a second owner of Ctrl+S.
        QCOMPARE(std::count_if(fileActions.begin(), fileActions.end(),
                               [](const QAction *action) { return action->text() == QStringLiteral("Save Changes"); }),
                 1);
        QCOMPARE(first->commands().fileMenu()->actions().last(), save);
        QCOMPARE(save->text(), QStringLiteral("Save Changes"));
        QVERIFY(!save->isEnabled());

        // One modified editor in each of two windows, on different locations, so that a single
        // shortcut has to reach beyond the window it is pressed in.
        editLocation(*front, resort, a, QStringLiteral(" one"));
        editLocation(*second->currentContentView(), resort, b, QStringLiteral(" two"));
        QVERIFY(save->isEnabled());
        QVERIFY(second->commands().saveChangesAction()->isEnabled());
        // Flushes what the edits and the setup have caused and then empties the record, so the
        // requests counted below come from the shortcut.
        QCoreApplication::processEvents();
        harness.database->clearRequests();

        // The second window was edited last, so the first has to be made active before its
        // shortcut can work and focusWidget() can point into it.
        first->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(first));
        QSignalSpy triggered(save, &QAction::triggered);
        MessageLog log;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(triggered.size(), 1);
        QTRY_COMPARE(harness.database->requests().filter(QStringLiteral("update")).size(), 2);
        // The wait above ends as soon as two updates are seen. This pause gives a duplicate save
        // time to arrive, and the comparison that follows would then find a third entry.
        QTest::qWait(50);
        QStringList sets = harness.database->requests().filter(QStringLiteral("update"));
        // The order in which the two editors save is not part of the rule, so the list is sorted
        // before it is compared.
        sets.sort();
        QCOMPARE(sets, (QStringList{QStringLiteral("update locations/a"), QStringLiteral("update locations/b")}));
        QVERIFY2(log.messages().filter(QStringLiteral("Ambiguous")).isEmpty(), qPrintable(log.messages().join('\n')));
    }

    // "Save Changes" is one state for the whole application: a window or tab opened
    // after an editor reported starts from that report, and its Ctrl+S saves.
    void laterWindowsStartFromTheLastReport()
    {
        AppHarness harness;
        const Resort resort = Fixture::resort(QStringLiteral("r"));
        const Location a = Fixture::location(QStringLiteral("a"), resort);
        const auto app = harness.startApp(InstallationConfig());
        MainWindow *first = openMainWindow(*app);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QTRY_VERIFY(harness.store.listenersActive());
        QTest::qWait(50);
        harness.store.setResorts({resort});
        harness.store.setLocations({a});
        editLocation(*first->currentContentView(), resort, a, QStringLiteral(" one"));
        // The editor's report is already out at this point. The windows and tabs opened below
        // never hear it as an event, so they can only be right by reading the current state.
        QVERIFY(first->commands().saveChangesAction()->isEnabled());

        MainWindow *second = openMainWindow(*app);
        QVERIFY(QTest::qWaitForWindowActive(second));
        ContentView *tab = first->openNewTab();
        QVERIFY(second->commands().saveChangesAction()->isEnabled());
        QVERIFY(tab->saveChangesAction()->isEnabled());
        QCoreApplication::processEvents();
        harness.database->clearRequests();
        // A window just opened may have no focused widget, in which case the key goes to the
        // window itself. The modified editor is in the first window, so the save has to travel
        // from one window to another.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : second, Qt::Key_S,
                        Qt::ControlModifier);
        QTRY_COMPARE(harness.database->requests().filter(QStringLiteral("update")),
                     QStringList{QStringLiteral("update locations/a")});

        // Once the store has the save back, nothing is left to save: a window opened now
        // starts with "Save Changes" disabled.
        QTRY_VERIFY(!second->commands().saveChangesAction()->isEnabled());
        MainWindow *third = openMainWindow(*app);
        QVERIFY(!third->commands().saveChangesAction()->isEnabled());
    }

    // "Check for Updates…" is disabled in every window while a check runs, and the
    // check the user started shows what it found.
    void checkForUpdatesShowsItsResult_data()
    {
        QTest::addColumn<FeedServer::Response>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");

        // Builds a feed with one item, in which only the version varies. The checksum is 64
        // repeated characters, the length of a SHA-256 in hexadecimal. The explicit return type
        // makes the result a finished QByteArray, even if string concatenation is configured to
        // build lazily from references to temporaries.
        const auto feed = [](const QByteArray &version) -> QByteArray {
            return "<rss version=\"2.0\" xmlns:zefa=\"urn:zefa:updates\"><channel><item><zefa:version>" + version
                   + "</zefa:version><enclosure url=\"https://example.org/ZEFA.tar.xz\" length=\"10\" zefa:sha256=\""
                   + QByteArray(64, 'a') + "\"/></item></channel></rss>";
        };
        // The three rows cover the outcomes of a check: 0.0.1 stands for a feed with nothing
        // newer, 99.0 for one that is ahead of the running version, and a 404 for a check that
        // can't be completed, whose status must reach the user.
        QTest::newRow("up to date") << FeedServer::Response{200, feed("0.0.1"), FeedServer::Mode::Normal, {}}
                                    << "ZEFA is up to date." << "Version " ZEFA_VERSION;
        QTest::newRow("newer") << FeedServer::Response{200, feed("99.0"), FeedServer::Mode::Normal, {}}
                               << "A new version of ZEFA is available." << "ZEFA 99.0 is available";
        QTest::newRow("failure") << FeedServer::Response{404, "gone", FeedServer::Mode::Normal, {}}
                                 << "The check for updates failed." << "HTTP 404";
    }
    void checkForUpdatesShowsItsResult()
    {
        QFETCH(FeedServer::Response, answer);
        QFETCH(QString, text);
        QFETCH(QString, details);

        FeedServer server;
        server.routes.insert("/appcast.xml", answer);
        AppHarness harness;
        // Set before the application starts, so no scheduled check runs beside the one triggered
        // here. Such a check would add a request and spoil the count of 1 at the end.
        harness.userDefaults.setValue(Updater::automaticChecksKey, false);
        InstallationConfig config;
        config.updateFeed = server.url("/appcast.xml");
        const auto app = harness.startApp(config);
        MainWindow *first = openMainWindow(*app);
        MainWindow *second = openMainWindow(*app);
        QAction *check = first->commands().checkForUpdatesAction();
        QVERIFY(check->isEnabled());

        check->trigger();
        // Read before any events are processed, so the reply can't have arrived yet. Triggering
        // must disable the action in both windows at once, which also stops a second check from
        // being started meanwhile.
        QVERIFY(!check->isEnabled());
        QVERIFY(!second->commands().checkForUpdatesAction()->isEnabled());
        QTRY_VERIFY(visibleUpdateAlert());
        QMessageBox *alert = visibleUpdateAlert();
        QCOMPARE(alert->text(), text);
        QVERIFY2(alert->informativeText().contains(details), qPrintable(alert->informativeText()));
        // By the time the alert is visible the check is over, so the action must be available
        // again even though the alert is still open.
        QVERIFY(check->isEnabled());
        QVERIFY(second->commands().checkForUpdatesAction()->isEnabled());
        QCOMPARE(server.requests.size(), 1);
        alert->close();
    }

    // A check on the schedule that fails only logs.
    void scheduledFailureOnlyLogs()
    {
        FeedServer server;
        server.routes.insert("/appcast.xml", {500, "down", FeedServer::Mode::Normal, {}});
        AppHarness harness;
        InstallationConfig config;
        config.updateFeed = server.url("/appcast.xml");
        // Created before the application, so messages from its start are caught too, and it
        // outlives the application because locals are destroyed in reverse order.
        MessageLog log;
        const auto app = harness.startApp(config);
        openMainWindow(*app);
        // Nothing is triggered here: automatic checks were not turned off, so the request comes
        // from the updater itself.
        QTRY_COMPARE(server.requests.size(), 1);
        QTRY_VERIFY(!log.messages().filter(QStringLiteral("The scheduled check for updates failed")).isEmpty());
        // Leaves time for an alert to appear after the log message, since its absence can't be
        // awaited.
        QTest::qWait(50);
        QVERIFY(!visibleUpdateAlert());
        // A failed check still counts as made, so its date has to be recorded.
        QVERIFY(app->updater().lastUpdateCheckDate());
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests, with
// each "_data" slot feeding the test of the same name. The class is declared in a source file, so
// the output of moc has to be included after it.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
