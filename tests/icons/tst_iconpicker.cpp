/*
 * Tests icon picking from the plain filter and suggestion functions up to the popover on a screen.
 * The widget tests mostly build a StoreFixture, whose in-memory store holds three known
 * categories, then an IconPicker over that store, and compare what the picker computes with the
 * section widgets it shows. The helpers shownSection and visibleHeaders lead from a header to its
 * widget and grid. The fixture is declared before the picker because the picker is given a pointer
 * to its store, and locals are destroyed in reverse order. Tests that click in a grid or measure
 * positions show the window first, since positions depend on the layout.
 */
#include "tst_iconpicker.h"

#include "support/RecordBuilders.h"
#include "support/widgets/OffscreenWindow.h"

#include "icons/IconGridView.h"
#include "icons/IconPicker.h"
#include "icons/IconSearch.h"
#include "icons/SearchField.h"
#include "model/ImageAsset.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

// A category whose identifier is its title.
IconCategory category(const QString &title, const QSet<QString> &icons, const QSet<IconCategoryUsage> &usage)
{
    IconCategory result = Fixture::titled(Fixture::iconCategory(title), title);
    result.icons = icons;
    result.usage = usage;
    return result;
}

// A store holding two point-of-interest categories and one for resorts.
struct StoreFixture
{
    // The icons are given as unordered sets, so the order the tests expect within a section comes
    // from the picker. The order of the categories, in contrast, is that of this list.
    // Icon/NotInCatalog must not turn up in a section: sectionsByCategory expects Rides without
    // it.
    StoreFixture()
        : store(new InMemoryDatabase, false)
    {
        store.setIconCategories({
            category(QStringLiteral("Rides"),
                     {QStringLiteral("Icon/SpaceMountain"), QStringLiteral("Icon/Carousel"),
                      QStringLiteral("Icon/Park"), QStringLiteral("Icon/NotInCatalog")},
                     {IconCategoryUsage::pois}),
            category(QStringLiteral("Food"), {QStringLiteral("Icon/Pizza"), QStringLiteral("Icon/Beer")},
                     {IconCategoryUsage::pois, IconCategoryUsage::areas}),
            category(QStringLiteral("Resorts"), {QStringLiteral("Icon/Disneyland")}, {IconCategoryUsage::resorts}),
        });
    }

    FirestoreManager store;
};

// Works on its own copy of the list, keeps the order of what is left and drops every occurrence of
// a removed name. Names that are not in the list are ignored.
QStringList without(QStringList icons, const QStringList &removed)
{
    for (const QString &icon : removed)
        icons.removeAll(icon);
    return icons;
}

// Returns the first section with this header, whether or not it is hidden at the moment; an empty
// string finds a section without a header. The result is null when nothing matches, and most
// callers use it at once, so they must ask for a header that exists.
IconPickerSection *shownSection(IconPicker &picker, const QString &header)
{
    for (IconPickerSection *section : picker.sectionViews()) {
        if (section->header().value_or(QString()) == header)
            return section;
    }
    return nullptr;
}

// Asks isHidden() and not isVisible(): a child of a window that was never shown is not visible,
// but it counts as hidden only if it was hidden itself. That lets tests read the headers without
// showing the picker.
QStringList visibleHeaders(IconPicker &picker)
{
    QStringList headers;
    for (IconPickerSection *section : picker.sectionViews()) {
        if (!section->isHidden())
            headers.append(section->header().value_or(QStringLiteral("(none)")));
    }
    return headers;
}

} // namespace

