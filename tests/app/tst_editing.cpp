/*
 * Drives record editing through real widgets with simulated keys and clicks, and checks the
 * outcome in the widgets and in the database behind them. A test either fills the harness's
 * in-memory store and reads the requests its database recorded, or seeds an SQLite file and opens
 * the application on it through startAppOn. From there the path is alike: a selection gives the
 * inspector an editor, typing marks its session as modified, and a save or create writes to the
 * database. Results arrive through the event loop, so many checks wait with the QTRY macros, and
 * an editor is looked up again after the selection moves.
 */
#include "AppHarness.h"

#include "support/EventLoop.h"
#include "support/RawDocumentText.h"

#include "app/MainWindow.h"
#include "app/SceneIdentifiers.h"
#include "icons/IconCategoryGrid.h"
#include "icons/IconCategoryGridModel.h"
#include "icons/IconTileListView.h"
#include "icons/SearchField.h"
#include "inspectors/AreaInspector.h"
#include "inspectors/CreationWindow.h"
#include "inspectors/IconCategoryInspector.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorForm.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/LocationInspector.h"
#include "inspectors/controls/TitleTextFieldGroup.h"
#include "inspectors/sessions/IconCategorySession.h"
#include "model/Area.h"
#include "model/Location.h"
#include "model/RecordDocuments.h"
#include "navigation/ContentListView.h"
#include "navigation/core/SelectionManager.h"
#include "platform/DocumentJson.h"
#include "platform/SqliteDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>

