// Editing points of interest in a real main window on a real database file: the
// user's edits reach the file through Ctrl+S and another client reads them back.

#include "AppHarness.h"

#include "support/widgets/ComboBoxes.h"

#include "icons/SearchField.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/POIInspector.h"
#include "inspectors/POILocationPickerView.h"
#include "inspectors/POIPlacesEditor.h"
#include "inspectors/controls/TitleTextFieldGroup.h"
#include "model/Area.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordDocuments.h"
#include "navigation/AreaFilterBar.h"
#include "navigation/ContentColumnView.h"
#include "navigation/ContentListView.h"
#include "navigation/POIFilterBar.h"
#include "navigation/ResortContentList.h"
#include "navigation/core/SelectionManager.h"
#include "platform/SqliteDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The smallest tree that gives the ride a place to be and another to move to: one resort, one
// location, two areas in that location, and a ride that starts in the first area only. Members are
// initialized in the order they are declared and the later ones read the earlier ones, so a record
// must stay below the records it refers to.
struct Content
{
    Resort resort = Fixture::resort(QStringLiteral("harbor"));
    Location park =
        Fixture::titled(Fixture::location(QStringLiteral("harbor-park"), resort), QStringLiteral("Harbor Park"));
    Area pier = Fixture::titled(Fixture::area(QStringLiteral("pier"), park), QStringLiteral("Pier"));
    Area cove = Fixture::titled(Fixture::area(QStringLiteral("cove"), park), QStringLiteral("Cove"));
    // Has to come last: makeRide() reads resort and pier of the object still being built, and both
    // are complete only because they are declared above.
    POI ride = makeRide();

    POI makeRide() const
    {
        POI record = Fixture::titled(
            Fixture::poi(QStringLiteral("wave"), resort, {pier}, Category::attraction, CategoryType::thrillRide),
            QStringLiteral("Tidal Wave"));
        record.opening = 1990;
        return record;
    }

    // Seeds the file through a database object of its own, which is gone when the function
    // returns, so the store opened on the path later starts from finished content. QTRY_COMPARE
    // leaves the function with a plain return when it fails, which is why this returns void.
    void writeTo(const QString &path) const
    {
        SqliteDatabase seed(path);
        int written = 0;
        // Captures the local counter by reference, so the function has to wait for the callbacks
        // before it returns.
        const auto done = [&](std::optional<DatabaseError>) { ++written; };
        seed.setDocument(RecordDocuments::resortsCollection(), resort.id, RecordDocuments::writeResortDocument(resort),
                         done);
        seed.setDocument(RecordDocuments::locationsCollection(), park.id, RecordDocuments::writeLocationDocument(park),
                         done);
        for (const Area &area : {pier, cove})
            seed.setDocument(RecordDocuments::areasCollection(), area.id, RecordDocuments::writeAreaDocument(area), done);
        seed.setDocument(RecordDocuments::poisCollection(), ride.id, RecordDocuments::writePOIDocument(ride), done);
        // One resort, one location, two areas and one ride make 5 writes. The wait runs the event
        // loop until each of them has called back; a record added to Content needs its own write
        // here and a higher number.
        QTRY_COMPARE(written, 5);
    }
};

// The stored document of a point of interest, as a second client reads it.
std::optional<DocumentFields> readBack(const QString &path, const QString &id)
{
    // A separate database object on the same path shows what reached the file, not what the store
    // under test holds in memory.
    SqliteDatabase second(path);
    std::optional<DocumentFields> fields;
    bool answered = false;
    second.getDocuments(RecordDocuments::poisCollection(),
                        [&](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError>) {
                            // Set before the search, so a record that is absent still ends the
                            // wait. The result is then empty, which the delete test takes as proof
                            // that the document is gone.
                            answered = true;
                            for (const Document &document : snapshot->documents) {
                                if (document.id == id)
                                    fields = document.fields;
                            }
                        });
    // On failure QTRY_VERIFY executes a bare return, which does not compile in a function with a
    // return value. The lambda takes that return; the failure is still recorded, and the function
    // goes on to its own return.
    [&] { QTRY_VERIFY(answered); }();
    return fields;
}

// Null while the inspector shows no editor or one for another kind of record, so it doubles as a
// condition to wait on. The tests call it again after a save instead of relying on the pointer
// they had before.
POIInspector *poiEditor(ContentView &window)
{
    return qobject_cast<POIInspector *>(window.inspector()->editor());
}

