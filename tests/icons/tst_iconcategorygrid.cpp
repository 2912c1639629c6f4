// The icon-category grid as a user meets it: its panes, edit mode and saving, on a
// store that listens to an in-memory database.
#include "tst_iconcategorygrid.h"

#include "icons/ContentUnavailableLabel.h"
#include "icons/IconCategoryGrid.h"
#include "icons/IconCategoryGridModel.h"
#include "icons/IconGridView.h"
#include "icons/IconTileListView.h"
#include "icons/SearchField.h"
#include "model/ImageAsset.h"
#include "model/RecordDocuments.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

namespace {

const QString collection = QStringLiteral("iconCategories");
// A name that the panes cannot show, but that has to survive editing and saving.
const QString outside = QStringLiteral("Icon/NotInTheCatalog");

// Two categories in the database, delivered to the store by its listener: "rides"
// holding Park, Star and a name outside the catalog, and "empty" holding nothing.
struct GridFixture
{
    // The records are written before the listener is added, and the constructor waits for the
    // delivery, so each test starts with a filled store.
    GridFixture()
        : database(new InMemoryDatabase)
        , store(database, false)
        , grid(store)
    {
        put(QStringLiteral("rides"), QStringLiteral("Rides"), {QStringLiteral("Icon/Park"), QStringLiteral("Icon/Star"), outside});
        put(QStringLiteral("empty"), QStringLiteral("Empty"), {}, 2);
        store.addIconCategoryListener();
        waitForStore();
        grid.resize(900, 700);
    }

    // Writes straight to the database, past the store, as another client would. The change reaches
    // the grid only through the listener, so callers wait before relying on it. The fixed usage
    // lets a test see whether a save keeps fields that the grid does not edit.
    void put(const QString &id, const QString &title, const QStringList &icons, qint64 order = 1)
    {
        IconCategory category;
        category.id = id;
        category.title = title;
        category.order = order;
        category.icons = QSet<QString>(icons.cbegin(), icons.cend());
        category.usage = {IconCategoryUsage::pois};
        database->putDocument(collection, id, RecordDocuments::writeIconCategoryDocument(category));
    }

    // Runs the event loop until the store holds what the database holds.
    void waitForStore() { QTRY_VERIFY(storeMatches()); }
    // Compares by id, so the order of the records does not matter. The size is checked first
    // because a record left over in the store would otherwise go unnoticed; a record the store
    // lacks compares unequal as an empty optional.
    bool storeMatches() const
    {
        const QList<IconCategory> expected = stored();
        if (expected.size() != store.iconCategories().size())
            return false;
        for (const IconCategory &category : expected) {
            if (store.findIconCategory(category.id) != category)
                return false;
        }
        return true;
    }
    // Decodes with the application's own reader, so whole records are compared and not raw fields.
    QList<IconCategory> stored() const
    {
        QList<IconCategory> result;
        for (const Document &document : database->documents(collection))
            result.append(RecordDocuments::iconCategoryFromDocument(document));
        return result;
    }
    // Empty when the document does not exist. Tests that dereference the result directly rely on
    // the record being there.
    std::optional<IconCategory> storedCategory(const QString &id) const
    {
        const std::optional<DocumentFields> fields = database->document(collection, id);
        if (!fields)
            return std::nullopt;
        return RecordDocuments::iconCategoryFromDocument({id, *fields});
    }
    IconCategoryGridModel &model() { return *grid.model(); }
    void show(const QString &id)
    {
        grid.setCategoryID(id);
        grid.show();
    }

    // The order of these members matters: the store is built on the database and the grid on the
    // store, and destruction runs the other way, so the grid goes before the store it uses.
    InMemoryDatabase *database;
    FirestoreManager store;
    IconCategoryGrid grid;
};

// Turns "Park" into "Icon/Park" and keeps the order given, since the panes are compared as ordered
// lists.
QStringList names(std::initializer_list<const char *> shortNames)
{
    QStringList result;
    for (const char *name : shortNames)
        result.append(QStringLiteral("Icon/") + QLatin1String(name));
    return result;
}

// For comparisons in which the order does not count.
QSet<QString> nameSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

// Steps of a table: "-Park" removes Park, "+Zebra" adds Zebra.
void apply(IconCategoryGridModel &model, const QStringList &steps)
{
    for (const QString &step : steps) {
        // The first character is dropped whatever it is, so every step needs its sign: "Zebra"
        // alone would add "Icon/ebra".
        const QString name = QStringLiteral("Icon/") + step.mid(1);
        if (step.startsWith(u'-'))
            model.removeIcon(name);
        else
            model.addIcon(name);
    }
}

} // namespace