void TestIconPicker::filterIcons_data()
{
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QStringList>("expected");

    const QStringList some{"Icon/Park", "Icon/ParkingLot", "Icon/Spider-Man", "Icon/Spa", "Icon/CarPark"};
    QTest::newRow("empty list") << QStringList() << "Park" << QStringList();
    QTest::newRow("empty text keeps all") << some << "" << some;
    QTest::newRow("contains, order kept") << some << "Park"
                                          << QStringList{"Icon/Park", "Icon/ParkingLot", "Icon/CarPark"};
    QTest::newRow("lower case") << some << "park" << QStringList{"Icon/Park", "Icon/ParkingLot", "Icon/CarPark"};
    QTest::newRow("spaces around") << some << "  Park\t" << QStringList{"Icon/Park", "Icon/ParkingLot", "Icon/CarPark"};
    // Blanks are removed inside the text as well as around it, so "Pa rk" searches for "Park".
    QTest::newRow("space inside") << some << "Pa rk" << QStringList{"Icon/Park", "Icon/ParkingLot", "Icon/CarPark"};
    QTest::newRow("one side of a hyphen") << some << "Spider" << QStringList{"Icon/Spider-Man"};
    // The search text loses its hyphen but the icon name keeps it: "SpiderMan" does not occur in
    // "Spider-Man", while "Spider" in the row above does.
    QTest::newRow("hyphen removed from text only") << some << "Spider-Man" << QStringList();
    // Text that only becomes empty by the clean-up finds nothing, unlike text that was empty from
    // the start, which keeps the whole list.
    QTest::newRow("punctuation and blanks only") << some << "-. \t!" << QStringList();
    // Each full name contains "Icon" through its "Icon/" prefix, so an empty result shows that
    // only the part after the slash is compared.
    QTest::newRow("prefix is not searched") << some << "Icon" << QStringList();
    QTest::newRow("accented letters are distinct") << some << QStringLiteral("P\u00e1rk") << QStringList();
}

void TestIconPicker::filterIcons()
{
    QFETCH(QStringList, icons);
    QFETCH(QString, searchText);
    QFETCH(QStringList, expected);
    // Comparing the lists directly checks the order too: matches stay in the order of the input.
    QCOMPARE(IconSearch::filterIcons(icons, searchText), expected);
}

void TestIconPicker::copyIconName()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The clipboard is shared by the whole application and may still hold text from another test.
    // A known value makes sure that a copy which does nothing fails the comparison.
    clipboard->setText(QStringLiteral("before"));
    IconSearch::copyIconName(QStringLiteral("Icon/Park"));
    QCOMPARE(clipboard->text(), QStringLiteral("Park"));
    IconSearch::copyIconName(QStringLiteral("Icon/Spider-Man"));
    QCOMPARE(clipboard->text(), QStringLiteral("Spider-Man"));
}

void TestIconPicker::isSuggested_data()
{
    QTest::addColumn<QStringList>("suggestions");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("suggested");

    const QStringList spaceMountain{"Space Mountain"};
    QTest::newRow("whole name") << spaceMountain << "Icon/SpaceMountain" << true;
    // A word of the suggestion only has to occur in the name, so "Space" is enough for
    // SpaceMountainMission2. In the next row it is the second word, "Mountain", that matches.
    QTest::newRow("longer name") << spaceMountain << "Icon/SpaceMountainMission2" << true;
    QTest::newRow("second word") << spaceMountain << "Icon/BigThunderMountain" << true;
    // The match also works the other way round: the word "Space" contains the icon name "Spa".
    QTest::newRow("word contains name") << spaceMountain << "Icon/Spa" << true;
    QTest::newRow("unrelated") << spaceMountain << "Icon/Park" << false;
    QTest::newRow("case ignored") << QStringList{"PIZZA place"} << "Icon/Pizza" << true;
    QTest::newRow("punctuation removed") << QStringList{"Pizza!"} << "Icon/Pizza" << true;
    QTest::newRow("one letter elsewhere") << QStringList{"x"} << "Icon/Park" << false;
    QTest::newRow("one letter in name") << QStringList{"z"} << "Icon/Pizza" << true;
    QTest::newRow("no suggestions") << QStringList() << "Icon/Park" << false;
    // An empty string is contained in every name, so blank words have to be skipped; otherwise one
    // blank suggestion would mark the whole catalog as suggested.
    QTest::newRow("empty words") << QStringList{"   ", ""} << "Icon/Park" << false;
    // The first text matches nothing, so the result depends on the later ones being tried as well:
    // "Park" from "Big Park".
    QTest::newRow("later text") << QStringList{"Nothing", "Big Park"} << "Icon/Park" << true;
}

