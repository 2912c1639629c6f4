/*
 * Drives the application object as a whole: starts it from an installation configuration, opens
 * windows by scene identifier, feeds it activation changes and reads the outcome from the widgets,
 * the shared store and the request log of an in-memory database. Tests that need an application
 * build their own AppHarness and start the application from it, so no store or database carries
 * over from one to the next. Results that arrive through the event loop are awaited with the QTRY
 * macros. The icon, the start-up error dialog and the local sign-in are checked without a harness.
 */
#include "AppHarness.h"

#include "app/SceneIdentifiers.h"
#include "app/StartupError.h"
#include "navigation/StatisticsView.h"
#include "platform/LocalSignIn.h"
#include "store/WDLogger.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>

#include <memory>

namespace {

// Holds its own copies, because the context given to a message handler only points at the category
// name.
struct LoggedLine
{
    QByteArray category;
    QString message;
};
// Global because a Qt message handler is a plain function pointer and cannot carry state.
QList<LoggedLine> loggedLines;

void recordLine(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    loggedLines.append({QByteArray(context.category), message});
}

// Each round of adding listeners leaves one "enableNetwork" in the request log, so this count
// tells how often listeners were added.
int networkEnables(const InMemoryDatabase &database)
{
    return int(database.requests().count(QStringLiteral("enableNetwork")));
}

} // namespace