void TestIconCategoryGrid::paneContentAndOrder_data()
{
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("bottomStart");

    // The bottom pane normally starts with the first three names in name order. The circle row
    // moves "Icon/1901", the very first name, to the top pane, so its bottom pane starts one name
    // later.
    const QStringList catalog = IconCategoryGridModel::catalogByName();
    QTest::newRow("park, star and an outside name")
        << (names({"Star", "Park"}) << outside) << names({"Park", "Star"}) << catalog.mid(0, 3);
    // Catalog order puts "Circle-Vision" before "Circle"; name order after it.
    QTest::newRow("circle names") << names({"Circle", "Circle-Vision", "1901"})
                                  << names({"1901", "Circle-Vision", "Circle"}) << catalog.mid(1, 3);
    // The set is not empty here, yet the top pane is, and the whole catalog is on offer below.
    QTest::newRow("only outside names") << QStringList{outside} << QStringList{} << catalog.mid(0, 3);
}

// The two panes sort differently: the top one keeps catalog order, the bottom one goes by name.
// Together they hold each catalog name once, and a name outside the catalog appears in neither.
void TestIconCategoryGrid::paneContentAndOrder()
{
    QFETCH(QStringList, icons);
    QFETCH(QStringList, top);
    QFETCH(QStringList, bottomStart);

    GridFixture fixture;
    fixture.put(QStringLiteral("case"), QStringLiteral("Case"), icons);
    fixture.waitForStore();
    fixture.show(QStringLiteral("case"));
    // Panes and model are compared in edit mode, where the icons not yet in the category are
    // offered.
    fixture.model().startEditing();

    IconCategoryGridModel &model = fixture.model();
    QCOMPARE(model.icons(), top);
    QCOMPARE(fixture.grid.iconsView()->icons(), top);
    // The bottom pane: every other catalog icon, in name order.
    const QStringList bottom = fixture.grid.availableIconsView()->icons();
    // Only visible icons are subtracted: the first row has three names in its set but two in the
    // top pane, so the bottom pane is two short of the catalog.
    QCOMPARE(bottom.size(), ImageAsset::allIcons().size() - top.size());
    QCOMPARE(bottom.mid(0, 3), bottomStart);
    QVERIFY(std::is_sorted(bottom.cbegin(), bottom.cend()));
    for (const QString &name : top)
        QVERIFY(!bottom.contains(name));
    QVERIFY(!bottom.contains(outside));
    // An index is -1 when the name is in the top pane, as both are in the circle row; the order is
    // then not checked. Otherwise the shorter name comes first, the reverse of catalog order.
    const qsizetype circle = bottom.indexOf(QStringLiteral("Icon/Circle"));
    const qsizetype vision = bottom.indexOf(QStringLiteral("Icon/Circle-Vision"));
    QVERIFY(circle < 0 || vision < 0 || circle < vision);
    // The outside name stays in the edited set.
    QCOMPARE(model.editedIcons().contains(outside), icons.contains(outside));
}

// Saving depends on whether the edited set differs from the stored one, not on whether something
// was done. Steps that cancel out, or that add a name already there, leave nothing to save.
void TestIconCategoryGrid::saveEnabling_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("just entered edit mode") << QStringList{} << false;
    QTest::newRow("removed one") << QStringList{"-Park"} << true;
    QTest::newRow("removed and added back") << QStringList{"-Park", "+Park"} << false;
    QTest::newRow("added one") << QStringList{"+Zebra"} << true;
    QTest::newRow("added and removed") << QStringList{"+Zebra", "-Zebra"} << false;
    QTest::newRow("added one already listed") << QStringList{"+Star"} << false;
    // Only the outside name is left in the set. An empty top pane does not prevent saving.
    QTest::newRow("removed both catalog names") << QStringList{"-Park", "-Star"} << true;
}

void TestIconCategoryGrid::saveEnabling()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, enabled);

    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    // The isVisible() checks and the mouse clicks need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    QTest::mouseClick(fixture.grid.editButton(), Qt::LeftButton);
    QVERIFY(fixture.grid.saveButton()->isVisible());
    QVERIFY(!fixture.grid.saveButton()->isEnabled());

    apply(fixture.model(), steps);
    // No waiting: the button has to follow the model at once.
    QCOMPARE(fixture.grid.saveButton()->isEnabled(), enabled);
    QCOMPARE(fixture.model().canSave(), enabled);
}