void TestIconPicker::isSuggested()
{
    QFETCH(QStringList, suggestions);
    QFETCH(QString, icon);
    QFETCH(bool, suggested);
    QCOMPARE(IconPicker::isSuggested(icon, suggestions), suggested);
}

void TestIconPicker::sectionsByCategory()
{
    StoreFixture fixture;
    IconPicker picker(&fixture.store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"),
                      {QStringLiteral("Space Mountain")}, {IconCategoryUsage::pois}, false);

    const QStringList uncategorized = fixture.store.uncategorizedIcons();
    // Icon/Spa matches the suggestion "Space Mountain" by name, but no category lists it. It
    // therefore stays here and is missing from the suggested section expected below, which takes
    // only icons available for the requested usage.
    QVERIFY(uncategorized.contains(QStringLiteral("Icon/Spa")));
    // Icon/SpaceMountain moves from Rides to the suggestions, so Rides keeps two icons. Within the
    // categories the icons are sorted by name, and Resorts is left out because its usage is not
    // pois. The flag is false for the last section, which has nothing below it to be divided from.
    const QList<IconPicker::Section> expected{
        {QStringLiteral("Suggested Icons"), {QStringLiteral("Icon/SpaceMountain")}, true},
        {QStringLiteral("Rides"), {QStringLiteral("Icon/Carousel"), QStringLiteral("Icon/Park")}, true},
        {QStringLiteral("Food"), {QStringLiteral("Icon/Beer"), QStringLiteral("Icon/Pizza")}, true},
        {QStringLiteral("Other Icons"), uncategorized, false},
    };
    QCOMPARE(picker.sections(), expected);
    // Icon/Disneyland is listed only under Resorts, whose usage this picker does not ask for.
    // Icon/Beer is available because one matching usage suffices: Food has both pois and areas.
    QVERIFY(!picker.isIconAvailable(QStringLiteral("Icon/Disneyland")));
    QVERIFY(picker.isIconAvailable(QStringLiteral("Icon/Beer")));

    // "Other Icons" is neither limited to available icons nor stripped of suggestions.
    QStringList others = expected.last().icons;
    // These are the catalog icons held by the fixture's three categories. Icon/Disneyland is among
    // them although this picker does not offer Resorts: being in some category is enough to keep
    // an icon out of "Other Icons".
    QStringList expectedOthers = without(ImageAsset::allIcons(), {"Icon/SpaceMountain", "Icon/Carousel", "Icon/Park",
                                                                  "Icon/Pizza", "Icon/Beer", "Icon/Disneyland"});
    // Both lists are sorted so that only their contents are compared, not their order.
    others.sort();
    expectedOthers.sort();
    QCOMPARE(others, expectedOthers);
    QCOMPARE(visibleHeaders(picker),
             (QStringList{"Suggested Icons", "Rides", "Food", "Other Icons"}));

    // Without suggestions the suggested section and its divider do not show.
    IconPicker plain(&fixture.store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"), {},
                     {IconCategoryUsage::areas}, false);
    // Food is the one category with the areas usage, so Rides disappears along with Resorts.
    QCOMPARE(visibleHeaders(plain), (QStringList{"Food", "Other Icons"}));
}

void TestIconPicker::sectionsWithAllIcons()
{
    StoreFixture fixture;
    // With the last argument true, one section without a header holds the whole catalog in place
    // of the category sections and "Other Icons".
    IconPicker picker(&fixture.store, QStringLiteral("Icon/Icons"), QStringLiteral("Icon/Icons"), {},
                      {IconCategoryUsage::allCases().begin(), IconCategoryUsage::allCases().end()}, true);
    const QList<IconPicker::Section> sections = picker.sections();
    QCOMPARE(sections.size(), 2);
    // The suggested section keeps its place in the list even when it is empty, so the section with
    // all icons is at index 1 in both pickers here.
    QVERIFY(sections.at(0).icons.isEmpty());
    QCOMPARE(sections.at(1).header, std::nullopt);
    QCOMPARE(sections.at(1).icons, ImageAsset::allIcons());
    QVERIFY(!sections.at(1).bottomDivider);

    // Suggested icons stay in the all-icons section.
    IconPicker suggesting(&fixture.store, QString(), QStringLiteral("Icon/Icons"), {QStringLiteral("Pizza")}, {},
                          true);
    // Here suggestions are drawn from the whole catalog: Icon/PizzaPlanetTruck is in no category
    // and the usage set is empty, yet it is suggested.
    QCOMPARE(suggesting.sections().at(0).icons,
             (QStringList{"Icon/Pizza", "Icon/PizzaPlanetTruck"}));
    // This is the size of the whole catalog, so the number has to be changed whenever an icon is
    // added or removed.
    QCOMPARE(suggesting.sections().at(1).icons.size(), 563);
}