// Qt Test runs the private slots in declaration order, which the first test depends on.
class TestZEFAApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Log lines carry the subsystem the installation configures. First of the tests,
    // so that the handler it puts back is the test framework's own.
    void logLinesNameTheSubsystem()
    {
        // Declared before the application here and in the other tests, so that the application is
        // destroyed first.
        AppHarness harness;
        InstallationConfig config;
        config.logSubsystem = QStringLiteral("org.example.zefa");
        const QtMessageHandler before = qInstallMessageHandler(recordLine);
        loggedLines.clear();
        {
            // The inner scope ends the application while the recording handler is still installed,
            // so lines logged during its destruction do not reach the framework's handler.
            const auto app = harness.startApp(config);
            qCInfo(WDLogger::main) << "Loaded resorts";
            // A line without a category of its own has to stay in Qt's "default" category: the
            // subsystem marks the application's categories only.
            qInfo() << "another category";
        }
        qInstallMessageHandler(before);
        // Finds the category by the exact message text, since other lines may be recorded too. A
        // missing line gives a readable marker instead of an empty category, so the failed
        // comparison explains itself.
        const auto categoryOf = [](const QString &message) {
            for (const LoggedLine &line : std::as_const(loggedLines)) {
                if (line.message == message)
                    return line.category;
            }
            return QByteArray("(not logged)");
        };
        // The category is the configured subsystem, a space and the logger's own name "main".
        QCOMPARE(categoryOf(QStringLiteral("Loaded resorts")), QByteArray("org.example.zefa main"));
        QCOMPARE(categoryOf(QStringLiteral("another category")), QByteArray("default"));
    }

    void startUp()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        QCOMPARE(app->locationTemplate().title, QStringLiteral("Unknown Location"));
        QCOMPARE(app->areaTemplate().title, QStringLiteral("Unknown Area"));
        QCOMPARE(app->poiTemplate().title, QStringLiteral("Unknown Point of Interest"));
        QCOMPARE(app->iconCategoryTemplate().icon, QStringLiteral("Icon/Icons"));
        QVERIFY(app->iconCategoryTemplate().title.isEmpty());
        QVERIFY(!QUuid::fromString(app->iconCategoryTemplate().id).isNull());
        // A second application gets a different template id, so the id is made per application and
        // is not a constant.
        QVERIFY(app->locationTemplate().id != AppHarness().startApp(InstallationConfig())->locationTemplate().id);
        // The store is not touched by the start-up itself.
        QCOMPARE(harness.database->requests(), QStringList());
    }

    // The application icon that windows and the installed desktop entry show.
    void applicationIcon()
    {
        const QIcon icon = ZEFAApp::applicationIcon();
        QVERIFY(!icon.isNull());
        // QIcon may return a smaller pixmap than asked for, so the size is checked before single
        // pixels are read.
        const QImage image = icon.pixmap(64, 64).toImage();
        QCOMPARE(image.size(), QSize(64, 64));
        QCOMPARE(image.pixelColor(32, 4).alpha(), 255); // the tile, not an empty picture
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);    // with rounded corners
        QCOMPARE(ZEFAApp::desktopFileName(), QStringLiteral("org.zefa.ZEFA"));
    }

    // A configuration error reaches a user without a terminal in a dialog.
    void startupErrorDialog()
    {
        const QString message = StartupError::configurationMessage(
            QStringLiteral("/etc/xdg/zefa/zefa.json: unknown key \"unlockPassphase\" in the configuration"));
        // The message starts in lower case, and the dialog below shows the same text with a
        // capital first letter.
        QCOMPARE(message, QStringLiteral("the installation configuration is not usable: /etc/xdg/zefa/zefa.json: "
                                         "unknown key \"unlockPassphase\" in the configuration"));
        // The caller owns the dialog. It is inspected without being shown, so nothing blocks
        // waiting for a click.
        std::unique_ptr<QMessageBox> dialog(StartupError::makeDialog(message));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ZEFA"));
        QCOMPARE(dialog->icon(), QMessageBox::Critical);
        // The text quotes a path and keys from a file; plain text keeps Qt from reading markup
        // into them.
        QCOMPARE(dialog->textFormat(), Qt::PlainText);
        QCOMPARE(dialog->text(), QStringLiteral("The installation configuration is not usable: /etc/xdg/zefa/zefa.json: "
                                                "unknown key \"unlockPassphase\" in the configuration"));
        QCOMPARE(dialog->buttons().size(), 1);
        // Offscreen there is nobody to see it: the message goes to standard error only.
        QVERIFY(!StartupError::hasDisplay());
    }

    // "single" marks the scenes that exist at most once: opening them again returns the window
    // already open.
    void scenes_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("single");

        QTest::newRow("main") << "mainWindow" << "ZEFA" << false;
        QTest::newRow("resort") << "createResortWindow" << "New Resort" << false;
        QTest::newRow("location") << "createLocationWindow" << "New Location" << false;
        QTest::newRow("area") << "createAreaWindow" << "New Area" << false;
        QTest::newRow("poi") << "createPOIWindow" << "New Point of Interest" << false;
        QTest::newRow("icon category") << "createIconCategoryWindow" << "New Icon Category" << false;
        QTest::newRow("statistics") << "statisticsWindow" << "Statistics" << true;
        QTest::newRow("settings") << "settingsWindow" << "Settings" << true;
    }

    void scenes()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, title);
        QFETCH(bool, single);

        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        QVERIFY(ZEFAApp::sceneIdentifiers().contains(identifier));
        QWidget *first = app->openWindow(identifier);
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), title);
        QWidget *second = app->openWindow(identifier);
        // For "settingsWindow" both calls give the same widget and the list holds one; for
        // "mainWindow" they give two widgets and the list holds two.
        QCOMPARE(second == first, single);
        QCOMPARE(app->windows(identifier).size(), single ? 1 : 2);
        if (identifier.startsWith(QStringLiteral("create"))) {
            QCOMPARE(first->minimumSize(), QSize(400, 400));
            QCOMPARE(first->width(), 500);
        }

        // A closed window is gone; a single one opens anew.
        first->close();
        // Waits because the window may leave the list only when the event loop runs. The count
        // drops from 1 to 0 for a single scene and from 2 to 1 for the others.
        QTRY_COMPARE(app->windows(identifier).size(), single ? 0 : 1);
        QVERIFY(app->openWindow(identifier));
    }

    void localSignInSucceedsLater()
    {
        LocalSignIn signIn;
        int answers = 0;
        // Starts with a value, so the later check for no error passes only if the callback really
        // stored an empty one.
        std::optional<QString> error = QStringLiteral("unset");
        signIn.signInAnonymously([&](std::optional<QString> e) {
            ++answers;
            error = e;
        });
        // Never inside the call, like a remote service.
        QCOMPARE(answers, 0);
        QVERIFY(!signIn.isSignedIn());
        QTRY_COMPARE(answers, 1);
        QVERIFY(!error);
        QVERIFY(signIn.isSignedIn());
    }

    void unknownSceneOpensNothing()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        QVERIFY(!app->openWindow(QStringLiteral("inspectorWindow")));
        // The same eight scenes as the rows of scenes_data(); a new scene needs a row there and a
        // new count here.
        QCOMPARE(ZEFAApp::sceneIdentifiers().size(), 8);
    }

    void statisticsShowTheSharedStore()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        harness.store.setResorts({Fixture::resort("r")});
        QWidget *window = app->openWindow(SceneIdentifier::statisticsWindow());
        auto *view = window->findChild<StatisticsView *>();
        QVERIFY(view);
        QCOMPARE(view->shownSections().first().total, 1);
        // The view is compared without running the event loop, so it has to follow the store at
        // once.
        harness.store.setResorts({});
        QCOMPARE(view->shownSections().first().total, 0);
    }

    // The expected count of network enables goes from 0 to 1 with the first main window, stays at
    // 1 for the second, and reaches 2 and 3 with the two activations.
    void listenersFollowActivation()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        QCOMPARE(networkEnables(*harness.database), 0);

        // The first main window shown adds the listeners once, activation or not.
        app->openWindow(SceneIdentifier::mainWindow());
        const int afterShow = 1;
        QTRY_COMPARE(networkEnables(*harness.database), afterShow);
        app->openWindow(SceneIdentifier::mainWindow());
        // Lets a queued request arrive; without this the unchanged count would prove little.
        QCoreApplication::processEvents();
        QCOMPARE(networkEnables(*harness.database), afterShow);

        // Every activation adds them again; no other state does anything.
        app->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(networkEnables(*harness.database), afterShow + 1);
        for (auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended})
            app->applicationStateChanged(state);
        app->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(networkEnables(*harness.database), afterShow + 2);
        QTRY_VERIFY(harness.store.listenersActive());
        // Three rounds of adding still leave five live listeners, so a new round does not pile up
        // on the old one.
        QTRY_COMPARE(harness.database->liveListenerCount(), 5);
    }

    // The reverse order of listenersFollowActivation(): the activation comes first and the window
    // second.
    void activeAtLaunchAddsTheListenersOnce()
    {
        AppHarness harness;
        const auto app = harness.startApp(InstallationConfig());
        // The hook's first run finds the application active; the window adds nothing more.
        app->applicationStateChanged(Qt::ApplicationActive);
        app->openWindow(SceneIdentifier::mainWindow());
        QTRY_COMPARE(networkEnables(*harness.database), 1);
        // The count has already reached 1, so only a further wait can reveal a late second
        // request.
        QTest::qWait(50);
        QCOMPARE(networkEnables(*harness.database), 1);
    }
};

QTEST_MAIN(TestZEFAApp)
#include "tst_zefaapp.moc"
