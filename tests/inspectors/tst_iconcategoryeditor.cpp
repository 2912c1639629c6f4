// The icon-category editor: its rules on the session, its rows, and how it and the
// icon grid save one category without undoing each other.
#include "EditingFixture.h"

#include "support/widgets/OffscreenWindow.h"

#include "icons/IconCategoryGrid.h"
#include "icons/IconCategoryGridModel.h"
#include "icons/IconPicker.h"
#include "icons/IconView.h"
#include "inspectors/CreationWindow.h"
#include "inspectors/IconCategoryInspector.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorForm.h"
#include "inspectors/controls/IDTextField.h"
#include "inspectors/sessions/IconCategorySession.h"
#include "model/ImageAsset.h"
#include "model/RecordDocuments.h"
#include "navigation/ContentColumnView.h"
#include "store/ConsoleOutput.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Shared by put() and stored(), so a record written by one is read back by the other from the same
// collection. The constructor's wait also depends on it: the store's listener has to deliver the
// documents that put() wrote here.
const QString collection = QStringLiteral("iconCategories");

// A category of icons for points of interest.
IconCategory category(const QString &id, qint64 order, const QStringList &icons = {})
{
    // Each category gets exactly one usage, points of interest. The tests build on that: a click
    // on another usage switch adds a usage, and the tests expect the title to be "Category "
    // followed by the id, as in "Category C1".
    return Fixture::iconCategory(id, icons, {IconCategoryUsage::pois}, order);
}

// The editing fixture with icon categories in the database, delivered to the store
// by its listener.
struct CategoryFixture : EditingFixture
{
    // The documents go into the database first and the listener starts second, so its delivery
    // already holds them all. The wait compares counts only, hence the ids passed in have to
    // differ from each other. With an empty list the comparison is 0 to 0 and the constructor goes
    // on at once. If five seconds are not enough, the macro marks the test as failed and leaves
    // the constructor, but the test body still runs.
    explicit CategoryFixture(const QList<IconCategory> &categories)
    {
        for (const IconCategory &record : categories)
            put(record);
        store.addIconCategoryListener();
        QTRY_COMPARE_WITH_TIMEOUT(store.iconCategories().size(), categories.size(), 5000);
    }

    // Writes to the database directly, bypassing the store and its sessions. The store learns of
    // the record through its listener alone.
    void put(const IconCategory &record)
    {
        database->putDocument(collection, record.id, RecordDocuments::writeIconCategoryDocument(record));
    }
    // Reads what the database holds now, not what the store has been told. Without a document of
    // that id the result is empty, so callers wait for the write, or check the result, before they
    // dereference it.
    std::optional<IconCategory> stored(const QString &id) const
    {
        const std::optional<DocumentFields> fields = database->document(collection, id);
        if (!fields)
            return std::nullopt;
        return RecordDocuments::iconCategoryFromDocument({id, *fields});
    }
    // Ties an editor to this fixture's store and selection. The environment holds plain pointers
    // and a callback that captures the fixture, so the fixture has to outlive the editor. The
    // tests get this from declaration order: the fixture comes first and is destroyed last.
    EditorEnvironment environment(EditingContext context = EditingContext::updating)
    {
        EditorEnvironment environment;
        environment.store = &store;
        environment.selection = &selection;
        environment.context = context;
        environment.reportFailure = [this](const WriteFailure &failure) { failures.append(failure); };
        return environment;
    }

    // Failures in the order they were reported. Nothing empties the list, so a test that compares
    // its size counts from the construction of the fixture.
    QList<WriteFailure> failures;
};


} // namespace