// The columns run from the general to the particular: depth 0 lists the locations, 1 the areas, 2
// the points of interest. A depth that has no column yet gives null, so callers can wait for it
// with QTRY_VERIFY.
ResortContentList *resortColumn(ContentView &window, int depth)
{
    return qobject_cast<ResortContentList *>(qobject_cast<ContentColumnView *>(window.contentArea())->columns().value(depth));
}

// Takes the display text of the model's top-level rows, in order and without gaps. An index in the
// result is therefore also a row number, which clickRow() and the check on currentRow() depend on.
QStringList rowTitles(const QAbstractItemView *list)
{
    QStringList titles;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        titles.append(list->model()->index(row, 0).data().toString());
    return titles;
}

// Clicks the row of a list that shows this title, as a user does.
bool clickRow(QAbstractItemView *list, const QString &title)
{
    // Needs the exact title and takes the first match. A missing title returns false and does not
    // fail the test, so callers can wrap the call in QTRY_VERIFY and let it retry until the list
    // has filled.
    const int row = int(rowTitles(list).indexOf(title));
    if (row < 0)
        return false;
    // Item views receive their mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the click has to go there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    return true;
}

// The content written to a file and a main window on it, its store listening.
struct EditingWindow
{
    // The order of the members is the order of the setup: the directory, the records, the file
    // written from them, the store on that file, the window on that store. Destruction runs
    // backwards, so the window goes before the store it points to, and the directory is removed
    // last.
    QTemporaryDir dir;
    Content content;
    QString path = writtenFile(dir, content);
    AppHarness harness;
    FirestoreManager store{new SqliteDatabase(path)};
    ContentView window{servicesWith(harness, store)};

    // Used as the initializer of path, so the file is complete before the store below opens it.
    // Static, because it runs while the object is still under construction and may use only what
    // it is handed.
    static QString writtenFile(const QTemporaryDir &dir, const Content &content)
    {
        const QString path = dir.filePath(QStringLiteral("content.sqlite"));
        content.writeTo(path);
        return path;
    }

    // Takes the harness's services and swaps in the given store. Static and public so that a test
    // can put a second window on the same store, as saveUpdatesTheOtherWindow() does.
    static ContentView::Services servicesWith(AppHarness &harness, FirestoreManager &store)
    {
        ContentView::Services services = harness.services();
        services.store = &store;
        return services;
    }

    // Shows the window and selects the ride under its location and area, until its
    // editor is there.
    bool showRide()
    {
        // Each step needs the one before: the listeners fill the store, and the ride must have
        // arrived before the optional from findPOI() is dereferenced for the selection. The
        // selection goes down the levels as location, area, point of interest, so the ride ends up
        // at index 2 of content(). False means that one of the waits ran out.
        store.addListeners(false);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        if (!QTest::qWaitFor([&] { return store.findPOI(content.ride.id).has_value(); }))
            return false;
        window.selectionManager().select(SidebarItem::forResort(content.resort),
                                         QList<ItemRepresentable>{toItem(content.park), toItem(content.pier),
                                                                  toItem(*store.findPOI(content.ride.id))});
        return QTest::qWaitFor([&] { return poiEditor(window) != nullptr; });
    }
};

} // namespace

class TestPOIEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editAndSaveWithCtrlS();
    void saveKeepsTheFilterBars();
    void saveUpdatesTheOtherWindow();
    void deleteFromTheResortView();
};