void TestIconCategoryGrid::addAll_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("added");

    // "circle" finds every name with Circle in it, "CarthayCircle" too.
    QStringList circles;
    // The expected names are derived from the catalog itself, so the row stays right when the
    // catalog gains a name with "circle" in it.
    for (const QString &name : ImageAsset::allIcons()) {
        if (name.contains(QStringLiteral("circle"), Qt::CaseInsensitive))
            circles.append(name);
    }
    // Makes sure that the row really covers a match in the middle of a word.
    QVERIFY(circles.contains(QStringLiteral("Icon/CarthayCircle")));
    QTest::newRow("a word") << "circle" << circles;
    // Spaces and case are ignored by the search: " ze bra " is matched as "zebra".
    QTest::newRow("spaced and in lower case") << " ze bra " << names({"Zebra"});
    QTest::newRow("nothing found") << "qqqq" << QStringList{};
    // Punctuation is ignored as well. A query with nothing left to match finds nothing, not
    // everything.
    QTest::newRow("only punctuation") << "-!?" << QStringList{};
}

void TestIconCategoryGrid::addAll()
{
    QFETCH(QString, query);
    QFETCH(QStringList, added);

    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    QTest::mouseClick(fixture.grid.editButton(), Qt::LeftButton);
    QPushButton *addAll = fixture.grid.addAllButton();
    QVERIFY(!addAll->isVisible()); // only while the bottom search holds text

    QTest::keyClicks(fixture.grid.availableSearchField(), query);
    QVERIFY(addAll->isVisible());
    // The text in the field decides whether the button is visible, and the matches decide whether
    // it can be pressed.
    QCOMPARE(addAll->isEnabled(), !added.isEmpty());
    QCOMPARE(fixture.grid.availableIconsView()->isVisible(), !added.isEmpty());
    QCOMPARE(fixture.grid.noAvailableResultsView()->isVisible(), added.isEmpty());

    // Taken before the click. It includes the outside name, so the comparison below also shows
    // that adding icons removes none.
    const QSet<QString> before = fixture.model().editedIcons();
    if (addAll->isEnabled())
        QTest::mouseClick(addAll, Qt::LeftButton);
    QCOMPARE(fixture.model().editedIcons(), before + nameSet(added));
    // The query stays; nothing is left to add for it.
    QCOMPARE(fixture.grid.availableSearchField()->text(), query);
    QCOMPARE(fixture.model().availableIconsSearchText(), query);
    QVERIFY(addAll->isVisible());
    QVERIFY(!addAll->isEnabled());
    // Every match has moved to the top pane, so a successful query ends in the same view as one
    // that never matched. The title quotes the query as typed, spaces included.
    QVERIFY(fixture.grid.noAvailableResultsView()->isVisible());
    QCOMPARE(fixture.grid.noAvailableResultsView()->label()->title(), NoSearchResultsView::titleFor(query));
    QCOMPARE(fixture.grid.saveButton()->isEnabled(), !added.isEmpty());
}

// Saves an edit of "rides" and checks the stored set: Park, Star and the outside name, without
// Star and with Zebra, give Park, Zebra and the outside name.
void TestIconCategoryGrid::outsideNameKeptOnSave()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    fixture.model().startEditing();
    apply(fixture.model(), {QStringLiteral("-Star"), QStringLiteral("+Zebra")});
    // Leaves only the requests of the save itself in the log.
    fixture.database->clearRequests();
    QTest::mouseClick(fixture.grid.saveButton(), Qt::LeftButton);
    // Edit mode ends with the click, before the database has taken the change.
    QVERIFY(!fixture.model().isEditing());
    QTRY_COMPARE(fixture.database->requests(), QStringList{QStringLiteral("update iconCategories/rides")});
    QTRY_VERIFY(fixture.storedCategory(QStringLiteral("rides"))->icons.contains(QStringLiteral("Icon/Zebra")));

    const IconCategory saved = *fixture.storedCategory(QStringLiteral("rides"));
    QCOMPARE(saved.icons, (QSet<QString>{QStringLiteral("Icon/Park"), QStringLiteral("Icon/Zebra"), outside}));
    // Title and usage are not edited in the grid and must come through the save unchanged.
    QCOMPARE(saved.title, QStringLiteral("Rides"));
    QCOMPARE(saved.usage, QSet<IconCategoryUsage>{IconCategoryUsage::pois});
    // Once the listener delivers, the grid shows the saved set as unmodified.
    QTRY_VERIFY(!fixture.model().isModified());
    QCOMPARE(fixture.grid.iconsView()->icons(), names({"Park", "Zebra"}));
}