void TestIconPicker::searchHidesEmptySections()
{
    StoreFixture fixture;
    IconPicker picker(&fixture.store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"), {},
                      {IconCategoryUsage::pois}, false);
    QTest::keyClicks(picker.searchField(), QStringLiteral("pizz"));
    QCOMPARE(picker.searchText(), QStringLiteral("pizz"));
    // "pizz" leaves Icon/Pizza in Food, where Icon/Beer drops out, and Icon/PizzaPlanetTruck among
    // the uncategorized icons. Rides has no match, so its header goes too.
    QCOMPARE(visibleHeaders(picker), (QStringList{"Food", "Other Icons"}));
    QCOMPARE(shownSection(picker, QStringLiteral("Food"))->shownIcons(), QStringList{"Icon/Pizza"});
    QCOMPARE(shownSection(picker, QStringLiteral("Other Icons"))->shownIcons(),
             QStringList{"Icon/PizzaPlanetTruck"});

    // Typed keys are added to what the field holds; without clearing it the search would be for
    // "pizzzzzz".
    picker.searchField()->clear();
    QTest::keyClicks(picker.searchField(), QStringLiteral("zzzz"));
    QVERIFY(visibleHeaders(picker).isEmpty());
    // Without a result the field and the clear button must stay, so that the user can change the
    // search or still reset the icon.
    QVERIFY(!picker.searchField()->isHidden());
    QVERIFY(!picker.clearButton()->isHidden());
}

