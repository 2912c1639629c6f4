// The places section of the point-of-interest editor, driven through its real
// widgets in a form grid.

#include "POIFixture.h"

#include "support/widgets/ComboBoxes.h"
#include "support/widgets/OffscreenWindow.h"

#include "inspectors/POILocationPickerView.h"
#include "inspectors/POIPlacesEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using namespace POIFixture;

namespace {

// A form grid of three columns holding the places section of `poi`, which every
// edit replaces before the section shows it again.
struct Harness
{
    Guide guide;
    POI poi;
    QWidget form;
    // Given its parent on construction, the layout is installed on the form and deleted with it.
    QGridLayout *grid = new QGridLayout(&form);
    POIPlacesEditor *editor = nullptr;
    // Counts the edits handed back by the section, so a test can tell an ignored action from one
    // that writes an equal record.
    int writes = 0;

    // The point of interest stands at the areas of these ids.
    explicit Harness(const QStringList &areas, bool quiet = false)
    {
        QList<Area> places;
        // Each id must exist in the fixture's store, since the result is dereferenced without a
        // check.
        for (const QString &id : areas)
            places.append(*guide.store->findArea(id));
        // Qualified, because the member of the same name hides the fixture's function here.
        poi = POIFixture::poi(QStringLiteral("ride"), quiet ? guide.quiet : guide.harbor, places);
        grid->setVerticalSpacing(16);
        grid->setColumnStretch(1, 1);
        // The section holds no record of its own: it reads through the first function and hands
        // each edited record to the second. The written return type matters, as without it the
        // lambda would return a copy instead of a reference to the member.
        editor = new POIPlacesEditor(
            &form, grid, 0, *guide.store, [this]() -> const POI & { return poi; },
            [this](POI next) {
                ++writes;
                poi = std::move(next);
                // Shows the section again from inside its own edit, while the widget that caused
                // the edit may still be handling its signal.
                editor->show();
            });
        editor->show();
        form.resize(420, 600);
        QVERIFY(Fixture::showWindow(form));
    }

    // The index must be in range. A row lasts as long as its place keeps its id: typing
    // coordinates keeps it, another location or area replaces it.
    POILocationPickerView *row(int index) const { return editor->rows().at(index); }
};

} // namespace

class TestPOIPlacesEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAndRemoveButtons();
    void removeTakesItsOwnPlace();
    void typingKeepsRowAndFocus();
    void pickingAnotherAreaReplacesTheRow();
    void pickerEntries();
    void locationWithOnlyGroupsSpringsBack();
    void addButton();
    void addButtonDisabledWithoutPlainAreas();
};

void TestPOIPlacesEditor::rowsAndRemoveButtons()
{
    Harness h({"pier", "cove", "inn-lobby"});
    QCOMPARE(h.editor->rows().size(), 3);
    // The first row offers no button, so the last remaining place cannot be removed from here.
    QVERIFY(!h.row(0)->removeButton()->isVisible());
    QVERIFY(h.row(1)->removeButton()->isVisible());
    QVERIFY(h.row(2)->removeButton()->isVisible());

    // Each row lies below the one before, the button at the trailing edge of its own place.
    const auto top = [&](QWidget *widget) { return widget->mapTo(&h.form, QPoint(0, 0)).y(); };
    QVERIFY(top(h.row(0)->coordinatesField()) < top(h.row(1)->locationPicker()));
    QVERIFY(top(h.row(1)->locationPicker()) < top(h.row(1)->removeButton()));
    QVERIFY(top(h.row(1)->removeButton()) < top(h.row(2)->locationPicker()));
    const QRect button(h.row(1)->removeButton()->mapTo(&h.form, QPoint(0, 0)), h.row(1)->removeButton()->size());
    // At a form width of 420 the button's right edge has to lie beyond 380, which leaves some room
    // for the margin.
    QVERIFY(button.right() > h.form.width() - 40);
    QVERIFY(top(h.row(2)->coordinatesField()) < top(h.editor->addButton()));
    QCOMPARE(h.row(1)->coordinatesField()->text(), QString());
}

void TestPOIPlacesEditor::removeTakesItsOwnPlace()
{
    Harness h({"pier", "cove", "inn-lobby"});
    // Guarded pointers read as null once their row is deleted, so a rebuilt row would fail the
    // comparison below and not pass as a stale address.
    QPointer<POILocationPickerView> first = h.row(0);
    QPointer<POILocationPickerView> last = h.row(2);
    QTest::mouseClick(h.row(1)->removeButton(), Qt::LeftButton);
    QCOMPARE(h.poi.locations.size(), 2);
    QCOMPARE(h.poi.locations.at(0).area, h.guide.pier);
    QCOMPARE(h.poi.locations.at(1).area, h.guide.innLobby);
    QCOMPARE(h.editor->rows(), (QList<POILocationPickerView *>{first, last}));
    QVERIFY(h.row(1)->removeButton()->isVisible());
    // A removed row may wait for deferred deletion, which the test's straight run does not trigger
    // by itself. This clears it before the next click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This row was built for index 2 and now stands at 1. Its button must act on the present
    // position, or the click would miss.
    QTest::mouseClick(h.row(1)->removeButton(), Qt::LeftButton);
    QCOMPARE(h.poi.locations.size(), 1);
    QCOMPARE(h.editor->rows().size(), 1);
}

