// The point-of-interest editor in the inspector column and in the
// "New Point of Interest" window, driven through its real widgets.

#include "POIFixture.h"

#include "support/widgets/ComboBoxes.h"
#include "support/widgets/OffscreenWindow.h"

#include "inspectors/CreationWindow.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/POIInspector.h"
#include "inspectors/POILocationPickerView.h"
#include "inspectors/POIPlacesEditor.h"
#include "inspectors/controls/CoordinatesInputField.h"
#include "inspectors/controls/SortingTextField.h"
#include "inspectors/controls/TitleTextFieldGroup.h"
#include "navigation/core/SelectionManager.h"
#include "store/CommandManager.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace POIFixture;

namespace {

// The inspector column of a window whose selection the test sets.
struct Column
{
    // Members are built in this order and destroyed in reverse, so the inspector, which is handed
    // the store, the selection and the channel, goes away before any of them. Keep it below all
    // three.
    Guide guide;
    SelectionManager selection;
    CommandManager channel;
    Inspector inspector{*guide.store, selection, &channel};
    // Two places, pier first and inn-lobby second. The tests reach the second row through index 1,
    // because the first row has no remove button.
    POI ride = POIFixture::poi(QStringLiteral("ride"), guide.harbor, {guide.pier, guide.innLobby},
                               Category::attraction, CategoryType::thrillRide);

    // The record enters the store before any test selects it. The qualified show() call runs
    // QWidget's own function, whatever Inspector declares under that name.
    Column()
    {
        guide.store->setPOIs({ride});
        inspector.resize(380, 900);
        inspector.QWidget::show();
    }

    // Null while the column shows no editor or one of another class, since qobject_cast returns
    // null for both. Tests therefore wait on QTRY_VERIFY(c.editor()) before they dereference it.
    POIInspector *editor() const { return qobject_cast<POIInspector *>(inspector.editor()); }

    // Reaches the ride through its first place, location then area then record, so the record
    // stands in the third column.
    void selectInResort()
    {
        selection.select(SidebarItem::forResort(guide.harbor),
                         QList<ItemRepresentable>{toItem(guide.harborPark), toItem(guide.pier), toItem(ride)});
    }
    // The shorter path: the record follows its category directly. The category has to be the
    // ride's own, attraction, for the two items to agree.
    void selectInCategories()
    {
        selection.select(SidebarItem::fixedEntry(SidebarItemType::categories, QStringLiteral("Icon/Star")),
                         QList<ItemRepresentable>{toItem(Category(Category::attraction)), toItem(ride)});
    }
};

} // namespace

// Drives the editor through clicks and keys, then reads the outcome from the session's edited
// record and from the widgets. Each test builds its own guide, so an edit or a save in one cannot
// reach the next.
class TestPOIInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownForASelectedPOI_data();
    void shownForASelectedPOI();
    void categoryTypeAndIcon();
    void statusOpeningAndResort();
    void typingInAPlaceKeepsFocus();
    void invalidPlaceCoordinates();
    void saveFromTheCategoriesView();
    void discardRestoresPlaces();
    void newPointOfInterest_data();
    void newPointOfInterest();
};

// Both ways of selecting the record must lead to the same editor, so one set of expectations runs
// for each.
void TestPOIInspector::shownForASelectedPOI_data()
{
    QTest::addColumn<bool>("categories");
    QTest::newRow("resorts") << false;
    QTest::newRow("categories") << true;
}