// Follows an empty category from the invitation to add icons to the opposite end, where the
// category holds the whole catalog and nothing is left to offer.
void TestIconCategoryGrid::noIconsOffersAddIcons()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("empty"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    IconCategoryGrid &grid = fixture.grid;
    QVERIFY(grid.noIconsView()->isVisible());
    QVERIFY(!grid.iconsView()->isVisible());
    QCOMPARE(grid.noIconsView()->label()->title(), QStringLiteral("No Icons"));
    QCOMPARE(grid.noIconsView()->descriptionLabel()->text(),
             QStringLiteral("You can add icons by editing this icon category."));
    QVERIFY(grid.addIconsButton()->isVisible());
    QVERIFY(!grid.bottomPane()->isVisible());

    QTest::mouseClick(grid.addIconsButton(), Qt::LeftButton);
    QVERIFY(fixture.model().isEditing());
    QVERIFY(!grid.addIconsButton()->isVisible());
    // The top pane is still empty and keeps its label, but the button that led into edit mode is
    // gone.
    QVERIFY(grid.noIconsView()->isVisible());
    QVERIFY(grid.bottomPane()->isVisible());
    QCOMPARE(grid.availableIconsView()->icons(), IconCategoryGridModel::catalogByName());

    // Adding every icon leaves the bottom pane with "No Available Icons".
    for (const QString &name : ImageAsset::allIcons())
        fixture.model().addIcon(name);
    // A different view from the one for a search without matches: here no query is set and the
    // catalog itself is used up.
    QVERIFY(grid.noAvailableIconsView()->isVisible());
    QCOMPARE(grid.noAvailableIconsView()->label()->title(), QStringLiteral("No Available Icons"));
    QCOMPARE(grid.noAvailableIconsView()->descriptionLabel()->text(), QStringLiteral("There are no icons available."));
    // The top pane lists the full catalog in catalog order, while the bottom pane above had it in
    // name order.
    QCOMPARE(grid.iconsView()->icons(), ImageAsset::allIcons());
}

void TestIconCategoryGrid::searchShowsNoResults()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    IconCategoryGrid &grid = fixture.grid;
    QTest::keyClicks(grid.searchField(), QStringLiteral("sta"));
    // "sta" matches Star but not Park, so the search ignores case and narrows what the category
    // holds.
    QCOMPARE(grid.iconsView()->icons(), names({"Star"}));
    QTest::keyClicks(grid.searchField(), QStringLiteral("x"));
    QVERIFY(grid.noResultsView()->isVisible());
    QCOMPARE(grid.noResultsView()->label()->title(), QStringLiteral("No Results for “stax”"));
    // Back to "sta", which matches Star again, so the list has to replace the label.
    QTest::keyClick(grid.searchField(), Qt::Key_Backspace);
    QVERIFY(grid.iconsView()->isVisible());
    // Punctuation alone finds nothing.
    grid.searchField()->clear();
    QTest::keyClicks(grid.searchField(), QStringLiteral(". ,"));
    QVERIFY(grid.noResultsView()->isVisible());
}

// Edit mode and the text of the bottom search belong to the grid and outlive a change of category;
// the pending edit belongs to one category and is dropped when another one is shown.
void TestIconCategoryGrid::switchingCategoryWhileEditing()
{
    GridFixture fixture;
    fixture.put(QStringLiteral("food"), QStringLiteral("Food"), names({"Pizza", "Beer"}), 3);
    fixture.waitForStore();
    fixture.show(QStringLiteral("rides"));
    IconCategoryGridModel &model = fixture.model();
    model.startEditing();
    model.removeIcon(QStringLiteral("Icon/Park"));
    QTest::keyClicks(fixture.grid.availableSearchField(), QStringLiteral("p"));

    fixture.grid.setCategoryID(QStringLiteral("food"));
    QVERIFY(model.isEditing());
    QVERIFY(fixture.grid.bottomPane()->isVisible());
    QCOMPARE(fixture.grid.iconsView()->icons(), names({"Beer", "Pizza"}));
    // The new category is its own starting point, so the removal made in the first one does not
    // count as a change here.
    QVERIFY(!model.canSave());
    QCOMPARE(model.availableIconsSearchText(), QStringLiteral("p"));

    // The change to the other category was dropped.
    fixture.grid.setCategoryID(QStringLiteral("rides"));
    // Park is back, because coming from another category starts from the stored icons.
    QCOMPARE(fixture.grid.iconsView()->icons(), names({"Park", "Star"}));

    // No category: empty space, and the state comes back with the same category.
    model.removeIcon(QStringLiteral("Icon/Star"));
    fixture.grid.setCategoryID(std::nullopt);
    QVERIFY(!fixture.grid.contentWidget()->isVisible());
    fixture.grid.setCategoryID(QStringLiteral("rides"));
    QVERIFY(fixture.grid.contentWidget()->isVisible());
    QVERIFY(model.isEditing());
    // Star is still removed. Passing through no category and returning to the same one keeps the
    // pending edit, unlike the detour through "food" above.
    QCOMPARE(fixture.grid.iconsView()->icons(), names({"Park"}));
}