void TestPOIPlacesEditor::typingKeepsRowAndFocus()
{
    Harness h({"pier", "cove"});
    POILocationPickerView *row = h.row(1);
    QLineEdit *field = row->coordinatesField();
    // The id ties a row to its place. Editing coordinates must leave it alone, or the row would be
    // replaced under the cursor.
    const QUuid id = h.poi.locations.at(1).id;
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    const QString typed = QStringLiteral("48.1, 11.5");
    // Checked after each key, because the text turns into a valid pair midway: at "48.1, 1" the
    // place can already store 1 as longitude, and showing the section again must not rewrite the
    // field as "48.100000, 1.000000".
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(field, typed.at(i).toLatin1());
        QCOMPARE(h.row(1), row);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->text(), typed.left(i + 1));
        QCOMPARE(field->cursorPosition(), i + 1);
    }
    QCOMPARE(h.poi.locations.at(1).id, id);
    QCOMPARE(h.poi.locations.at(1).latitude, std::optional<double>(48.1));
    QCOMPARE(h.poi.locations.at(1).longitude, std::optional<double>(11.5));
    QVERIFY(!h.poi.locations.at(0).latitude);

    // Leaving the field shows the stored form.
    h.row(0)->coordinatesField()->setFocus();
    QTRY_COMPARE(field->text(), QStringLiteral("48.100000, 11.500000"));
}

void TestPOIPlacesEditor::pickingAnotherAreaReplacesTheRow()
{
    Harness h({"pier", "inn-lobby"});
    POILocationPickerView *before = h.row(0);
    QCOMPARE(entries(before->areaPicker()), (QStringList{"Area pier", "Area cove"}));
    before->areaPicker()->setFocus();
    QTRY_VERIFY(before->areaPicker()->hasFocus());
    before->areaPicker()->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which QComboBox sends only for a user's choice,
    // so the test sends it by hand.
    Q_EMIT before->areaPicker()->activated(1);

    QCOMPARE(h.poi.locations.at(0).area, h.guide.cove);
    QCOMPARE(h.poi.locations.at(1).area, h.guide.innLobby);
    // The place gets a new id with its new area, so a new row stands in for the old one. The old
    // pointer is compared only as an address.
    QVERIFY(h.row(0) != before);
    QCOMPARE(h.row(0)->areaPicker()->currentText(), QStringLiteral("Area cove"));
    // Focus moves to the same picker in the new row, so someone using the keyboard does not lose
    // their place.
    QTRY_VERIFY(h.row(0)->areaPicker()->hasFocus());
}

void TestPOIPlacesEditor::pickerEntries()
{
    Harness h({"pier"});
    QComboBox *locations = h.row(0)->locationPicker();
    // A heading per type; the district without areas is left out, its section stays.
    QCOMPARE(entries(locations), (QStringList{"Parks", "Location harbor-park", "Location harbor-groups", "Districts",
                                              "Hotels", "Location harbor-inn"}));
    QCOMPARE(locations->currentText(), QStringLiteral("Location harbor-park"));
    const auto *model = qobject_cast<QStandardItemModel *>(locations->model());
    QVERIFY(model);
    // Headings share the model with the locations and take up indexes, but cannot be picked.
    // Counting them, the hotel below has index 5: three headings and two parks come before it.
    QVERIFY(!(model->item(0)->flags() & Qt::ItemIsSelectable));
    QVERIFY(model->item(1)->flags() & Qt::ItemIsSelectable);

    // Picking the hotel moves the place to its lobby.
    locations->setCurrentIndex(5);
    Q_EMIT locations->activated(5);
    QCOMPARE(h.poi.locations.at(0).location, h.guide.harborInn);
    QCOMPARE(h.poi.locations.at(0).area, h.guide.innLobby);
    QCOMPARE(entries(h.row(0)->areaPicker()), QStringList{"Area inn-lobby"});
}

void TestPOIPlacesEditor::locationWithOnlyGroupsSpringsBack()
{
    Harness h({"pier"});
    POILocationPickerView *row = h.row(0);
    const POI before = h.poi;
    row->locationPicker()->setCurrentIndex(2); // harbor-groups
    Q_EMIT row->locationPicker()->activated(2);
    QCOMPARE(h.poi, before);
    // No write also means the harness never calls show(), so the section itself has to put the
    // picker back.
    QCOMPARE(h.writes, 0);
    // The picker springs back to the place's location.
    QCOMPARE(h.row(0), row);
    QCOMPARE(row->locationPicker()->currentText(), QStringLiteral("Location harbor-park"));
}

void TestPOIPlacesEditor::addButton()
{
    Harness h({"pier", "cove"});
    QVERIFY(h.editor->addButton()->isEnabled());
    QCOMPARE(h.editor->addButton()->text(), QStringLiteral("+ Location / Area"));
    QTest::mouseClick(h.editor->addButton(), Qt::LeftButton);
    QCOMPARE(h.poi.locations.size(), 3);
    // With pier and cove in use, the lobby is the first free area of the harbor.
    QCOMPARE(h.poi.locations.at(2).area, h.guide.innLobby);
    QCOMPARE(h.editor->rows().size(), 3);
    QTRY_VERIFY(h.row(2)->locationPicker()->isVisible());
    QTest::mouseClick(h.editor->addButton(), Qt::LeftButton); // every area is used
    QCOMPARE(h.poi.locations.size(), 3);
    // The button depends on whether the resort has an area that is no group, not on whether one is
    // still free. The second click was accepted and changed nothing.
    QVERIFY(h.editor->addButton()->isEnabled());
}

void TestPOIPlacesEditor::addButtonDisabledWithoutPlainAreas()
{
    // The quiet resort has only a group area, so there is nothing a new place could stand at.
    Harness h({}, true);
    QVERIFY(h.editor->rows().isEmpty());
    QVERIFY(!h.editor->addButton()->isEnabled());
}

QTEST_MAIN(TestPOIPlacesEditor)
#include "tst_poiplaceseditor.moc"