// Qt Test runs every private slot as a test, and a slot ending in _data fills the table whose rows
// the slot of the same name is run with. Each test builds its own fixture, so no record or
// selection carries over and the tests can run alone or in any order.
class TestIconCategoryEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Replaces the console sink with one that drops its text, once before the first test. It is
    // not put back, so it holds for the whole run.
    void initTestCase() { ConsoleOutput::setSink([](const QString &) {}); }

    void creationValidity_data()
    {
        // Two values in the id column are instructions rather than ids: an empty string leaves the
        // generated identifier alone, and "<empty>" clears the field. C1 is taken by the category
        // the test stores, R1 by a resort of the fixture. "Icons" and "attraction" belong to no
        // record, yet are refused as well, because the app uses them as a sidebar type and a
        // category value.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("no title") << "" << "" << false;
        QTest::newRow("a title") << "Rides" << "" << true;
        QTest::newRow("another record's id") << "Rides" << "C1" << false;
        QTest::newRow("a resort's id") << "Rides" << "R1" << false;
        QTest::newRow("a sidebar type") << "Rides" << "Icons" << false;
        QTest::newRow("a category value") << "Rides" << "attraction" << false;
        QTest::newRow("empty id") << "Rides" << "<empty>" << false;
        QTest::newRow("a path") << "Rides" << "a/b" << false;
        QTest::newRow("a free id") << "Rides" << "new-category" << true;
    }
    void creationValidity()
    {
        QFETCH(QString, title);
        QFETCH(QString, id);
        QFETCH(bool, valid);
        CategoryFixture f({category(QStringLiteral("C1"), 1)});
        IconCategoryInspector editor(f.environment(EditingContext::creating));
        // Gives the session a blank record with a generated identifier. That is why the row "a
        // title" is valid without an id being typed, and why Create is still disabled below: the
        // title is what is missing.
        editor.session().prepareForCreation();
        const QString freshID = editor.categorySession().edited().id;
        QVERIFY(!freshID.isEmpty());
        QVERIFY(!editor.actions()->createButton()->isEnabled());

        QTest::keyClicks(editor.titleField(), title);
        if (!id.isEmpty()) {
            // Selecting everything first makes the typed text replace the generated identifier;
            // otherwise it would be inserted into it.
            editor.idField()->selectAll();
            // An empty string passed to keyClicks sends no key at all, so clearing the field needs
            // a Backspace on the selected text.
            if (id == QStringLiteral("<empty>"))
                QTest::keyClick(editor.idField(), Qt::Key_Backspace);
            else
                QTest::keyClicks(editor.idField(), id);
        }
        // The session's rule and the button are checked separately: the first decides, the second
        // has to have followed the last keystroke.
        QCOMPARE(editor.categorySession().isItemValid(), valid);
        QCOMPARE(editor.actions()->createButton()->isEnabled(), valid);
    }

    void createWritesTheTypedRecord()
    {
        CategoryFixture f({category(QStringLiteral("C1"), 1)});
        IconCategoryInspector editor(f.environment(EditingContext::creating));
        QSignalSpy created(&editor.session(), &EditorSession::created);
        editor.session().prepareForCreation();
        // Read before Create is pressed, because the document is looked up under this generated
        // identifier afterwards.
        const QString id = editor.categorySession().edited().id;
        // Typed as is: no typographic quotes or dashes.
        QTest::keyClicks(editor.titleField(), QStringLiteral("Rock 'n' Roll - \"Live\""));
        // Index 1 is "Locations", in the order Resorts, Locations, Areas, Points of Interest, User
        // Interface. The stored usage is later compared with exactly this one value, so a blank
        // category must start with no usage switched on.
        editor.usageSwitches().at(1)->click();
        editor.restrictedSwitch()->click();
        // Creating a category must not move the content selection. The value is kept here and
        // compared again after settling, so that a late change of the selection would be noticed
        // too.
        const QStringList before = contentIDs(f.selection);
        editor.actions()->createButton()->click();
        // The write finishes through the event loop, so the record is read only after the session
        // has announced the creation. Dereferencing stored(id) earlier could hit an empty result.
        QTRY_COMPARE(created.size(), 1);
        const IconCategory stored = *f.stored(id);
        QCOMPARE(stored.title, QStringLiteral("Rock 'n' Roll - \"Live\""));
        QCOMPARE(stored.icon, QStringLiteral("Icon/Icons"));
        QCOMPARE(stored.usage, QSet<IconCategoryUsage>{IconCategoryUsage::locations});
        QVERIFY(stored.restricted);
        QVERIFY(stored.icons.isEmpty());
        Fixture::settle();
        QCOMPARE(contentIDs(f.selection), before);
    }

    // "New Icon Category": a blank category each time it is shown, created with the
    // typed title by Return, then the window closes; a failure keeps it open.
    void newIconCategoryWindow()
    {
        CategoryFixture f({category(QStringLiteral("C1"), 1)});
        CreationWindow window(ItemKind::iconCategory, QStringLiteral("New Icon Category"), f.store, f.selection);
        QVERIFY(Fixture::showWindow(window));
        auto *editor = qobject_cast<IconCategoryInspector *>(window.editor());
        QVERIFY(editor);
        QCOMPARE(editor->actions()->createButton()->text(), QStringLiteral("Create Icon Category"));
        QVERIFY(!editor->actions()->createButton()->isEnabled());
        QVERIFY(editor->titleField()->text().isEmpty());
        QCOMPARE(editor->iconView()->icon(), QStringLiteral("Icon/Icons"));
        // Every row fits the window's width.
        QVERIFY(editor->restrictedFootnote()->geometry().right() <= editor->form()->width());

        QTest::keyClicks(editor->titleField(), QStringLiteral("Shows"));
        // Both attempts below write under this identifier: the failed one leaves the session as it
        // is, and the second Return stores the same record. It also serves at the end to show that
        // the reopened window has drawn another one.
        const QString id = editor->categorySession().edited().id;
        f.failWrites();
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(window.findChild<QMessageBox *>());
        QVERIFY(window.isVisible());
        QCOMPARE(editor->titleField()->text(), QStringLiteral("Shows"));
        // The alert is dismissed before the next attempt, so the second Return goes to the
        // creation window with no message box left over it.
        window.findChild<QMessageBox *>()->accept();

        f.database->clearFailures();
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(f.stored(id)->title, QStringLiteral("Shows"));

        // Shown again: a fresh blank category.
        window.show();
        QVERIFY(editor->titleField()->text().isEmpty());
        QVERIFY(editor->categorySession().edited().id != id);
    }

    void rowsShowAndEditTheRecord()
    {
        // The two usages are the first and the last in the row of switches. A mapping that was
        // shifted or reversed in part would show up in the list of checked states: on, off, off,
        // off, on.
        IconCategory rides = category(QStringLiteral("C1"), 4, {QStringLiteral("Icon/Park")});
        rides.icon = QStringLiteral("Icon/Park");
        rides.usage = {IconCategoryUsage::resorts, IconCategoryUsage::userInterface};
        CategoryFixture f({rides});
        IconCategoryInspector editor(f.environment());
        editor.resize(500, 700);
        editor.show();
        editor.showRecord(QStringLiteral("C1"));
        QCOMPARE(editor.titleField()->text(), QStringLiteral("Category C1"));
        QCOMPARE(editor.idField()->text(), QStringLiteral("C1"));
        QCOMPARE(editor.iconView()->icon(), QStringLiteral("Icon/Park"));
        QCOMPARE(editor.iconView()->iconSize(), 96.0);
        QStringList titles;
        QList<bool> checked;
        for (QCheckBox *box : editor.usageSwitches()) {
            titles.append(box->text());
            checked.append(box->isChecked());
        }
        QCOMPARE(titles, (QStringList{"Resorts", "Locations", "Areas", "Points of Interest", "User Interface"}));
        QCOMPARE(checked, (QList<bool>{true, false, false, false, true}));
        QCOMPARE(editor.restrictedSwitch()->text(), QStringLiteral("Restricted"));
        QCOMPARE(editor.restrictedFootnote()->text(),
                 QStringLiteral("Restricted icon categories can only be used in ZEFA and are not available to "
                                "users of Wanderdex."));
        QCOMPARE(editor.chooseIconButton()->text(), QStringLiteral("Choose Icon\u2026"));
        QCOMPARE(editor.actions()->deleteButton()->text(), QStringLiteral("Delete Icon Category\u2026"));
        QVERIFY(editor.actions()->deleteButton()->isVisible());
        QVERIFY(!editor.actions()->saveButton()->isEnabled());

        // A usage switched on and off again: unmodified.
        editor.usageSwitches().at(2)->click();
        QVERIFY(editor.actions()->saveButton()->isEnabled());
        editor.usageSwitches().at(2)->click();
        QVERIFY(!editor.session().isModified());
        QVERIFY(!editor.actions()->saveButton()->isEnabled());

        // "Copy Name" and "Clear Icon".
        editor.copyName();
        // The name leaves out the "Icon/" in front: "Icon/Park" is copied as "Park".
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Park"));
        editor.clearIcon();
        // Clearing does not leave the icon empty. It goes back to "Icon/Icons", the icon a new
        // category starts with.
        QCOMPARE(editor.categorySession().edited().icon, QStringLiteral("Icon/Icons"));
        QCOMPARE(editor.iconView()->icon(), QStringLiteral("Icon/Icons"));

        // "Choose Icon…" offers every catalog icon and closes on a choice.
        editor.chooseIconButton()->click();
        QVERIFY(editor.iconPicker());
        QCOMPARE(editor.iconPicker()->sections().constLast().icons, ImageAsset::allIcons());
        editor.iconPicker()->setIcon(QStringLiteral("Icon/Zebra"));
        // The test emits the signal itself, so the check on the session does not depend on whether
        // setIcon() announces a change made from code.
        Q_EMIT editor.iconPicker()->iconChanged(QStringLiteral("Icon/Zebra"));
        QCOMPARE(editor.categorySession().edited().icon, QStringLiteral("Icon/Zebra"));
    }

    void saveSelectsTheSavedCategory_data()
    {
        // An empty newID means the identifier field is left untouched and the save goes to C1.
        QTest::addColumn<QString>("newID");
        QTest::newRow("same identifier") << "";
        QTest::newRow("changed identifier") << "C9";
    }
    void saveSelectsTheSavedCategory()
    {
        QFETCH(QString, newID);
        CategoryFixture f({category(QStringLiteral("C1"), 1), category(QStringLiteral("C2"), 2)});
        IconCategoryInspector editor(f.environment());
        editor.showRecord(QStringLiteral("C1"));
        // The caret starts before the title; the user appends at its end.
        QTest::keyClick(editor.titleField(), Qt::Key_End);
        QTest::keyClicks(editor.titleField(), QStringLiteral(" 'new'"));
        if (!newID.isEmpty()) {
            editor.idField()->selectAll();
            QTest::keyClicks(editor.idField(), newID);
        }
        editor.actions()->saveButton()->click();
        const QString savedID = newID.isEmpty() ? QStringLiteral("C1") : newID;
        // The order inside the condition matters: for a changed identifier there is no C9 until
        // the write has landed, and the check for a document keeps the title from being read from
        // an empty result while the macro polls.
        QTRY_VERIFY(f.stored(savedID) && f.stored(savedID)->title == QStringLiteral("Category C1 'new'"));
        // A changed identifier leaves the old document in place.
        QVERIFY(f.stored(QStringLiteral("C1")));
        Fixture::settle();
        QCOMPARE(f.selection.sidebar(), std::optional(IconCategorySession::iconsItem()));
        // One id per content column, with an empty string for a column without a selection. After
        // a save as C9 the first column holds C9, although C1 still exists beside it.
        QCOMPARE(contentIDs(f.selection), (QStringList{savedID, QString(), QString()}));
        QCOMPARE(f.selection.primaryContent()->title, QStringLiteral("Category C1 'new'"));
    }

    void deleteSelectsTheNextCategory_data()
    {
        // In these rows the selection goes to the first category that is left. Deleting C1 of
        // three selects C2, and deleting C2 selects C1, not C3. An empty string stands for no
        // selection.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("selected");
        QTest::newRow("the first") << QStringList{"C1", "C2", "C3"} << "C1" << "C2";
        QTest::newRow("the second") << QStringList{"C1", "C2", "C3"} << "C2" << "C1";
        QTest::newRow("the only one") << QStringList{"C1"} << "C1" << "";
    }
    void deleteSelectsTheNextCategory()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, deleted);
        QFETCH(QString, selected);
        QList<IconCategory> categories;
        // The order is the position plus one, so the categories sort in the order in which the row
        // lists them, and "first" has a fixed meaning.
        for (qsizetype i = 0; i < stored.size(); ++i)
            categories.append(category(stored.at(i), i + 1));
        CategoryFixture f(categories);
        IconCategoryInspector editor(f.environment());
        editor.showRecord(deleted);
        // Deletes through the session directly, without the delete button and its confirmation.
        editor.session().remove();
        QTRY_VERIFY(!f.stored(deleted));
        Fixture::settle();
        QCOMPARE(f.selection.sidebar(), std::optional(IconCategorySession::iconsItem()));
        QCOMPARE(contentIDs(f.selection).constFirst(), selected);
    }

    void failedSaveKeepsTheEdit()
    {
        CategoryFixture f({category(QStringLiteral("C1"), 1)});
        IconCategoryInspector editor(f.environment());
        editor.showRecord(QStringLiteral("C1"));
        // Set before the save, with a text of its own, so that the test can tell that this very
        // message reaches the reported failure.
        f.failWrites(QStringLiteral("quota exceeded"));
        // The caret starts before the title; the user appends at its end.
        QTest::keyClick(editor.titleField(), Qt::Key_End);
        QTest::keyClicks(editor.titleField(), QStringLiteral("!"));
        editor.actions()->saveButton()->click();
        QTRY_COMPARE(f.failures.size(), 1);
        QCOMPARE(f.failures.at(0).message, QStringLiteral("quota exceeded"));
        // The sentence names the record by its edited title, "Category C1!", while the database
        // still holds "Category C1". The identifier follows in parentheses.
        QCOMPARE(f.failures.at(0).text(), QStringLiteral("The icon category “Category C1!” (C1) could not be saved."));
        QVERIFY(editor.session().isModified());
        QVERIFY(editor.actions()->saveButton()->isEnabled());
        QCOMPARE(f.stored(QStringLiteral("C1"))->title, QStringLiteral("Category C1"));
    }

    // The grid and the editor beside it in one window: the grid saves, the title is
    // edited and saved in the editor, the grid saves again; the icons of both grid
    // saves and the new title are stored.
    void gridAndEditorSaveTogether()
    {
        CategoryFixture f({category(QStringLiteral("C1"), 1, {QStringLiteral("Icon/Park"), QStringLiteral("Icon/Star")}),
                           category(QStringLiteral("C2"), 2)});
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *columns = new ContentColumnView(f.store, f.selection);
        auto *inspector = new Inspector(f.store, f.selection, nullptr);
        layout->addWidget(columns, 2);
        layout->addWidget(inspector, 1);
        window.resize(1400, 800);
        window.show();
        // Selecting the Icons entry together with C1 is what makes both sides show the category:
        // the inspector switches to the category editor and the grid's model loads the record.
        // Both happen later in the event loop, hence the waits before the casts are used.
        f.selection.select(IconCategorySession::iconsItem(),
                           QList<ItemRepresentable>{toItem(*f.store.findIconCategory(QStringLiteral("C1")))});
        QTRY_COMPARE(inspector->branch(), Inspector::Branch::iconCategory);
        // The grid is expected as the second content column. If another widget stood there, the
        // cast would give null and the next line would stop the test.
        auto *grid = qobject_cast<IconCategoryGrid *>(columns->columns().at(1));
        QVERIFY(grid);
        QTRY_VERIFY(grid->model()->hasCategory());
        auto *editor = qobject_cast<IconCategoryInspector *>(inspector->editor());
        QVERIFY(editor);

        // First grid save.
        QTest::mouseClick(grid->editButton(), Qt::LeftButton);
        grid->model()->addIcon(QStringLiteral("Icon/Zebra"));
        QTest::mouseClick(grid->saveButton(), Qt::LeftButton);
        // Waits for the store rather than the database, because the next steps start from the
        // store's record, and Zebra has to be part of it by then.
        QTRY_VERIFY(f.store.findIconCategory(QStringLiteral("C1"))->icons.contains(QStringLiteral("Icon/Zebra")));

        // The grid's next edit is under way while the title is saved in the editor.
        QTest::mouseClick(grid->editButton(), Qt::LeftButton);
        grid->model()->addIcon(QStringLiteral("Icon/Yeti"));
        // The caret starts before the title; the user appends at its end.
        QTest::keyClick(editor->titleField(), Qt::Key_End);
        QTest::keyClicks(editor->titleField(), QStringLiteral(" and More"));
        editor->actions()->saveButton()->click();
        QTRY_COMPARE(f.store.findIconCategory(QStringLiteral("C1"))->title, QStringLiteral("Category C1 and More"));
        // The editor was showing C1 before Zebra was added. If its save wrote the icons it had
        // first loaded, Zebra would be lost here.
        QCOMPARE(f.stored(QStringLiteral("C1"))->icons.contains(QStringLiteral("Icon/Zebra")), true);
        Fixture::settle();
        // The grid kept its edit through the editor's save and its new selection.
        QVERIFY(grid->model()->isEditing());
        QVERIFY(grid->model()->editedIcons().contains(QStringLiteral("Icon/Yeti")));

        // Second grid save.
        QTest::mouseClick(grid->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(f.stored(QStringLiteral("C1"))->icons.contains(QStringLiteral("Icon/Yeti")));
        const IconCategory stored = *f.stored(QStringLiteral("C1"));
        QCOMPARE(stored.title, QStringLiteral("Category C1 and More"));
        // Park and Star were there from the start, Zebra came with the first grid save and Yeti
        // with the second. A side that wrote back an old copy of the whole record would drop one
        // of them or the title.
        QCOMPARE(stored.icons, (QSet<QString>{QStringLiteral("Icon/Park"), QStringLiteral("Icon/Star"),
                                              QStringLiteral("Icon/Zebra"), QStringLiteral("Icon/Yeti")}));

        // An editor save after the grid's keeps the grid's icons too.
        QTRY_VERIFY(!grid->model()->isModified());
        editor->usageSwitches().at(0)->click();
        editor->actions()->saveButton()->click();
        QTRY_VERIFY(f.stored(QStringLiteral("C1"))->usage.contains(IconCategoryUsage::resorts));
        QVERIFY(f.stored(QStringLiteral("C1"))->icons.contains(QStringLiteral("Icon/Yeti")));
    }

    // A category deleted from the editor cannot be saved from the grid beside it, so
    // it is never created again.
    void gridCannotRecreateADeletedCategory()
    {
        CategoryFixture f({category(QStringLiteral("C1"), 1, {QStringLiteral("Icon/Park")}), category(QStringLiteral("C2"), 2)});
        IconCategoryGrid grid(f.store);
        // The grid stands alone here, without the selection, and gets its category by id. An edit
        // is begun before the deletion, so there are unsaved icons that a save could write.
        grid.setCategoryID(QStringLiteral("C1"));
        grid.model()->startEditing();
        grid.model()->addIcon(QStringLiteral("Icon/Zebra"));
        IconCategoryInspector editor(f.environment());
        editor.showRecord(QStringLiteral("C1"));
        editor.session().remove();
        QTRY_VERIFY(grid.model()->isRecordGone());
        QVERIFY(!grid.model()->canSave());
        // Called although canSave() is false, to show that saving itself refuses and not just a
        // disabled button. Settling afterwards gives a wrongly sent write the time to arrive
        // before the database is checked.
        grid.model()->saveChanges();
        Fixture::settle();
        QVERIFY(!f.stored(QStringLiteral("C1")));
    }
};

// Provides main() with an application object, which the widgets need. The .moc include has to
// follow the class, because a class with Q_OBJECT defined in a .cpp file gets its meta-object code
// from there.
QTEST_MAIN(TestIconCategoryEditor)
#include "tst_iconcategoryeditor.moc"