void TestIconCategoryGrid::cancelRestoresTheStoredIcons()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    fixture.model().startEditing();
    apply(fixture.model(), {QStringLiteral("-Park"), QStringLiteral("+Zebra")});
    QCOMPARE(fixture.grid.iconsView()->icons(), names({"Star", "Zebra"}));
    // Cleared so that the check at the end sees only what cancelling would send.
    fixture.database->clearRequests();
    QTest::mouseClick(fixture.grid.cancelButton(), Qt::LeftButton);
    QVERIFY(!fixture.model().isEditing());
    QVERIFY(!fixture.grid.bottomPane()->isVisible());
    QVERIFY(fixture.grid.editButton()->isVisible());
    QCOMPARE(fixture.grid.iconsView()->icons(), names({"Park", "Star"}));
    QCOMPARE(fixture.model().editedIcons().contains(outside), true);
    // Gives a queued request the chance to run, so that the empty log means that none was sent.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.database->requests(), QStringList{});
}

void TestIconCategoryGrid::clickingTiles()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    IconTileListView *top = fixture.grid.iconsView();
    // The tool tip shows the name without its "Icon/" prefix.
    QCOMPARE(top->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Park"));

    // Outside edit mode a click changes nothing.
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, top->cellCenter(0));
    QCOMPARE(top->icons(), names({"Park", "Star"}));
    QVERIFY(top->cellDelegate()->badgeIcon().isEmpty());

    QTest::mouseClick(fixture.grid.editButton(), Qt::LeftButton);
    // The marks fade in.
    QCOMPARE(top->cellDelegate()->badgeIcon(), QStringLiteral("Icon/CircleRemove"));
    // Read right after the click, while the fade is still under way; the next check waits for its
    // end.
    QVERIFY(top->cellDelegate()->badgeOpacity() < 1.0);
    QTRY_COMPARE(top->cellDelegate()->badgeOpacity(), 1.0);
    // The same click on the same cell now removes Park, since the list is in edit mode.
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, top->cellCenter(0));
    QCOMPARE(top->icons(), names({"Star"}));

    IconTileListView *bottom = fixture.grid.availableIconsView();
    QCOMPARE(bottom->cellDelegate()->badgeIcon(), QStringLiteral("Icon/CircleAdd"));
    // Narrows the bottom pane to one icon, so that cell 0 is known to be Zebra.
    QTest::keyClicks(fixture.grid.availableSearchField(), QStringLiteral("zebra"));
    QCOMPARE(bottom->icons(), names({"Zebra"}));
    QTest::mouseClick(bottom->viewport(), Qt::LeftButton, {}, bottom->cellCenter(0));
    QCOMPARE(top->icons(), names({"Star", "Zebra"}));
    // The query is still "zebra", and its only match has just moved to the top pane.
    QVERIFY(fixture.grid.noAvailableResultsView()->isVisible());

    // Leaving edit mode fades the marks out; a click then changes nothing again.
    QTest::mouseClick(fixture.grid.cancelButton(), Qt::LeftButton);
    // The mark's name is cleared only when the fade-out has finished, so this has to wait.
    QTRY_VERIFY(top->cellDelegate()->badgeIcon().isEmpty());
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, top->cellCenter(0));
    QCOMPARE(top->icons(), names({"Park", "Star"}));
}

// At the narrowest the grid gets, in edit mode with "Add All" shown, no control of
// either bar lies over another (the search fields' clear buttons stay free), and
// entering and leaving edit mode keeps the keyboard in the grid.
void TestIconCategoryGrid::barsNeverOverlap()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    IconCategoryGrid &grid = fixture.grid;
    // The window must be active and not merely exposed, because the focus checks below need
    // keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    // The larger of the hint and the explicit minimum is the narrowest width that respects both.
    grid.resize(grid.minimumSizeHint().expandedTo(grid.minimumSize()).width(), 700);
    grid.editButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid.editButton(), Qt::Key_Space);
    QTRY_VERIFY(grid.bottomPane()->isVisible());
    // The edit button, which had the focus, gives way to other controls in edit mode, so the focus
    // has to move on; it goes to the bottom search field.
    QCOMPARE(QApplication::focusWidget(), grid.availableSearchField());
    // "ca" has matches, so "Add All" appears and the lower bar is at its fullest.
    QTest::keyClicks(grid.availableSearchField(), QStringLiteral("ca"));
    QTRY_VERIFY(grid.addAllButton()->isVisible());
    // A short pause for the layout to settle after the button has appeared.
    QTest::qWait(20);

    // The controls sit in different parents, so their rectangles are brought into the grid's
    // coordinates before they are compared.
    const auto rect = [&grid](const QWidget *widget) { return QRect(widget->mapTo(&grid, QPoint(0, 0)), widget->size()); };
    // Each bar lists its controls from left to right; the loop compares each one with its left
    // neighbour.
    const QList<QList<QWidget *>> bars{{grid.searchField(), grid.cancelButton(), grid.saveButton()},
                                       {grid.availableSearchField(), grid.addAllButton()}};
    for (const QList<QWidget *> &bar : bars) {
        for (qsizetype i = 0; i < bar.size(); ++i) {
            QVERIFY(grid.rect().contains(rect(bar.at(i))));
            // QRect::right() is the last pixel inside the rectangle, so the strict comparison
            // means that no pixel column is shared, while touching controls would still pass.
            if (i > 0)
                QVERIFY2(rect(bar.at(i - 1)).right() < rect(bar.at(i)).left(), qPrintable(bar.at(i)->objectName()));
        }
    }

    grid.cancelButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid.cancelButton(), Qt::Key_Space);
    QTRY_VERIFY(!grid.bottomPane()->isVisible());
    // Cancelling hides the button that had the focus, and the focus returns to the edit button.
    QCOMPARE(QApplication::focusWidget(), grid.editButton());
}