namespace {

// Collects warnings while alive.
class WarningLog
{
public:
    // The lines and the previous handler are static because Qt takes a plain function as handler.
    // So only one log may live at a time: a second would store this same handler as its previous
    // one, and the handler would then call itself without end.
    WarningLog() { s_lines.clear(); s_previous = qInstallMessageHandler(handler); }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Qt numbers the types debug, warning, critical, fatal, info, so this comparison leaves
        // out debug messages only.
        if (type >= QtWarningMsg)
            s_lines.append(message);
        // Passing the message on keeps it in the test's normal output while it is being collected.
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Null when the inspector has no editor or one of another type, which lets callers wait for the
// editor with QTRY_VERIFY, or wait for it to go. Don't keep the result across a change of
// selection.
LocationInspector *locationEditor(ContentView &window)
{
    return qobject_cast<LocationInspector *>(window.inspector()->editor());
}

// Selects through the window's own selection manager instead of by clicks, so no column has to be
// laid out. It returns once the editor is there, which typeTitle relies on.
void selectLocation(ContentView &window, const Resort &resort, const Location &location)
{
    window.selectionManager().select(SidebarItem::forResort(resort), QList<ItemRepresentable>{toItem(location)});
    QTRY_VERIFY(locationEditor(window));
}

// Needs a location editor in the window, as it doesn't check for one. The text is appended to the
// title: " Renamed" typed on "Location park" gives "Location park Renamed".
void typeTitle(ContentView &window, const QString &text)
{
    QLineEdit *title = locationEditor(window)->titleView()->titleFields()->titleField();
    title->setFocus();
    // The caret starts before the title; the user appends at its end.
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, text);
}

// An application whose windows use `store`, started, with the store's listeners.
std::unique_ptr<ZEFAApp> startAppOn(AppHarness &harness, FirestoreManager &store)
{
    // Starts from the harness's platform and replaces only the store, so everything else the
    // application uses still comes from the harness.
    ZEFAApp::Platform platform = harness.platform();
    // The store is captured by reference and must outlive the application. Callers declare the
    // store first, so the application is destroyed before it.
    platform.store = [&store] { return &store; };
    auto app = std::make_unique<ZEFAApp>(InstallationConfig(), platform);
    bool started = false;
    app->start([&] { started = true; });
    // On failure QTRY_VERIFY executes a plain return, which doesn't compile in a function that
    // returns a value. The lambda gives it a void function to return from.
    [&] { QTRY_VERIFY(started); }();
    // Runs only once the start has been reported. The documents arrive later, so callers still
    // wait for a record they need with findLocation or findArea.
    store.addListeners(false);
    return app;
}

// Clicks the row of the window's content columns that shows this title.
void clickRow(ContentView &window, const QString &title)
{
    // The first match in a visible list wins, so a title must be unique among the visible columns
    // for the click to reach the intended row. Hidden lists are skipped, since a user couldn't
    // click there.
    for (ContentListView *list : window.findChildren<ContentListView *>()) {
        if (!list->isVisible())
            continue;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 0).data().toString() != title)
                continue;
            // visualRect is in viewport coordinates, so the click has to go to the viewport; sent
            // to the list itself it could be off by the frame.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no row shows ") + title));
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The user's path on a real database file: select a location, type a title,
    // press Ctrl+S; another client reading the file sees the new document.
    void saveToDatabaseFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("content.sqlite"));
        const Resort resort = Fixture::resort(QStringLiteral("harbor"));
        const Location location = Fixture::location(QStringLiteral("park"), resort);
        {
            // The block ends the seeding connection before the application opens the same file, so
            // the store reads what is in the file and shares nothing with the seeding object.
            SqliteDatabase seed(path);
            int written = 0;
            seed.setDocument(RecordDocuments::resortsCollection(), resort.id, RecordDocuments::writeResortDocument(resort),
                             [&](std::optional<DatabaseError>) { ++written; });
            seed.setDocument(RecordDocuments::locationsCollection(), location.id,
                             RecordDocuments::writeLocationDocument(location),
                             [&](std::optional<DatabaseError>) { ++written; });
            // Both writes report through callbacks, so the seeding object must stay alive until
            // the two have come in.
            QTRY_COMPARE(written, 2);
        }

        // Declared before the harness and the application, so it is destroyed after them and hears
        // messages from their shutdown too.
        WarningLog log;
        AppHarness harness;
        FirestoreManager store(new SqliteDatabase(path));
        const std::unique_ptr<ZEFAApp> app = startAppOn(harness, store);
        auto *mainWindow = qobject_cast<MainWindow *>(app->openWindow(SceneIdentifier::mainWindow()));
        QVERIFY(mainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
        ContentView &window = *mainWindow->currentContentView();
        // The editor needs a record that the store already knows; the listeners deliver it some
        // time after the start.
        QTRY_VERIFY(store.findLocation(location.id));
        selectLocation(window, resort, location);
        // Attached only now because the session belongs to the editor that the selection has just
        // brought up.
        QSignalSpy saved(&locationEditor(window)->session(), &EditorSession::writeSucceeded);
        QSignalSpy triggered(window.saveChangesAction(), &QAction::triggered);

        typeTitle(window, QStringLiteral(" Renamed"));
        QVERIFY(window.saveChangesAction()->isEnabled());
        // The key goes to the widget that has the focus, not to the action, so the shortcut has to
        // find its way as it does for a user typing in the title.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        // The two spies tell apart a shortcut that fired the action twice from one action that led
        // to two writes; each has to count exactly one.
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(triggered.count(), 1);

        // A second connection sees only what has been committed to the file, not what the first
        // one merely holds in memory.
        SqliteDatabase second(path);
        // Stays empty until the callback has met the location's document, which is what the wait
        // below looks for.
        std::optional<QString> title;
        second.getDocuments(RecordDocuments::locationsCollection(),
                            [&](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError>) {
                                for (const Document &document : snapshot->documents) {
                                    if (document.id == location.id)
                                        title = *document.fields.find(QStringLiteral("title"))->toString();
                                }
                            });
        QTRY_VERIFY(title);
        QCOMPARE(*title, QStringLiteral("Location park Renamed"));
        // Gives a late second save time to show up; without the pause the count below could be
        // checked too early to catch it.
        QTest::qWait(50);
        QCOMPARE(saved.count(), 1);
        QVERIFY(!locationEditor(window)->session().isModified());
        QVERIFY(!window.saveChangesAction()->isEnabled());
        // When two enabled actions share a key sequence, Qt logs this text and triggers neither of
        // them. Finding no such line shows that Ctrl+S belongs to one action in this window.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(QStringLiteral("Ambiguous shortcut")), qPrintable(line));
    }

    // Two main windows on one database file, and another program writing the file:
    // each editor follows the store and keeps its own unsaved edit; a save merges
    // what the other window saved, or asks when both changed the same field; the
    // delete offer follows what refers to a location, and a delete confirmed while a
    // reference arrives is refused with the referrer named.
    void twoWindowsShareTheContent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("content.sqlite"));
        const Resort resort = Fixture::resort(QStringLiteral("harbor"));
        const Location park = Fixture::location(QStringLiteral("park"), resort);
        const Location inn = Fixture::location(QStringLiteral("inn"), resort);
        const Area pier = Fixture::titled(Fixture::area(QStringLiteral("pier"), park), QStringLiteral("Pier"));
        {
            SqliteDatabase seed(path);
            // A result that counts as true is an error, hence the negation. There is no callback
            // to wait for, unlike with setDocument.
            QVERIFY(!seed.writeDocuments(RecordDocuments::resortsCollection(),
                                         {Fixture::document(resort)}));
            QVERIFY(!seed.writeDocuments(RecordDocuments::locationsCollection(),
                                         {Fixture::document(park),
                                          Fixture::document(inn)}));
            QVERIFY(!seed.writeDocuments(RecordDocuments::areasCollection(),
                                         {Fixture::document(pier)}));
        }
        // Builds a raw insert so that the change enters the file without passing through the
        // store, as another program would make it. The fields are pairs of a name and a typed
        // value: an area titled "Lobby" that refers to the inn. The id is pasted between quotes,
        // so it must not contain one.
        auto areaSQL = [](const char *id) -> QByteArray {
            return QByteArray("INSERT INTO documents (collection, id, fields) VALUES ('areas', '") + id
                + "', '[[\"title\",{\"string\":\"Lobby\"}],[\"location\",{\"string\":\"inn\"}]]')";
        };
        // Reads the title from the file instead of from a store, so it shows what was really
        // written. It dereferences each step, so use it only for a location that exists and has a
        // text title.
        auto storedTitle = [&path](const QString &id) -> QString {
            return *DocumentJson::decode(rawFields(path, RecordDocuments::locationsCollection(), id))
                        ->find(QStringLiteral("title"))
                        ->toString();
        };

        AppHarness harness;
        auto *database = new SqliteDatabase(path);
        // Keeps polling short, so that writes made straight to the file are noticed well within
        // the time a QTRY check waits.
        database->setPollInterval(20);
        FirestoreManager store(database);
        const std::unique_ptr<ZEFAApp> app = startAppOn(harness, store);
        // The pier comes from another collection than the locations. The check below that the park
        // can't be deleted needs it to be loaded.
        QTRY_VERIFY(store.findArea(pier.id));
        QList<ContentView *> windows;
        for (int i = 0; i < 2; ++i) {
            auto *main = qobject_cast<MainWindow *>(app->openWindow(SceneIdentifier::mainWindow()));
            QVERIFY(QTest::qWaitForWindowExposed(main));
            windows.append(main->currentContentView());
            // Only the resort is selected here; the location is then picked by clicking its row,
            // so the content column takes part in the test.
            windows.last()->selectionManager().select(SidebarItem::forResort(resort));
            QTRY_VERIFY(windows.last()->findChild<ContentListView *>());
            clickRow(*windows.last(), park.title);
            QTRY_VERIFY(locationEditor(*windows.last()));
        }
        ContentView &a = *windows[0];
        ContentView &b = *windows[1];
        // These two pointers serve as long as both windows stay on the park. Once the rows of the
        // inn are clicked, the editors are looked up afresh.
        LocationInspector *editorA = locationEditor(a);
        LocationInspector *editorB = locationEditor(b);
        QVERIFY(!editorA->actions()->deleteButton()->isVisible()); // the pier is in the park

        // A keeps typing while B saves another field: A keeps its edit, is told, and
        // its save keeps B's change.
        typeTitle(a, QStringLiteral(" West"));
        // Picks a radio button by its position in the picker, so a new order of the types would
        // change what index 1 means.
        auto typeButton = [](LocationInspector *editor, int index) {
            return editor->findChild<QWidget *>(QStringLiteral("typePicker"))->findChildren<QRadioButton *>().at(index);
        };
        QTest::mouseClick(typeButton(editorB, 1), Qt::LeftButton); // District
        QTest::mouseClick(editorB->actions()->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(editorA->elsewhereLine()->isVisible());
        QCOMPARE(editorA->elsewhereLine()->text(), QStringLiteral("This record was changed elsewhere."));
        // The tooltip names the field that the other window changed, while the line itself only
        // says that something did.
        QVERIFY(editorA->elsewhereLine()->toolTip().contains(QStringLiteral("Type")));
        QCOMPARE(editorA->titleView()->titleFields()->titleField()->text(), park.title + QStringLiteral(" West"));
        QTest::mouseClick(editorA->actions()->saveButton(), Qt::LeftButton);
        // A changed the title and B the type, so the save has nothing to ask: it writes A's title
        // and leaves B's type, which A's own picker must show afterwards.
        QTRY_VERIFY(!editorA->session().isModified());
        QVERIFY(!editorA->elsewhereLine()->isVisible());
        QCOMPARE(storedTitle(park.id), park.title + QStringLiteral(" West"));
        QTRY_VERIFY(typeButton(editorA, 1)->isChecked());
        // B had no edit: it shows the stored record at once.
        QTRY_COMPARE(editorB->titleView()->titleFields()->titleField()->text(), park.title + QStringLiteral(" West"));

        // Both change the title: A is asked, with both values, and keeps its own.
        typeTitle(a, QStringLiteral(" North"));
        // Both start from "Location park West", so A now holds "Location park West North" and B
        // "Location park West East". The same field has two new values.
        typeTitle(b, QStringLiteral(" East"));
        QTest::mouseClick(editorB->actions()->saveButton(), Qt::LeftButton);
        // Waits until A has learned of B's save, so that pressing Save in A starts with the
        // conflict already known.
        QTRY_VERIFY(editorA->elsewhereLine()->isVisible());
        QTest::mouseClick(editorA->actions()->saveButton(), Qt::LeftButton);
        QMessageBox *dialog = nullptr;
        // The assignment sits inside the condition, so the search is repeated until the dialog
        // exists and is visible; the pointer is then ready for the checks below.
        QTRY_VERIFY((dialog = editorA->findChild<QMessageBox *>(QStringLiteral("conflictDialog"))) && dialog->isVisible());
        QVERIFY(dialog->text().contains(QStringLiteral("\u201C%1 West North\u201D (park)").arg(park.title)));
        QVERIFY2(dialog->informativeText().contains(QStringLiteral("Title")) && dialog->informativeText().contains(QStringLiteral(" East\u201D")),
                 qPrintable(dialog->informativeText()));
        // While the question is open nothing of A's may have been written: the file still holds
        // B's title.
        QCOMPARE(storedTitle(park.id), park.title + QStringLiteral(" West East"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("keepMineButton")), Qt::LeftButton);
        // Keeping A's value replaces B's title. B has no unsaved edit left after its own save, so
        // it takes over the new title below.
        QTRY_COMPARE(storedTitle(park.id), park.title + QStringLiteral(" West North"));
        QTRY_VERIFY(!editorA->session().isModified());
        QTRY_COMPARE(editorB->titleView()->titleFields()->titleField()->text(), park.title + QStringLiteral(" West North"));

        // The inn: deletable until another program adds an area to it, and again once
        // that area is gone.
        clickRow(a, inn.title);
        clickRow(b, inn.title);
        // Waits for the id instead of for any editor, because the editor of the park could still
        // be in place and would satisfy a mere check for null.
        QTRY_COMPARE(locationEditor(a)->locationSession().given().id, inn.id);
        QTRY_COMPARE(locationEditor(b)->locationSession().given().id, inn.id);
        QTRY_VERIFY(locationEditor(a)->actions()->deleteButton()->isVisible());
        // Written behind the store's back: the delete buttons in both windows may change only
        // through what polling the file brings in.
        QCOMPARE(runSql(path, areaSQL("lobby")), SQLITE_OK);
        QTRY_VERIFY(!locationEditor(a)->actions()->deleteButton()->isVisible());
        QTRY_VERIFY(!locationEditor(b)->actions()->deleteButton()->isVisible());
        QCOMPARE(runSql(path, "DELETE FROM documents WHERE id = 'lobby'"), SQLITE_OK);
        QTRY_VERIFY(locationEditor(a)->actions()->deleteButton()->isVisible());

        // A reference that arrives while the delete is confirmed: refused, and said.
        QTest::mouseClick(locationEditor(a)->actions()->deleteButton(), Qt::LeftButton);
        QMessageBox *confirmation = nullptr;
        QTRY_VERIFY((confirmation = locationEditor(a)->actions()->deleteConfirmation()));
        // The area is added after the confirmation has opened and before it is answered, with no
        // wait for the store to notice it. The refusal therefore must not depend on the button
        // having been hidden in time.
        QCOMPARE(runSql(path, areaSQL("lobby2")), SQLITE_OK);
        QTest::mouseClick(confirmation->findChild<QPushButton *>(QStringLiteral("confirmDeleteButton")), Qt::LeftButton);
        QMessageBox *alert = nullptr;
        QTRY_VERIFY((alert = a.window()->findChild<QMessageBox *>(QStringLiteral("writeFailureAlert"))));
        QVERIFY(alert->text().contains(QStringLiteral("(inn) could not be deleted")));
        // The opening words may be followed by whatever title the store has for the area, so only
        // they and the id are checked, not the text between.
        QVERIFY2(alert->informativeText().contains(QStringLiteral("the area \u201C")) // named as the store knows it
                     && alert->informativeText().contains(QStringLiteral("lobby2")),
                 qPrintable(alert->informativeText()));
        // A refusal must leave the record alone, so the file still has to hold the inn's fields.
        QVERIFY(!rawFields(path, RecordDocuments::locationsCollection(), inn.id).isEmpty());
        alert->close();

        // Deleted elsewhere: B's unsaved edit stays, Save held back, until discarded.
        b.selectionManager().select(SidebarItem::forResort(resort));
        clickRow(b, inn.title);
        QTRY_VERIFY(locationEditor(b));
        typeTitle(b, QStringLiteral(" Annex"));
        // The area goes first, so that the inn is removed when nothing refers to it any more. Both
        // statements run in one call, as the other program's single step.
        QCOMPARE(runSql(path, "DELETE FROM documents WHERE collection = 'areas' AND id = 'lobby2';"
                              "DELETE FROM documents WHERE collection = 'locations' AND id = 'inn'"),
                 SQLITE_OK);
        QTRY_COMPARE(locationEditor(b)->elsewhereLine()->text(), QStringLiteral("This record was deleted elsewhere."));
        QVERIFY(!locationEditor(b)->actions()->saveButton()->isEnabled());
        // The typed text outlives the record: the field still reads the inn's title followed by "
        // Annex".
        QCOMPARE(locationEditor(b)->titleView()->titleFields()->titleField()->text(), inn.title + QStringLiteral(" Annex"));
        QTest::mouseClick(locationEditor(b)->actions()->discardButton(), Qt::LeftButton);
        // With the record gone there is no stored version to return to, so discarding takes the
        // inspector away from the editor altogether.
        QTRY_COMPARE(b.inspector()->branch(), Inspector::Branch::notImplemented);
    }

    // One "Save Changes" reaches the editors of every main window: each one whose
    // save condition holds saves; an unmodified one and a deselected one do not.
    void oneCommandManyWindows()
    {
        AppHarness harness;
        const Resort resort = Fixture::resort(QStringLiteral("r"));
        const QList<Location> locations{
            Fixture::location(QStringLiteral("a"), resort), Fixture::location(QStringLiteral("b"), resort),
            Fixture::location(QStringLiteral("c"), resort), Fixture::location(QStringLiteral("d"), resort)};
        harness.store.setResorts({resort});
        harness.store.setLocations(locations);
        // Four separate content views share one set of services and one store, without a started
        // application, so any link between them runs through what they share.
        std::vector<std::unique_ptr<ContentView>> windows;
        for (int i = 0; i < 4; ++i) {
            windows.push_back(std::make_unique<ContentView>(harness.services()));
            windows.back()->show();
            QVERIFY(QTest::qWaitForWindowExposed(windows.back().get()));
            selectLocation(*windows.back(), resort, locations[i]);
        }
        typeTitle(*windows[0], QStringLiteral("1"));
        typeTitle(*windows[1], QStringLiteral("2"));
        typeTitle(*windows[3], QStringLiteral("4"));
        // Window 3 stays unmodified; window 4 moves on to the resort: its editor goes.
        windows[3]->selectionManager().select(SidebarItem::forResort(resort));
        QTRY_VERIFY(!locationEditor(*windows[3]));
        // Lets work left over from the selection and the typing finish before the requests are
        // cleared, so that the list below holds only what the command caused.
        Fixture::settle();
        harness.database->clearRequests();

        windows[0]->activateWindow();
        // trigger() does nothing on a disabled action, and the last editor to report decides the
        // state. Enabling it by hand keeps the test independent of which window reported last.
        windows[0]->saveChangesAction()->setEnabled(true);
        windows[0]->saveChangesAction()->trigger();
        Fixture::settle();
        QStringList sets = harness.database->requests().filter(QStringLiteral("update"));
        // The order in which the windows save is not part of what is tested. Of the four
        // locations, "c" was never changed and the editor of "d" is gone, so "a" and "b" remain.
        sets.sort();
        QCOMPARE(sets, (QStringList{QStringLiteral("update locations/a"), QStringLiteral("update locations/b")}));
    }

    // The menu's state follows the last report of an editor.
    void saveActionState()
    {
        AppHarness harness;
        const Resort resort = Fixture::resort(QStringLiteral("r"));
        const Location location = Fixture::location(QStringLiteral("a"), resort);
        harness.store.setResorts({resort});
        harness.store.setLocations({location});
        ContentView window(harness.services());
        QVERIFY(Fixture::showWindow(window));
        QAction *save = window.saveChangesAction();
        QCOMPARE(save->objectName(), QStringLiteral("saveChangesAction"));
        QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
        // A shortcut works only for an action that has been added to a widget, so the window has
        // to list it among its own actions.
        QVERIFY(window.actions().contains(save));
        selectLocation(window, resort, location);
        // Checked without waiting, here and below: the action has to follow the editor at once, or
        // a quick Ctrl+S after the first key would be lost.
        QVERIFY(!save->isEnabled());
        typeTitle(window, QStringLiteral("x"));
        QVERIFY(save->isEnabled());
        QTest::mouseClick(locationEditor(window)->actions()->discardButton(), Qt::LeftButton);
        QVERIFY(!save->isEnabled());
    }

    // A failed save shows the error, keeps the edit and lets the user try again.
    void failedSaveIsShown()
    {
        AppHarness harness;
        const Resort resort = Fixture::resort(QStringLiteral("r"));
        const Location location = Fixture::location(QStringLiteral("a"), resort);
        harness.store.setResorts({resort});
        harness.store.setLocations({location});
        // Set before any editing, so the first save already fails. The error carries two texts, a
        // message for the user and a technical detail, and the alert has to keep them apart.
        harness.database->setFailure(InMemoryDatabase::Operation::SetDocument,
                                     DatabaseError{QStringLiteral("The database is read-only"),
                                                   QStringLiteral("attempt to write a readonly database")});
        ContentView window(harness.services());
        QVERIFY(Fixture::showWindow(window));
        selectLocation(window, resort, location);
        typeTitle(window, QStringLiteral(" 2"));
        QTest::mouseClick(locationEditor(window)->actions()->saveButton(), Qt::LeftButton);
        QMessageBox *alert = nullptr;
        QTRY_VERIFY((alert = window.findChild<QMessageBox *>(QStringLiteral("writeFailureAlert"))));
        QVERIFY(alert->text().contains(QStringLiteral("Location a 2")));
        // What happened, where the edit is, and the service's own words as details.
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("The database is read-only. Your changes were not saved; they are kept in the editor."));
        QCOMPARE(alert->detailedText(), QStringLiteral("attempt to write a readonly database"));
        // Lets anything that follows the failure run first, so the checks below would notice an
        // editor that closes or drops its edit a moment later.
        Fixture::settle();
        QVERIFY(locationEditor(window));
        QCOMPARE(locationEditor(window)->titleView()->titleFields()->titleField()->text(), QStringLiteral("Location a 2"));
        QVERIFY(locationEditor(window)->session().isModified());
        // The button has to be usable again, since pressing it is how the user retries.
        QVERIFY(locationEditor(window)->actions()->saveButton()->isEnabled());
    }

    // "New Area": the editor in creating mode over the shared selection; Create
    // closes the window once stored; a failure keeps it open with what was typed.
    void createAreaWindow_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("stored") << false;
        QTest::newRow("failed") << true;
    }
    void createAreaWindow()
    {
        QFETCH(bool, fail);
        AppHarness harness;
        const Resort resort = Fixture::resort(QStringLiteral("r"));
        const Location location = Fixture::location(QStringLiteral("park"), resort);
        harness.store.setResorts({resort});
        harness.store.setLocations({location});
        auto app = harness.startApp(InstallationConfig());
        // The new area takes its location from this shared selection: the resort has only the
        // park, and the editor is expected to start with it.
        SelectionManager::shared().setSidebar(SidebarItem::forResort(resort));
        if (fail)
            harness.database->setFailure(InMemoryDatabase::Operation::SetDocument, DatabaseError{QStringLiteral("offline")});
        // The QPointer turns null when the window is destroyed, so the test can see that it closed
        // without touching a dead object.
        QPointer<QWidget> window = app->openWindow(SceneIdentifier::createAreaWindow());
        auto *creation = qobject_cast<CreationWindow *>(window.data());
        QVERIFY(creation);
        QCOMPARE(creation->windowTitle(), QStringLiteral("New Area"));
        QVERIFY(QTest::qWaitForWindowExposed(creation));
        QCOMPARE(creation->width(), 500);
        auto *editor = qobject_cast<AreaInspector *>(creation->editor());
        QVERIFY(editor);
        QCOMPARE(editor->areaSession().edited().location, location);
        QPushButton *create = editor->actions()->createButton();
        // The title is still empty, so there is nothing to create yet; typing one below enables
        // the button.
        QVERIFY(!create->isEnabled());
        QTest::keyClick(creation, Qt::Key_Return); // nothing while disabled
        QLineEdit *title = editor->titleView()->titleFields()->titleField();
        QTRY_COMPARE(QApplication::focusWidget(), title); // the caret starts in the title
        QTest::keyClicks(title, QStringLiteral("Lagoon"));
        QVERIFY(create->isEnabled());
        QTest::keyClick(title, Qt::Key_Return);
        if (fail) {
            QTRY_VERIFY(creation->findChild<QMessageBox *>(QStringLiteral("writeFailureAlert")));
            QVERIFY(window);
            QVERIFY(creation->isVisible());
            // The text is read from the same field as before, so this also shows that the form was
            // not rebuilt after the failure.
            QCOMPARE(title->text(), QStringLiteral("Lagoon"));
        } else {
            QTRY_VERIFY(!window);
            // The new area's id isn't known here, so requests are counted by their prefix; exactly
            // one rules out a double write from the Return key.
            QCOMPARE(harness.database->requests().filter(QStringLiteral("update areas/")).size(), 1);
        }
        // Removes the window that the failed row leaves open, while the application still exists.
        // In the stored row the pointer is null by now, and deleting null does nothing.
        delete window.data();
    }

    // The icon grid and the icon-category editor in a main window at its default
    // size: both fit, and Ctrl+S saves the editor, never the grid.
    void iconGridInTheMainWindow()
    {
        AppHarness harness;
        const IconCategory rides = Fixture::titled(
            Fixture::iconCategory(QStringLiteral("rides"), {QStringLiteral("Icon/Park"), QStringLiteral("Icon/Star")}, {}),
            QStringLiteral("Rides"));
        harness.store.setIconCategories({rides});
        ContentView window(harness.services());
        QVERIFY(Fixture::showWindow(window));
        window.selectionManager().select(IconCategorySession::iconsItem(), QList<ItemRepresentable>{toItem(rides)});
        QTRY_VERIFY(qobject_cast<IconCategoryInspector *>(window.inspector()->editor()));
        auto *editor = qobject_cast<IconCategoryInspector *>(window.inspector()->editor());
        auto *grid = window.findChild<IconCategoryGrid *>();
        QVERIFY(grid);
        // The grid gets its category separately from the editor, so finding the widget alone
        // doesn't mean that it can be edited.
        QTRY_VERIFY(grid->model()->hasCategory());
        // A widget counts as visible even when its parent cuts it off, so its whole rectangle is
        // mapped into the window and must lie within it.
        const auto inWindow = [&window](QWidget *widget) {
            return widget->isVisible() && window.rect().contains(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()));
        };

        QTest::mouseClick(grid->editButton(), Qt::LeftButton);
        QTRY_VERIFY(grid->bottomPane()->isVisible());
        QVERIFY(inWindow(grid->saveButton()));
        QVERIFY(inWindow(grid->cancelButton()));
        QVERIFY(inWindow(grid->availableSearchField()));
        // The lower pane must get at least half of the splitter's height when it opens, not just a
        // strip; the division rounds down, so an odd height passes too.
        QVERIFY(grid->bottomPane()->height() >= grid->splitter()->height() / 2);
        // At least a row of whole tiles in each pane.
        for (IconTileListView *view : {grid->iconsView(), grid->availableIconsView()}) {
            // The first tile has to lie entirely inside the viewport; one cut off at any edge
            // fails.
            const QRect first = view->visualRect(view->model()->index(0, 0));
            QVERIFY(view->viewport()->rect().contains(first));
        }
        // Leaves the grid with an unsaved change of its own, so that a Ctrl+S which reached it by
        // mistake would have something to save.
        QTest::mouseClick(grid->iconsView()->viewport(), Qt::LeftButton, {}, grid->iconsView()->cellCenter(0));
        QVERIFY(grid->saveButton()->isEnabled());

        // Ctrl+S: the editor has nothing to save, the grid is not reached.
        QTest::keyClicks(editor->titleField(), QStringLiteral(" and Shows"));
        harness.database->clearRequests();
        QTest::keyClick(editor->titleField(), Qt::Key_S, Qt::ControlModifier);
        // The whole list is compared, so a further request from the grid would fail the test just
        // as a missing one would.
        QTRY_COMPARE(harness.database->requests(), QStringList{QStringLiteral("update iconCategories/rides")});
        const auto stored = [&] { return harness.database->document(QStringLiteral("iconCategories"), QStringLiteral("rides")); };
        QTRY_VERIFY(stored());
        QCOMPARE(*stored()->find(QStringLiteral("title"))->toString(), QStringLiteral("Rides and Shows"));
        const DocumentFields written = *stored();
        // The category started with two icons and the change in the grid is still unsaved, so the
        // editor's write must keep both.
        QCOMPARE(written.find(QStringLiteral("icons"))->toArray()->size(), 2);
        Fixture::settle();
        // After everything has settled the grid is still being edited and still has its change, so
        // saving the editor neither ended nor discarded it.
        QVERIFY(grid->model()->isEditing());
        QVERIFY(grid->saveButton()->isEnabled());
    }

    // Every creation window opens at the size its form needs, within the screen: the
    // whole form shows without scrolling, wrapped texts in full, the caret in the title.
    void creationWindows_data()
    {
        // The identifier opens the window and the title is what it must show, so a creation window
        // added later needs only a row here.
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasEditor");
        QTest::newRow("resort") << SceneIdentifier::createResortWindow() << "New Resort" << true;
        QTest::newRow("location") << SceneIdentifier::createLocationWindow() << "New Location" << true;
        QTest::newRow("area") << SceneIdentifier::createAreaWindow() << "New Area" << true;
        QTest::newRow("point of interest") << SceneIdentifier::createPOIWindow() << "New Point of Interest" << true;
        QTest::newRow("icon category") << SceneIdentifier::createIconCategoryWindow() << "New Icon Category" << true;
    }
    void creationWindows()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, title);
        QFETCH(bool, hasEditor);
        AppHarness harness;
        const Resort resort = Fixture::resort(QStringLiteral("r"));
        const Location park = Fixture::location(QStringLiteral("p"), resort);
        const Area area = Fixture::area(QStringLiteral("a"), park);
        harness.store.setResorts({resort});
        harness.store.setLocations({park});
        harness.store.setAreas({area});
        // Opened from a window that shows the resort: a new point of interest has a place.
        SelectionManager::shared().setSidebar(SidebarItem::forResort(resort));
        auto app = harness.startApp(InstallationConfig());
        QPointer<QWidget> window = app->openWindow(identifier);
        auto *creation = qobject_cast<CreationWindow *>(window.data());
        QVERIFY(creation);
        QCOMPARE(creation->windowTitle(), title);
        QCOMPARE(creation->editor() != nullptr, hasEditor);
        QVERIFY(creation->minimumWidth() >= 400 && creation->minimumHeight() >= 400);
        // Waits for an active window, not just an exposed one, because the focus check below needs
        // the window to have the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(creation));
        QVERIFY(!creation->editor()->actions()->createButton()->isEnabled());
        QVERIFY(creation->screen()->availableGeometry().contains(creation->geometry()));
        // The whole form shows without scrolling at the size the window opens at.
        QVERIFY(!creation->editor()->scrollArea()->isScrolling());
        const QWidget *form = creation->editor()->form();
        // A form squeezed below its minimum height would not scroll but would overlap or clip its
        // fields, so the height is checked in addition to the scrolling.
        QVERIFY(creation->editor()->scrollArea()->viewport()->height() >= form->minimumSizeHint().height());
        for (const QLabel *label : form->findChildren<QLabel *>()) {
            // A wrapped label needs more height the narrower it is. One lower than heightForWidth
            // gives for its present width loses its last lines.
            if (label->isVisible() && label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        }
        // The action bar sits at the bottom of the window, in full.
        const QRect bar(creation->editor()->actions()->mapTo(creation, QPoint(0, 0)),
                        creation->editor()->actions()->size());
        QVERIFY(creation->rect().contains(bar));
        // The caret is in the title: typing names the record.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("titleField"));
        // Sent to whatever has the focus instead of to a known field, so the Create button becomes
        // enabled only if typing really reaches the title.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Harbor"));
        QVERIFY(creation->editor()->actions()->createButton()->isEnabled());
        QTest::mouseClick(creation->editor()->actions()->cancelButton(), Qt::LeftButton);
        // Cancel has to destroy the window, not merely hide it, even with a title typed in; no
        // question may hold it open.
        QTRY_VERIFY(!window);
    }
};

// The tests create widgets and send key events, so they need a full QApplication with a platform
// that can show and activate windows.
QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
