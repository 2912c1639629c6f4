// Main windows on a Firestore project that cannot be reached: the status line says so
// in every window, the first load shows it instead of a blank window, and a save that
// cannot get through says what happened. The project lives on the Firestore emulator,
// behind a relay that the test closes and opens again.
#include "AppHarness.h"

#include "support/emulator/EmulatorSupport.h"

#include "app/MainWindow.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/ResortInspector.h"
#include "inspectors/controls/TitleTextFieldGroup.h"
#include "model/RecordDocuments.h"
#include "navigation/core/SelectionManager.h"
#include "platform/firestore/FirestoreDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

using namespace EmulatorSupport;
using namespace std::chrono_literals;

namespace {

// The windows' store on a project of the emulator, reached through a relay.
struct RemoteProject
{
    AppHarness harness; // everything else a window needs
    FirestoreSettings settings = freshSettings();
    TcpRelay relay{firestoreHost()};
    quint16 port = 0;
    std::unique_ptr<FirestoreManager> store;

    // Writes a resort into the project, past the relay.
    bool putResort(const Resort &resort)
    {
        FirestoreDatabase writer(settings, nullptr);
        return !setAndWait(writer, RecordDocuments::resortsCollection(), resort.id,
                           RecordDocuments::writeResortDocument(resort));
    }

    // Starts the store with the relay open or closed; the load chain and the listeners
    // start at once, as they do at launch.
    bool start(bool reachable, std::chrono::milliseconds retryWindow = 60s)
    {
        if (!relay.open())
            return false;
        port = relay.port();
        if (!reachable)
            relay.close();
        FirestoreSettings viaRelay = settings;
        viaRelay.emulatorHost = relay.host();
        viaRelay.callRetryWindow = retryWindow;
        store = std::make_unique<FirestoreManager>(new FirestoreDatabase(viaRelay, nullptr));
        store->addListeners(true);
        return true;
    }

    bool reconnect() { return relay.open(port); }

    ContentView::Services services()
    {
        ContentView::Services services = harness.services();
        services.store = store.get();
        return services;
    }
};

QLabel *connectionLabel(MainWindow &window)
{
    return window.currentContentView()->connectionLabel();
}

bool showsConnectionLine(MainWindow &window)
{
    QLabel *label = connectionLabel(window);
    return label && label->isVisible();
}

ResortInspector *resortEditor(MainWindow &window)
{
    return qobject_cast<ResortInspector *>(window.currentContentView()->inspector()->editor());
}

} // namespace

class TestOffline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZEFA_REQUIRE_EMULATOR(firestoreHost(), missingFirestoreMessage()); }

    void everyWindowSaysWhileTheDatabaseCannotBeReached()
    {
        RemoteProject project;
        QVERIFY(project.putResort(Fixture::resort(QStringLiteral("harbor"))));
        QVERIFY(project.start(false));
        MainWindow first(project.services(), nullptr);
        MainWindow second(project.services(), nullptr);
        for (MainWindow *window : {&first, &second}) {
            QVERIFY(Fixture::showWindow(*window));
        }

        // The first load shows the status line, in every window, instead of a blank window.
        for (MainWindow *window : {&first, &second}) {
            QTRY_VERIFY_WITH_TIMEOUT(showsConnectionLine(*window), 10000);
            QLabel *label = connectionLabel(*window);
            QCOMPARE(label->text(), QStringLiteral(u"Can't reach the database. Retrying\u2026"));
            QVERIFY2(!label->toolTip().isEmpty(), "the network's own words");
            QVERIFY(window->rect().contains(label->mapTo(window, label->rect().bottomRight())));
            QCOMPARE(window->windowTitle(), QStringLiteral("ZEFA"));
        }

        // Back: the line goes, and the windows open on the resort.
        QVERIFY(project.reconnect());
        for (MainWindow *window : {&first, &second}) {
            QTRY_VERIFY_WITH_TIMEOUT(!showsConnectionLine(*window), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Resort harbor"), 15000);
            QVERIFY(!window->currentContentView()->statusBar()->isVisible());
        }

        // Gone again: now the line tells when the database last answered.
        project.relay.close();
        for (MainWindow *window : {&first, &second}) {
            QTRY_VERIFY_WITH_TIMEOUT(showsConnectionLine(*window), 15000);
            QVERIFY2(connectionLabel(*window)->text().startsWith(
                         QStringLiteral(u"Can't reach the database. Retrying\u2026 Last contact: ")),
                     qPrintable(connectionLabel(*window)->text()));
        }
        QVERIFY(project.reconnect());
        for (MainWindow *window : {&first, &second})
            QTRY_VERIFY_WITH_TIMEOUT(!showsConnectionLine(*window), 15000);
    }

    // A save that cannot reach the database within its window says so in words, with
    // the service's own message as details, and the edit stays.
    void saveThatCannotGetThroughSaysWhatHappened()
    {
        RemoteProject project;
        QVERIFY(project.putResort(Fixture::resort(QStringLiteral("harbor"))));
        QVERIFY(project.start(true, 3s));
        MainWindow window(project.services(), nullptr);
        QVERIFY(Fixture::showWindow(window));
        QTRY_VERIFY_WITH_TIMEOUT(resortEditor(window), 15000);

        project.relay.close();
        QLineEdit *title = resortEditor(window)->titleView()->titleFields()->titleField();
        title->setFocus();
        QTest::keyClick(title, Qt::Key_End);
        QTest::keyClicks(title, QStringLiteral(" 2"));
        QTest::mouseClick(resortEditor(window)->actions()->saveButton(), Qt::LeftButton);
        QMessageBox *alert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alert = window.findChild<QMessageBox *>(QStringLiteral("writeFailureAlert"))), 15000);
        QCOMPARE(alert->text(), QStringLiteral(u"The resort \u201CResort harbor 2\u201D (harbor) could not be saved."));
        QCOMPARE(alert->informativeText(), QStringLiteral("The database could not be reached within 3 seconds. Your "
                                                          "changes were not saved; they are kept in the editor."));
        QVERIFY2(!alert->detailedText().isEmpty(), "the service's own message");
        QVERIFY(showsConnectionLine(window));
        QVERIFY(resortEditor(window)->resortSession().isModified());
        QCOMPARE(title->text(), QStringLiteral("Resort harbor 2"));
    }

    // An empty project shows the categories and their empty states.
    void emptyProjectShowsTheEmptyStates()
    {
        RemoteProject project;
        QVERIFY(project.start(true));
        MainWindow window(project.services(), nullptr);
        QVERIFY(Fixture::showWindow(window));
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("Categories"), 15000);
        QVERIFY(!showsConnectionLine(window));
    }
};

QTEST_MAIN(TestOffline)
#include "tst_offline.moc"