// Checks positions at the fixture's size of 900 by 700, in edit mode from the first click on.
void TestIconCategoryGrid::layoutAtTheWindowSize()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    IconCategoryGrid &grid = fixture.grid;
    const QRect bar = grid.toolbar()->geometry();
    QCOMPARE(bar.top(), 0);
    QCOMPARE(bar.width(), grid.width());
    QVERIFY(grid.searchField()->geometry().left() < grid.editButton()->geometry().left());
    QVERIFY(grid.editButton()->geometry().right() <= bar.width());

    QTest::mouseClick(grid.editButton(), Qt::LeftButton);
    QTRY_VERIFY(grid.bottomPane()->height() > 0);
    // The bottom pane is at least half of the region below the toolbar, and both
    // panes are side by side with the cancel and save buttons in the bar.
    const int region = grid.splitter()->height();
    QVERIFY2(grid.bottomPane()->height() >= region / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(grid.bottomPane()->height()).arg(region)));
    QVERIFY(grid.topPane()->height() >= IconCategoryGrid::gridMinimumHeight);
    QVERIFY(grid.cancelButton()->geometry().right() < grid.saveButton()->geometry().left());

    // Tiles: 72-point tiles in columns 88 points apart, from the leading edge.
    IconTileListView *bottom = grid.availableIconsView();
    // The rectangles from visualRect() are relative to the viewport, so they can be compared with
    // its width below.
    const QRect first = bottom->visualRect(bottom->model()->index(0, 0));
    const QRect second = bottom->visualRect(bottom->model()->index(1, 0));
    QCOMPARE(second.left() - first.left(), IconCellDelegate::cellSide);
    QCOMPARE(second.top(), first.top());
    QVERIFY(first.left() <= IconTileListView::padding);
    const QRectF tile = IconCellDelegate::tileRect(first);
    QCOMPARE(tile.width(), 72.0);
    // As many columns as fit: the next row starts below the first.
    int columns = 0;
    // Counts cells until one no longer starts at the top of the first row. The list holds nearly
    // the whole catalog, enough to wrap at this width.
    while (bottom->visualRect(bottom->model()->index(columns, 0)).top() == first.top())
        ++columns;
    QVERIFY(columns >= 8);
    QVERIFY(columns * IconCellDelegate::cellSide <= bottom->viewport()->width());
    // Bounds the space left over at the end of a row: with 88-point cells it must stay below 88 +
    // 44 = 132 points, one and a half cells.
    QVERIFY((columns + 1) * IconCellDelegate::cellSide > bottom->viewport()->width() - IconCellDelegate::cellSide / 2);
    const QRect wrapped = bottom->visualRect(bottom->model()->index(columns, 0));
    QCOMPARE(wrapped.left(), first.left());
    QCOMPARE(wrapped.top(), first.top() + IconCellDelegate::cellSide);
    // The mark's plate lies over the tile's top-leading corner, inside the cell.
    const QRectF plate = IconCellDelegate::badgePlateRect(first);
    QVERIFY(plate.contains(tile.topLeft()));
    QVERIFY(QRectF(first).contains(plate));
}

void TestIconCategoryGrid::copyName()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    // Runs once outside edit mode and once inside, as the menu has to work the same in both.
    for (const bool editing : {false, true}) {
        if (editing)
            fixture.model().startEditing();
        // Emptied each time, so the second round cannot pass on the text copied by the first.
        QGuiApplication::clipboard()->clear();
        IconTileListView *view = fixture.grid.iconsView();
        // Emits the signal directly instead of simulating a right click. Cell 1 is Star, after
        // Park.
        Q_EMIT view->customContextMenuRequested(view->cellCenter(1));
        auto *menu = view->findChild<QMenu *>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Copy Name"));
        menu->actions().at(0)->trigger();
        menu->close();
        // The menu is looked up as a child of the view, so the old one must be gone before the
        // next round searches again.
        delete menu;
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Star"));
        QCOMPARE(view->icons(), names({"Park", "Star"}));
    }
}