void TestPOIInspector::shownForASelectedPOI()
{
    QFETCH(bool, categories);
    Column c;
    categories ? c.selectInCategories() : c.selectInResort();
    // The wait runs the event loop, so the column may build its editor some time after the
    // selection changes.
    QTRY_VERIFY(c.editor());
    // The visibility and position checks below need a window that is really on screen and laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(&c.inspector));
    POIInspector &editor = *c.editor();
    // Compares the whole record: filling the widgets must not write anything back, or the session
    // would open already modified.
    QCOMPARE(editor.poiSession().edited(), c.ride);
    QVERIFY(!editor.poiSession().isModified());
    QCOMPARE(editor.titleView()->titleFields()->titleField()->text(), QStringLiteral("POI ride"));
    QCOMPARE(editor.categoryPicker()->currentText(), QStringLiteral("Attractions"));
    QCOMPARE(editor.typePicker()->currentText(), QStringLiteral("Thrill Ride"));
    QCOMPARE(editor.resortPicker()->currentText(), QStringLiteral("Resort harbor"));
    QCOMPARE(editor.places()->rows().size(), 2);
    QVERIFY(editor.actions()->deleteButton()->isVisible());
    QCOMPARE(editor.actions()->deleteButton()->text(), QStringLiteral("Delete Point of Interest…"));

    // The form's rows read top to bottom, the places after the resort.
    const auto top = [&](QWidget *widget) { return widget->mapTo(&editor, QPoint(0, 0)).y(); };
    QVERIFY(top(editor.categoryPicker()) < top(editor.typePicker()));
    QVERIFY(top(editor.typePicker()) < top(editor.openingField()));
    QVERIFY(top(editor.openingField()) < top(editor.resortPicker()));
    QVERIFY(top(editor.resortPicker()) < top(editor.places()->rows().at(0)->locationPicker()));
    QVERIFY(top(editor.places()->rows().at(1)->coordinatesField()) < top(editor.places()->addButton()));
}

// Walks one record through three categories. Each pick changes the type choices, the type or the
// icon, and the next step starts from what the last one left behind.
void TestPOIInspector::categoryTypeAndIcon()
{
    Column c;
    c.selectInResort();
    QTRY_VERIFY(c.editor());
    POIInspector &editor = *c.editor();
    QCOMPARE(editor.titleView()->icon(), QStringLiteral("Icon/ThrillRide"));
    QCOMPARE(entries(editor.typePicker()).size(), 6);

    pick(editor.categoryPicker(), QStringLiteral("Shops"));
    // isVisible() is also false when a parent is hidden, but the column is shown on construction
    // and the picker is visible again for Dining below, so this is about the row itself.
    QVERIFY(!editor.typePicker()->isVisible()); // no Type row for shops
    QCOMPARE(editor.titleView()->icon(), QStringLiteral("Icon/Shopping"));
    // The type survives while its row is hidden, so a return to Attractions would find the thrill
    // ride again.
    QCOMPARE(editor.poiSession().edited().type, std::optional<CategoryType>(CategoryType::thrillRide));

    pick(editor.categoryPicker(), QStringLiteral("Dining"));
    QVERIFY(editor.typePicker()->isVisible());
    QCOMPARE(entries(editor.typePicker()),
             (QStringList{"Snacks & Drinks", "Quick Service", "Table Service", "Bar"}));
    // A thrill ride is no dining type, so the type falls to the first dining choice and the icon
    // follows it.
    QCOMPARE(editor.typePicker()->currentText(), QStringLiteral("Snacks & Drinks"));
    QCOMPARE(editor.titleView()->icon(), QStringLiteral("Icon/SnacksDrinks"));

    // The icon is still the default for Snacks & Drinks, so it counts as not chosen by hand and
    // moves on to the default for Bar.
    pick(editor.typePicker(), QStringLiteral("Bar"));
    QCOMPARE(editor.poiSession().edited().type, std::optional<CategoryType>(CategoryType::bar));
    QCOMPARE(editor.titleView()->icon(), QStringLiteral("Icon/FoodAndWine"));
    QVERIFY(editor.actions()->saveButton()->isEnabled());
}