// Edits through the widgets, saves with the shortcut and checks the stored document field by
// field. Values the test never enters are checked too: the type and icon that come with the new
// category, and the area given to the added place.
void TestPOIEditing::editAndSaveWithCtrlS()
{
    EditingWindow fixture;
    QVERIFY(fixture.showRide());
    const Content &content = fixture.content;
    const QString &path = fixture.path;
    ContentView &window = fixture.window;
    POIInspector &editor = *poiEditor(window);
    // Has to exist before the save, since a spy counts only the signals sent after it was made.
    QSignalSpy saved(&editor.session(), &EditorSession::writeSucceeded);

    // Category, a second place with coordinates typed in.
    pick(editor.categoryPicker(), QStringLiteral("Dining"));
    // The ride starts with one place, in the pier, so the added row is the second and has index 1.
    QTest::mouseClick(editor.places()->addButton(), Qt::LeftButton);
    QCOMPARE(editor.places()->rows().size(), 2);
    QLineEdit *coordinates = editor.places()->rows().at(1)->coordinatesField();
    coordinates->setFocus();
    QTest::keyClicks(coordinates, QStringLiteral("48.1, 11.5"));
    QVERIFY(window.saveChangesAction()->isEnabled());
    // The key goes to whatever has the focus, which is still the coordinates field. The save
    // therefore has to pick up text that the user has not confirmed by leaving the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(saved.count(), 1);

    const std::optional<DocumentFields> stored = readBack(path, content.ride.id);
    QVERIFY(stored);
    QCOMPARE(*stored->find(QStringLiteral("category"))->toString(), QStringLiteral("dining"));
    // Only the category was picked; the type and the icon must have moved along with it from those
    // of a thrill ride.
    QCOMPARE(*stored->find(QStringLiteral("categoryType"))->toString(), QStringLiteral("snacksDrinks"));
    QCOMPARE(*stored->find(QStringLiteral("icon"))->toString(), QStringLiteral("Icon/SnacksDrinks"));
    const DocumentValue::Array places = *stored->find(QStringLiteral("locations"))->toArray();
    QCOMPARE(places.size(), 2);
    const DocumentFields second = *places.at(1).toMap();
    // No area was chosen for the new row. The ride was already in the pier, so the expected one is
    // the cove, the area of the park it was not in yet.
    QCOMPARE(*second.find(QStringLiteral("area"))->toString(), QStringLiteral("cove"));
    // The one text "48.1, 11.5" must be split into two numbers, latitude first. Comparing with an
    // optional makes a missing or non-numeric value fail the check as well.
    QCOMPARE(second.find(QStringLiteral("latitude"))->toDouble(), std::optional<double>(48.1));
    QCOMPARE(second.find(QStringLiteral("longitude"))->toDouble(), std::optional<double>(11.5));

    // The saved record stays selected and unmodified once the store has it back.
    QTRY_VERIFY(!poiEditor(window)->session().isModified());
    // Leaves time for a late second write, which would raise the count above 1.
    QTest::qWait(50);
    QCOMPARE(saved.count(), 1);
}

// Browsed by clicks and searched: saving the point of interest keeps both filter bars
// of the columns and the search text, before and after the store delivers the save.
void TestPOIEditing::saveKeepsTheFilterBars()
{
    EditingWindow fixture;
    fixture.store.addListeners(false);
    ContentView &window = fixture.window;
    window.show();
    // Waits for the window to be active, not just exposed, because the test goes on to type into
    // its fields.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(resortColumn(window, 2));
    ResortContentList *areas = resortColumn(window, 1);
    ResortContentList *pois = resortColumn(window, 2);
    QTRY_VERIFY(clickRow(resortColumn(window, 0)->listView(), fixture.content.park.title));
    QTRY_VERIFY(clickRow(areas->listView(), fixture.content.pier.title));
    QTRY_VERIFY(pois->poiFilterBar()->isVisible());
    QTest::mouseClick(pois->poiFilterBar()->searchField(), Qt::LeftButton);
    // "tid" matches both "Tidal Wave" and the later "Tidal Wave II", so the rename cannot push the
    // record out of the filtered list.
    QTest::keyClicks(pois->poiFilterBar()->searchField(), QStringLiteral("tid"));
    QTRY_VERIFY(clickRow(pois->listView(), fixture.content.ride.title));
    QTRY_VERIFY(poiEditor(window));

    QLineEdit *title = poiEditor(window)->titleView()->titleFields()->titleField();
    QTest::mouseClick(title, Qt::LeftButton);
    // The click may put the cursor anywhere in the text; End moves it behind the last character,
    // so the suffix gives "Tidal Wave II".
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, QStringLiteral(" II"));
    QSignalSpy saved(&poiEditor(window)->session(), &EditorSession::writeSucceeded);
    QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(saved.count(), 1);
    // The write signal alone does not show that the store has delivered the new record. Waiting
    // for the new title, and then a little longer, lets the columns react before they are checked.
    QTRY_COMPARE(fixture.store.findPOI(fixture.content.ride.id)->title, QStringLiteral("Tidal Wave II"));
    QTest::qWait(50);

    QVERIFY(areas->areaFilterBar()->isVisible());
    QVERIFY(pois->poiFilterBar()->isVisible());
    QCOMPARE(pois->poiFilterBar()->searchField()->text(), QStringLiteral("tid"));
    // Comparing the whole filtered list demands exactly one such row: the old title must be gone
    // and the new one must not appear twice.
    QCOMPARE(rowTitles(pois->listView()).filter(QStringLiteral("Tidal")), QStringList{QStringLiteral("Tidal Wave II")});
    QCOMPARE(window.selectionManager().primaryContent()->id, fixture.content.ride.id);
    QVERIFY(!poiEditor(window)->session().isModified());
}