// The grid saves the stored record with only its icons changed: a second save, or
// a save after another editor changed the title, keeps what was saved in between.
void TestIconCategoryGrid::saveKeepsWhatOthersSaved()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    IconCategoryGridModel &model = fixture.model();

    model.startEditing();
    model.addIcon(QStringLiteral("Icon/Zebra"));
    model.saveChanges();
    // Waits for the store and not just the database, because the next edit starts from the store's
    // record.
    QTRY_COMPARE(fixture.store.findIconCategory(QStringLiteral("rides"))->icons.contains(QStringLiteral("Icon/Zebra")),
                 true);

    // Another editor renames the category and changes its order.
    IconCategory renamed = *fixture.storedCategory(QStringLiteral("rides"));
    // The renamed record is a copy of the stored one, so it already contains Zebra, and this save
    // does not undo the first.
    renamed.title = QStringLiteral("Rides and Shows");
    renamed.order = 7;
    fixture.store.saveIconCategory(renamed);
    QTRY_COMPARE(fixture.store.findIconCategory(QStringLiteral("rides"))->title, QStringLiteral("Rides and Shows"));

    model.startEditing();
    // Entering edit mode starts from the renamed record; nothing differs from it yet.
    QVERIFY(!model.canSave());
    model.addIcon(QStringLiteral("Icon/Yeti"));
    model.saveChanges();
    QTRY_VERIFY(fixture.storedCategory(QStringLiteral("rides"))->icons.contains(QStringLiteral("Icon/Yeti")));
    const IconCategory saved = *fixture.storedCategory(QStringLiteral("rides"));
    QCOMPARE(saved.title, QStringLiteral("Rides and Shows"));
    QCOMPARE(saved.order, 7);
    // The three original names and one from each of the two saves.
    QCOMPARE(saved.icons, (QSet<QString>{QStringLiteral("Icon/Park"), QStringLiteral("Icon/Star"),
                                         QStringLiteral("Icon/Zebra"), QStringLiteral("Icon/Yeti"), outside}));
}

// Another client's changes reach the grid in three stages: shown at once when not editing, still
// shown while an edit has no changes, and taken only as the new baseline once there are some.
void TestIconCategoryGrid::baselineFollowsTheStore()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    IconCategoryGridModel &model = fixture.model();

    // Not editing: another client's new icons are shown.
    fixture.put(QStringLiteral("rides"), QStringLiteral("Rides"), names({"Park", "Star", "Beer"}));
    QTRY_COMPARE(fixture.grid.iconsView()->icons(), names({"Beer", "Park", "Star"}));

    // Editing without a change yet: still followed.
    model.startEditing();
    fixture.put(QStringLiteral("rides"), QStringLiteral("Rides"), names({"Park", "Star"}));
    QTRY_COMPARE(fixture.grid.iconsView()->icons(), names({"Park", "Star"}));

    // An edit in progress is never replaced; it is saved over the new record.
    model.addIcon(QStringLiteral("Icon/Zebra"));
    fixture.put(QStringLiteral("rides"), QStringLiteral("Rides 2"), names({"Park"}));
    // The baseline moves to the new title while the edited set stays as it was. That is why the
    // save below carries "Rides 2" and not the title the edit began with.
    QTRY_COMPARE(model.baseline()->title, QStringLiteral("Rides 2"));
    QCOMPARE(fixture.grid.iconsView()->icons(), names({"Park", "Star", "Zebra"}));
    // Measured against the new baseline, which holds only Park, the edit is still a change.
    QVERIFY(model.canSave());
    model.saveChanges();
    QTRY_VERIFY(fixture.storedCategory(QStringLiteral("rides"))->icons.contains(QStringLiteral("Icon/Zebra")));
    QCOMPARE(fixture.storedCategory(QStringLiteral("rides"))->title, QStringLiteral("Rides 2"));
}