void TestIconPicker::clickingAnIconChoosesAndDismisses()
{
    StoreFixture fixture;
    IconPicker picker(&fixture.store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"), {},
                      {IconCategoryUsage::pois}, false);
    QVERIFY(Fixture::showWindow(picker));
    QSignalSpy chosen(&picker, &IconPicker::iconChanged);
    QSignalSpy dismissed(&picker, &IconPicker::dismissRequested);

    IconGridView *grid = shownSection(picker, QStringLiteral("Rides"))->grid();
    // No suggestions were given, so Icon/SpaceMountain stays in Rides this time. The order matters
    // below: row 0, which is clicked, is Icon/Carousel.
    QCOMPARE(grid->icons(), (QStringList{"Icon/Carousel", "Icon/Park", "Icon/SpaceMountain"}));
    QCOMPARE(grid->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Carousel"));
    QCOMPARE(grid->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Icon"));
    QCOMPARE(grid->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("Icon/Carousel"));
    // The click goes to the viewport because that is the widget in which an item view receives its
    // mouse events.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellCenter(0));

    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("Icon/Carousel"));
    QCOMPARE(picker.icon(), QStringLiteral("Icon/Carousel"));
    QCOMPARE(dismissed.size(), 1);
}

void TestIconPicker::clearIconSetsTheDefault()
{
    StoreFixture fixture;
    IconPicker picker(&fixture.store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"), {},
                      {IconCategoryUsage::pois}, false);
    QSignalSpy chosen(&picker, &IconPicker::iconChanged);
    QSignalSpy dismissed(&picker, &IconPicker::dismissRequested);
    QCOMPARE(picker.clearButton()->text(), QStringLiteral("Clear Icon"));
    QCOMPARE(picker.searchField()->placeholderText(), QStringLiteral("Search"));
    QTest::mouseClick(picker.clearButton(), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    // Clearing reports the default icon passed as the third constructor argument, not an empty
    // name.
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("Icon/Attraction"));
    QCOMPARE(dismissed.size(), 1);
}

void TestIconPicker::copyNameFromTheContextMenu()
{
    StoreFixture fixture;
    IconPicker picker(&fixture.store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"), {},
                      {IconCategoryUsage::pois}, false);
    QVERIFY(Fixture::showWindow(picker));
    QSignalSpy chosen(&picker, &IconPicker::iconChanged);
    QSignalSpy dismissed(&picker, &IconPicker::dismissRequested);

    IconGridView *grid = shownSection(picker, QStringLiteral("Food"))->grid();
    // Emitting the signal stands in for a right click. Food is sorted as Beer, Pizza, so cell 1 is
    // Icon/Pizza.
    Q_EMIT grid->customContextMenuRequested(grid->cellCenter(1));
    // The menu is looked up while it is open, so the handler must open it without blocking: a
    // nested event loop would keep the emit above from returning. It also has to be a descendant
    // of the picker to be found.
    auto *menu = picker.findChild<QMenu *>();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Copy Name"));
    menu->actions().at(0)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Pizza"));
    // Copying a name must neither choose the icon nor close the picker.
    QCOMPARE(chosen.size(), 0);
    QCOMPARE(dismissed.size(), 0);
    menu->close();
}

void TestIconPicker::followsTheStoresCategories()
{
    StoreFixture fixture;
    IconPicker picker(&fixture.store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"), {},
                      {IconCategoryUsage::pois}, false);
    QList<IconCategory> categories = fixture.store.iconCategories();
    categories.append(category(QStringLiteral("<b>Shows</b>"), {QStringLiteral("Icon/Fireworks")},
                               {IconCategoryUsage::pois}));
    // The picker already exists at this point, and no events are processed before the checks, so
    // it has to update its sections during this call.
    fixture.store.setIconCategories(categories);

    QCOMPARE(visibleHeaders(picker), (QStringList{"Rides", "Food", "<b>Shows</b>", "Other Icons"}));
    // Titles from the database are shown as they are, never as rich text.
    QLabel *header = shownSection(picker, QStringLiteral("<b>Shows</b>"))->headerLabel();
    QCOMPARE(header->textFormat(), Qt::PlainText);
    QCOMPARE(header->text(), QStringLiteral("<b>Shows</b>"));
    // Icon/Fireworks has a category now, so it must leave the uncategorized icons in the same
    // update.
    QVERIFY(!shownSection(picker, QStringLiteral("Other Icons"))->icons().contains(QStringLiteral("Icon/Fireworks")));
}

void TestIconPicker::tileColourAndSelection()
{
    StoreFixture fixture;
    IconPicker picker(&fixture.store, QStringLiteral("Icon/Park"), QStringLiteral("Icon/Attraction"), {},
                      {IconCategoryUsage::pois}, false);
    picker.setIconBackgroundColor(Qt::darkGreen);
    QVERIFY(Fixture::showWindow(picker));
    IconGridView *grid = shownSection(picker, QStringLiteral("Rides"))->grid();
    QCOMPARE(grid->tileDelegate()->tileColor(), QColor(Qt::darkGreen));
    QCOMPARE(grid->tileDelegate()->selectedIcon(), QStringLiteral("Icon/Park"));

    // The tile in the grid shows the picker's colour at its corner area.
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    const QImage shot = grid->viewport()->grab(cell).toImage();
    // The sample lies halfway across and six image pixels below the top edge, where the background
    // is expected and not the icon's drawing.
    QCOMPARE(shot.pixelColor(shot.width() / 2, 6), QColor(Qt::darkGreen));

    // The same grid must take over the new selection; its pointer is used again right after the
    // change.
    picker.setIcon(QStringLiteral("Icon/Carousel"));
    QCOMPARE(grid->tileDelegate()->selectedIcon(), QStringLiteral("Icon/Carousel"));

    // Seven columns: the eighth icon starts the second row.
    IconGridView *others = shownSection(picker, QStringLiteral("Other Icons"))->grid();
    // Takes the row in the model, which is the icon's index and not the line it is drawn on.
    // Indexes 0 to 6 share the first line, and index 7 begins the next one, 80 pixels further
    // down.
    const auto cellTop = [others](int row) { return others->visualRect(others->model()->index(row, 0)).top(); };
    QCOMPARE(cellTop(6), cellTop(0));
    QCOMPARE(cellTop(7), cellTop(0) + 80);
}

void TestIconPicker::otherNormalisationFormIsTheCatalogName()
{
    // "\u212Aennel" starts with a Kelvin sign, canonically the letter K: the catalog's
    // "Icon/Kennel". A category listing it offers that tile, and a record whose icon
    // is spelled so sees that tile selected.
    StoreFixture fixture;
    QList<IconCategory> categories = fixture.store.iconCategories();
    // The two spellings are different strings to QString, so a plain comparison with the catalog
    // would drop this icon. The picker has to normalize names before looking them up.
    categories.append(category(QStringLiteral("Pets"), {QStringLiteral("Icon/\u212Aennel")}, {IconCategoryUsage::pois}));
    fixture.store.setIconCategories(categories);
    IconPicker picker(&fixture.store, QStringLiteral("Icon/\u212Aennel"), QStringLiteral("Icon/Attraction"), {},
                      {IconCategoryUsage::pois}, false);
    IconPickerSection *pets = shownSection(picker, QStringLiteral("Pets"));
    QVERIFY(pets);
    QCOMPARE(pets->icons(), QStringList{QStringLiteral("Icon/Kennel")});
    QCOMPARE(pets->grid()->tileDelegate()->selectedIcon(), QStringLiteral("Icon/Kennel"));
    // The category's spelling must also count when the uncategorized icons are worked out, or the
    // tile would be offered twice.
    QVERIFY(!shownSection(picker, QStringLiteral("Other Icons"))->icons().contains(QStringLiteral("Icon/Kennel")));
}

void TestIconPicker::popoverClosesOnChoice()
{
    StoreFixture fixture;
    QWidget anchor;
    anchor.resize(100, 30);
    QVERIFY(Fixture::showWindow(anchor));
    // The popover is deleted once a choice closes it. The QPointer turns null at that moment,
    // which is what the test waits for.
    QPointer<IconPicker> picker = IconPicker::popUp(&anchor, &fixture.store, QStringLiteral("Icon/Park"),
                                                    QStringLiteral("Icon/Attraction"), {},
                                                    {IconCategoryUsage::pois}, false, Qt::red);
    QVERIFY(picker->isVisible());
    QVERIFY(picker->height() <= 700);
    QTest::mouseClick(picker->clearButton(), Qt::LeftButton);
    // Retries while processing events, since the deletion need not have happened by the time the
    // click returns.
    QTRY_VERIFY(picker.isNull());
}

void TestIconPicker::popoverGeometryWhileSearching_data()
{
    // Where the "Choose Icon…" button stands, as fractions of the screen's free area.
    QTest::addColumn<QPointF>("at");
    QTest::newRow("top left") << QPointF(0, 0);
    QTest::newRow("top right") << QPointF(1, 0);
    QTest::newRow("bottom left") << QPointF(0, 1);
    QTest::newRow("bottom right") << QPointF(1, 1);
    QTest::newRow("middle") << QPointF(0.5, 0.5);
    QTest::newRow("right edge") << QPointF(1, 0.3);
}

// The popover stays on the screen and at its button wherever the button is, and while
// the user searches its search field stays at its top and the results fill it from
// there: it shrinks to what it shows, no blank space above or below.
void TestIconPicker::popoverGeometryWhileSearching()
{
    QFETCH(QPointF, at);
    StoreFixture fixture;
    QWidget anchor;
    anchor.resize(110, 30);
    const QRect screen = anchor.screen()->availableGeometry();
    // The anchor's size is subtracted first, so the fraction 1 puts it flush with the far edge and
    // not beyond it. On an area 1000 wide, a button 110 wide starts 890 from the left and ends at
    // the right edge.
    anchor.move(screen.left() + int(at.x() * (screen.width() - anchor.width())),
                screen.top() + int(at.y() * (screen.height() - anchor.height())));
    QVERIFY(Fixture::showWindow(anchor));
    const QRect button(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    QPointer<IconPicker> picker = IconPicker::popUp(&anchor, &fixture.store, QStringLiteral("Icon/Park"),
                                                    QStringLiteral("Icon/Attraction"), {QStringLiteral("Coaster")},
                                                    {IconCategoryUsage::pois}, false);
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    // The side is read once, right after opening. The later checks hold the popover to it, so it
    // must not jump to the other side of the button when it shrinks or grows.
    const bool above = picker->geometry().bottom() < button.top();

    // Run after opening and after each change of the search. A failing check returns only from
    // this lambda: the test is marked as failed, but its remaining steps still run.
    const auto checkPlacement = [&] {
        const QRect frame = picker->geometry();
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // Hanging from the button's edge, centred on it unless the screen's edge is near.
        QCOMPARE(above ? frame.bottom() + 1 : frame.top() - 1, above ? button.top() : button.bottom());
        // One pixel of difference is allowed because the centre of a rectangle is rounded to whole
        // pixels.
        QVERIFY2(std::abs(frame.center().x() - button.center().x()) <= 1 || frame.left() == screen.left()
                     || frame.right() == screen.right(),
                 qPrintable(QStringLiteral("%1..%2 at %3..%4").arg(frame.left()).arg(frame.right()).arg(button.left()).arg(button.right())));
        // Nothing below the sections: the popover is as tall as what it shows.
        QCOMPARE(picker->height(), picker->sizeHint().height());
        QVERIFY(picker->scrollArea()->height() <= IconPicker::maximumScrollHeight);
    };
    checkPlacement();
    // Measured inside the popover and not on the screen: a popover above its button keeps its
    // bottom edge there, so its top moves as the height changes.
    const int fieldTop = picker->searchField()->mapTo(picker, QPoint(0, 0)).y();
    // Offered before searching: the suggestion, categories and the rest.
    QVERIFY(visibleHeaders(*picker).size() >= 3);

    // Checking after each key covers the intermediate results for "c", "co" and so on. No events
    // are processed in between, so the popover must have its new size and place when the key event
    // returns.
    for (const QChar key : QStringLiteral("coffee")) {
        QTest::keyClick(picker->searchField(), key.toLatin1());
        checkPlacement();
        QCOMPARE(picker->searchField()->mapTo(picker, QPoint(0, 0)).y(), fieldTop);
    }
    QCOMPARE(picker->searchText(), QStringLiteral("coffee"));
    // The one result starts the sections at the top of the scrolled area.
    QCOMPARE(visibleHeaders(*picker), QStringList{QStringLiteral("Other Icons")});
    IconPickerSection *result = shownSection(*picker, QStringLiteral("Other Icons"));
    QCOMPARE(result->shownIcons(), QStringList{QStringLiteral("Icon/Coffee")});
    QCOMPARE(result->mapTo(picker->scrollArea()->viewport(), QPoint(0, 0)).y(), 0);
    // The scrolled area is exactly as high as the one section left, without spare room or a need
    // to scroll.
    QCOMPARE(picker->scrollArea()->height(), result->sizeHint().height());
    // The rectangle is in the coordinates of the grid's viewport, so it is mapped to the popover
    // before checking that the whole tile lies inside.
    const QRect tile = result->grid()->visualRect(result->grid()->model()->index(0, 0));
    QVERIFY(picker->rect().contains(QRect(result->grid()->viewport()->mapTo(picker, tile.topLeft()), tile.size())));

    // Emptying the search shows everything again, in the same place.
    QTest::keyClick(picker->searchField(), Qt::Key_A, Qt::ControlModifier);
    // Deleting the selected text empties the field in one edit, so the popover grows from a single
    // result to its full content in one step.
    QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
    checkPlacement();
    // Rides, Food and "Other Icons" already make three.
    QVERIFY(visibleHeaders(*picker).size() >= 3);
    picker->close();
}