// A save in one window shows in the list of another window on the same store, which
// keeps its selection, its search text and its bars.
void TestPOIEditing::saveUpdatesTheOtherWindow()
{
    EditingWindow fixture;
    QVERIFY(fixture.showRide());
    // Declared after the fixture and so destroyed before it, while the shared store is still
    // alive.
    ContentView other{EditingWindow::servicesWith(fixture.harness, fixture.store)};
    QVERIFY(Fixture::showWindow(other));
    other.selectionManager().select(SidebarItem::forResort(fixture.content.resort));
    QTRY_VERIFY(resortColumn(other, 2));
    ResortContentList *pois = resortColumn(other, 2);
    QTRY_VERIFY(clickRow(resortColumn(other, 0)->listView(), fixture.content.park.title));
    QTRY_VERIFY(clickRow(resortColumn(other, 1)->listView(), fixture.content.pier.title));
    QTRY_VERIFY(pois->poiFilterBar()->isVisible());
    QTest::mouseClick(pois->poiFilterBar()->searchField(), Qt::LeftButton);
    QTest::keyClicks(pois->poiFilterBar()->searchField(), QStringLiteral("wave"));
    QTRY_VERIFY(clickRow(pois->listView(), fixture.content.ride.title));
    QTRY_VERIFY(poiEditor(other));

    QLineEdit *title = poiEditor(fixture.window)->titleView()->titleFields()->titleField();
    QTest::mouseClick(title, Qt::LeftButton);
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, QStringLiteral(" II"));
    QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(rowTitles(pois->listView()).filter(QStringLiteral("Tidal")), QStringList{QStringLiteral("Tidal Wave II")});

    QCOMPARE(other.selectionManager().primaryContent()->id, fixture.content.ride.id);
    // The current row is looked up by its title, so the check holds even if the rename moved the
    // record to another row.
    QCOMPARE(rowTitles(pois->listView()).value(pois->listView()->currentRow()), QStringLiteral("Tidal Wave II"));
    QCOMPARE(pois->poiFilterBar()->searchField()->text(), QStringLiteral("wave"));
    QVERIFY(pois->poiFilterBar()->isVisible());
    QVERIFY(resortColumn(other, 1)->areaFilterBar()->isVisible());
    // The other window's editor has no edits of its own, so it should take over the saved title.
    // It is waited for because the list may be updated first.
    QTRY_COMPARE(poiEditor(other)->titleView()->titleFields()->titleField()->text(), QStringLiteral("Tidal Wave II"));
}

// Follows a deletion from the button through the confirmation to the selection, the store and
// finally the file.
void TestPOIEditing::deleteFromTheResortView()
{
    EditingWindow fixture;
    QVERIFY(fixture.showRide());
    const Content &content = fixture.content;
    const QString &path = fixture.path;
    FirestoreManager &store = fixture.store;
    ContentView &window = fixture.window;
    QTest::mouseClick(poiEditor(window)->actions()->deleteButton(), Qt::LeftButton);
    // Available as soon as the click returns, so the box must be opened without blocking; a box
    // run in its own event loop would hold up the click and the test with it.
    QMessageBox *box = poiEditor(window)->actions()->deleteConfirmation();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Delete Point of Interest?"));
    QCOMPARE(box->informativeText(),
             QStringLiteral(u"Do you want to delete this point of interest? You can\u2019t undo this action."));
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("confirmDeleteButton")), Qt::LeftButton);

    // The location and the area stay selected; the record leaves the file.
    QTRY_VERIFY(!window.selectionManager().content()[2]);
    // Index 1 is the area: only the deepest level of the selection may be cleared.
    QCOMPARE(window.selectionManager().content()[1]->id, content.pier.id);
    QTRY_VERIFY(!store.findPOI(content.ride.id));
    QVERIFY(!readBack(path, content.ride.id));
}

QTEST_MAIN(TestPOIEditing)
#include "tst_poiediting.moc"