// A record deleted during an edit must not come back through a save, and the edit itself must not
// be lost.
void TestIconCategoryGrid::deletedCategoryCannotBeSaved()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    IconCategoryGridModel &model = fixture.model();
    model.startEditing();
    model.addIcon(QStringLiteral("Icon/Zebra"));
    QVERIFY(fixture.grid.saveButton()->isEnabled());

    fixture.database->removeDocument(collection, QStringLiteral("rides"));
    QTRY_VERIFY(model.isRecordGone());
    QVERIFY(!fixture.grid.saveButton()->isEnabled());
    // The grid still shows the edit, which can be cancelled.
    QCOMPARE(fixture.grid.iconsView()->icons(), names({"Park", "Star", "Zebra"}));
    fixture.database->clearRequests();
    // Calls the model directly, past the disabled button, so the model has to refuse by itself.
    model.saveChanges();
    QCoreApplication::processEvents();
    QCOMPARE(fixture.database->requests(), QStringList{});
    QVERIFY(!fixture.storedCategory(QStringLiteral("rides")));

    // Created again elsewhere: the grid follows the new record and can save again.
    fixture.put(QStringLiteral("rides"), QStringLiteral("Rides"), names({"Park"}));
    QTRY_VERIFY(!model.isRecordGone());
    // The pending edit still has Star and Zebra beyond the new record's Park, so there is
    // something to save again.
    QVERIFY(fixture.grid.saveButton()->isEnabled());
}

void TestIconCategoryGrid::failedSaveKeepsTheEdit()
{
    GridFixture fixture;
    fixture.show(QStringLiteral("rides"));
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.grid));
    IconCategoryGridModel &model = fixture.model();
    QSignalSpy failed(&model, &IconCategoryGridModel::saveFailed);
    // The failure stays in force until clearFailures() below, so it meets the save made in
    // between.
    fixture.database->setFailure(InMemoryDatabase::Operation::SetDocument, DatabaseError{QStringLiteral("Permission denied")});

    model.startEditing();
    model.addIcon(QStringLiteral("Icon/Zebra"));
    QTest::mouseClick(fixture.grid.saveButton(), Qt::LeftButton);
    // Edit mode ends when the save starts and returns only when the failure arrives, so the signal
    // is awaited before anything is checked.
    QTRY_COMPARE(failed.size(), 1);
    // Back in edit mode with the edit, ready to save again, and the error shown.
    QVERIFY(model.isEditing());
    QVERIFY(model.editedIcons().contains(QStringLiteral("Icon/Zebra")));
    QVERIFY(fixture.grid.saveButton()->isEnabled());
    // The error box is a child of the grid and does not block, otherwise the test could not go on
    // to inspect it.
    auto *box = fixture.grid.findChild<QMessageBox *>();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("The icon category “Rides” (rides) could not be saved."));
    QCOMPARE(box->informativeText(), QStringLiteral("Permission denied"));
    box->accept();

    fixture.database->clearFailures();
    QTest::mouseClick(fixture.grid.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(fixture.storedCategory(QStringLiteral("rides"))->icons.contains(QStringLiteral("Icon/Zebra")));
    // Still 1: the second save went through without another failure.
    QCOMPARE(failed.size(), 1);
}

void TestIconCategoryGrid::otherNormalisationForm()
{
    // A record whose set spells a catalog name in another normalisation form (a
    // Kelvin sign for K) and an outside name twice, composed and decomposed.
    GridFixture fixture;
    IconCategory category;
    category.id = QStringLiteral("forms");
    category.title = QStringLiteral("Forms");
    // U+212A is canonically equivalent to the letter K but is a different code unit, so a plain
    // string comparison takes this name and the catalog's "Icon/Kennel" for two names.
    category.icons = {QStringLiteral("Icon/\u212Aennel"), QStringLiteral("Icon/Star")};
    QList<IconCategory> categories = fixture.store.iconCategories();
    categories.append(category);
    // Replaces the store's whole list, hence the copy with one record appended. The record is put
    // into the store only, not into the database.
    fixture.store.setIconCategories(categories);
    fixture.show(QStringLiteral("forms"));
    IconCategoryGridModel &model = fixture.model();
    model.startEditing();

    // The pane shows the catalog's spelling, whichever form the record uses.
    QCOMPARE(model.icons(), names({"Kennel", "Star"}));
    QVERIFY(!model.availableIcons().contains(QStringLiteral("Icon/Kennel")));
    // Adding the catalog spelling adds nothing; removing it removes the other spelling.
    model.addIcon(QStringLiteral("Icon/Kennel"));
    // The set still has two names; a comparison by code units would have made it three.
    QCOMPARE(model.editedIcons().size(), 2);
    QVERIFY(!model.canSave());
    model.removeIcon(QStringLiteral("Icon/Kennel"));
    QCOMPARE(model.editedIcons(), QSet<QString>{QStringLiteral("Icon/Star")});
    QVERIFY(model.canSave());
    // Added back in the catalog's spelling: the same set, canonically.
    model.addIcon(QStringLiteral("Icon/Kennel"));
    // The set now holds a plain K where the stored record has the Kelvin sign. The two count as
    // equal, so there is nothing to save.
    QVERIFY(!model.canSave());
}