void TestPOIInspector::statusOpeningAndResort()
{
    Column c;
    c.selectInResort();
    QTRY_VERIFY(c.editor());
    POIInspector &editor = *c.editor();
    QStringList statuses;
    for (QAbstractButton *button : editor.statusPicker()->buttons())
        statuses.append(button->text());
    QCOMPARE(statuses, (QStringList{"Available", "Retired", "Seasonal"}));
    // QButtonGroup::button() looks up by id, not by position. Id 2 must belong to the third title
    // read above, Seasonal.
    QTest::mouseClick(editor.statusPicker()->button(2), Qt::LeftButton);
    QCOMPARE(editor.poiSession().edited().status, POIStatus(POIStatus::seasonal));

    editor.openingField()->setFocus();
    // Selecting the text makes the typed digits replace the year shown; otherwise they would be
    // inserted beside it.
    editor.openingField()->selectAll();
    QTest::keyClicks(editor.openingField(), QStringLiteral("1975"));
    QTest::keyClick(editor.openingField(), Qt::Key_Return);
    QCOMPARE(editor.poiSession().edited().opening, 1975);

    // The resorts that have locations; "empty" has none.
    QCOMPARE(entries(editor.resortPicker()), (QStringList{"Resort harbor", "Resort summit", "Resort quiet"}));
    // The new resort drops both harbor places and puts one in their stead, at the first area of
    // its first location.
    pick(editor.resortPicker(), QStringLiteral("Resort summit"));
    QCOMPARE(editor.poiSession().edited().resort, c.guide.summit);
    QCOMPARE(editor.places()->rows().size(), 1);
    QCOMPARE(editor.places()->rows().at(0)->areaPicker()->currentText(), QStringLiteral("Area summit-peak"));
    // The status set at the start is still there: every edit builds on the session's current
    // record, and a change of resort touches only the resort and the places.
    QCOMPARE(editor.poiSession().edited().status, POIStatus(POIStatus::seasonal));
}

void TestPOIInspector::typingInAPlaceKeepsFocus()
{
    Column c;
    c.selectInResort();
    QTRY_VERIFY(c.editor());
    QVERIFY(QTest::qWaitForWindowExposed(&c.inspector));
    POIInspector &editor = *c.editor();
    // Kept from before the typing, so the comparison below shows that the row is the same widget
    // and was not rebuilt by a write.
    POILocationPickerView *row = editor.places()->rows().at(1);
    QLineEdit *field = row->coordinatesField();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("-33.856784, 151.215297"));
    QCOMPARE(editor.places()->rows().at(1), row);
    QVERIFY(field->hasFocus());
    // The text has to stay as typed while the field has focus, although the record below already
    // holds the parsed value. Leaving the field is not needed to store it.
    QCOMPARE(field->text(), QStringLiteral("-33.856784, 151.215297"));
    QCOMPARE(editor.poiSession().edited().locations.at(1).latitude, std::optional<double>(-33.856784));
    QVERIFY(editor.actions()->saveButton()->isEnabled());
}

// Text in a place's coordinates that is no pair of numbers holds back saving, with
// the reason; leaving the field, or removing the place, withdraws it.
void TestPOIInspector::invalidPlaceCoordinates()
{
    Column c;
    c.selectInResort();
    QTRY_VERIFY(c.editor());
    QVERIFY(QTest::qWaitForWindowExposed(&c.inspector));
    POIInspector &editor = *c.editor();
    // The title edit gives the session a change to save. Without it the button would be disabled
    // anyway and would tell nothing about the coordinates.
    QLineEdit *title = editor.titleView()->titleFields()->titleField();
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral(" II"));
    QPushButton *save = editor.actions()->saveButton();
    QVERIFY(save->isEnabled());

    CoordinatesInputField *field = editor.places()->rows().at(1)->coordinatesField();
    field->setFocus();
    // A single number is no pair, so the entry is invalid and the place, which had no coordinates,
    // still has none.
    QTest::keyClicks(field, QStringLiteral("48.1"));
    QVERIFY(!field->isEntryValid());
    QVERIFY(!save->isEnabled());
    QCOMPARE(save->toolTip(), CoordinatesText::invalidEntryText());
    QVERIFY(!editor.poiSession().edited().locations.at(1).latitude);
    // On losing focus the field returns to the stored text, which is empty here. Saving opens
    // again because the title change is still pending.
    title->setFocus();
    QTRY_COMPARE(field->text(), QString());
    QVERIFY(save->isEnabled());

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    QVERIFY(!save->isEnabled());
    // The invalid text goes with its row: one of two places remains, and neither the block nor its
    // tooltip may outlive the field that caused them.
    QTest::mouseClick(editor.places()->rows().at(1)->removeButton(), Qt::LeftButton);
    QCOMPARE(editor.poiSession().edited().locations.size(), 1);
    QVERIFY(save->isEnabled());
    QCOMPARE(save->toolTip(), QString());
}

void TestPOIInspector::saveFromTheCategoriesView()
{
    Column c;
    c.selectInCategories();
    QTRY_VERIFY(c.editor());
    POIInspector &editor = *c.editor();
    pick(editor.categoryPicker(), QStringLiteral("Dining"));
    QTest::mouseClick(editor.actions()->saveButton(), Qt::LeftButton);
    settle();
    QVERIFY(database(c.guide).document(QStringLiteral("pois"), QStringLiteral("ride")));
    // The selection moves to the record's new category; the column has no editor then.
    QTRY_COMPARE(c.inspector.branch(), Inspector::Branch::noItemSelectedForCategory);
    QCOMPARE(c.selection.primaryContent()->id, QStringLiteral("dining"));
}

void TestPOIInspector::discardRestoresPlaces()
{
    Column c;
    c.selectInResort();
    QTRY_VERIFY(c.editor());
    POIInspector &editor = *c.editor();
    // Takes away inn-lobby. The add button then picks the first harbor area not in use, in the
    // order pier, cove, inn-lobby: pier is taken, so cove comes in. The count is two again, but
    // the record differs.
    QTest::mouseClick(editor.places()->rows().at(1)->removeButton(), Qt::LeftButton);
    QTest::mouseClick(editor.places()->addButton(), Qt::LeftButton);
    QCOMPARE(editor.places()->rows().size(), 2);
    QCOMPARE(editor.poiSession().edited().locations.at(1).area, c.guide.cove);
    QVERIFY(editor.poiSession().isModified());
    QTest::mouseClick(editor.actions()->discardButton(), Qt::LeftButton);
    QCOMPARE(editor.poiSession().edited(), c.ride);
    // The rows must follow the restored record too, so the second one shows the lobby and not the
    // cove.
    QCOMPARE(editor.places()->rows().at(1)->areaPicker()->currentText(), QStringLiteral("Area inn-lobby"));
    QVERIFY(!editor.actions()->saveButton()->isEnabled());
}

// The number of places is expected twice: as rows in the fresh editor and as entries in the stored
// document. The quiet resort has only a group, so no place can be proposed there.
void TestPOIInspector::newPointOfInterest_data()
{
    QTest::addColumn<QString>("resort");
    QTest::addColumn<int>("places");
    QTest::newRow("with a place") << "harbor" << 1;
    QTest::newRow("without a place") << "quiet" << 0;
}

void TestPOIInspector::newPointOfInterest()
{
    QFETCH(QString, resort);
    QFETCH(int, places);
    Guide guide;
    SelectionManager shared;
    shared.setSidebar(SidebarItem::forResort(*guide.store->findResort(resort)));
    // The pointer turns null when the window is destroyed, and with WA_DeleteOnClose closing
    // destroys it. That is how the test sees below that creating has closed the window.
    QPointer<CreationWindow> window =
        new CreationWindow(ItemKind::poi, QStringLiteral("New Point of Interest"), *guide.store, shared);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(Fixture::showWindow(*window));
    auto *editor = qobject_cast<POIInspector *>(window->editor());
    QVERIFY(editor);
    QCOMPARE(editor->places()->rows().size(), places);
    // A new record has an empty title, which keeps Create disabled until one is typed.
    QVERIFY(!editor->actions()->createButton()->isEnabled());
    QCOMPARE(editor->actions()->createButton()->text(), QStringLiteral("Create Point of Interest"));

    QLineEdit *title = editor->titleView()->titleFields()->titleField();
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Tidal Wave"));
    QVERIFY(editor->actions()->createButton()->isEnabled());
    // Read before the click, because the editor and its session are gone once the window closes.
    const QString id = editor->poiSession().edited().id;
    QTest::mouseClick(editor->actions()->createButton(), Qt::LeftButton);
    QTRY_VERIFY(!window);
    const std::optional<DocumentFields> stored = database(guide).document(QStringLiteral("pois"), id);
    QVERIFY(stored);
    QCOMPARE(*stored->find(QStringLiteral("title"))->toString(), QStringLiteral("Tidal Wave"));
    // A record without places still stores the field, as an array of size 0, so the lookup has a
    // value in both rows.
    QCOMPARE(stored->find(QStringLiteral("locations"))->toArray()->size(), places);
}

// Starts a full QApplication, which widgets need. The moc include below it is required because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPOIInspector)
#include "tst_poiinspector.moc"
