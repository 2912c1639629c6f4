// The content columns as a user sees them: which columns each sidebar entry
// shows, their state across resorts and kinds, drilling down by clicking rows,
// the filter bars and their change hook, the sort menu, the empty states, the
// tile colours, and the list model under QAbstractItemModelTester.

#include "support/RecordBuilders.h"

#include "icons/ContentUnavailableLabel.h"
#include "icons/SearchField.h"
#include "navigation/AreaFilterBar.h"
#include "navigation/CategoriesContentList.h"
#include "navigation/ContentColumnView.h"
#include "navigation/ContentListView.h"
#include "navigation/ContentSectionHeader.h"
#include "navigation/IconCategoriesContentList.h"
#include "navigation/POIFilterBar.h"
#include "navigation/POISortMenu.h"
#include "navigation/ResortContentList.h"
#include "navigation/core/ContentListModel.h"
#include "navigation/core/ResortColumnRows.h"
#include "navigation/core/SelectionManager.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace Fixture;

namespace {

SidebarItem fixedEntry(SidebarItemType type)
{
    return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Star"));
}

// Reads the model and not the screen, so rows scrolled out of view count too. A header gets "# "
// in front, which keeps it apart from a record: the header Parks above the record Park reads "#
// Parks", "Park".
QStringList rowTitles(const ContentListView *list)
{
    QStringList titles;
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto kind = model->index(row, 0).data(ContentListModel::RowKindRole).value<ContentListModel::RowKind>();
        titles.append((kind == ContentListModel::RowKind::Header ? u"# "_qs : QString())
                      + model->index(row, 0).data().toString());
    }
    return titles;
}

// Finds the first row with that title, header or record, or gives -1. Titles within one list have
// to differ for this to find the row that is meant.
int rowOf(const ContentListView *list, const QString &title)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (list->model()->index(row, 0).data().toString() == title)
            return row;
    }
    return -1;
}

QStringList menuEntries(const POISortMenu *menu)
{
    QStringList entries;
    for (int i = 0; i < menu->count(); ++i)
        entries.append(menu->itemText(i));
    return entries;
}

// Chooses an entry of the sort menu as a user does.
void choose(POISortMenu *menu, const QString &text)
{
    const int index = menu->findText(text);
    // A failed QVERIFY returns from this helper only; the test is marked as failed but goes on
    // with its next line.
    QVERIFY(index >= 0);
    menu->setCurrentIndex(index);
    // A combo box sends activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the signal is sent by hand.
    Q_EMIT menu->activated(index);
}

// Empties a search field as a user does.
void clearSearch(SearchField *field)
{
    // Selects the whole text first, so that the one Backspace removes all of it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
}

// Contents written as words: "#X" a header, any other word a row of the record of
// that identifier, drawn with a different look when it ends in "*".
ContentListContents describedContents(const QString &words)
{
    ContentListContents contents;
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts)) {
        if (word.startsWith(u'#')) {
            ContentListSection section;
            section.header = ContentListHeader(word.mid(1));
            contents.sections.append(section);
            continue;
        }
        // Rows named before any # go into a section without a header, so "a b" is one section with
        // two rows and no header row.
        if (contents.sections.isEmpty())
            contents.sections.append(ContentListSection());
        QString id = word;
        // The star is cut from the identifier but stays in the word shown. So b and b* are one
        // record with two looks, and going from one to the other counts as a change, not as a
        // removal and an insertion.
        id.remove(u'*');
        ContentListRow row(ItemRepresentable{id, word, u"Icon/Star"_qs, {}});
        contents.sections.last().rows.append(row);
    }
    return contents;
}

// Every row of two models reads the same in every role the row look paints from.
void compareRows(const QAbstractItemModel *shown, const QAbstractItemModel *expected)
{
    // Comes first because the loop runs only over the shown rows: without it, extra rows in the
    // expected model would go unnoticed.
    QCOMPARE(shown->rowCount(), expected->rowCount());
    // A role that the row look starts to paint from has to be added here, or a difference in it
    // passes.
    const int roles[] = {Qt::DisplayRole, ContentListModel::RowKindRole, ContentListModel::HeaderSelectedRole,
                         ContentListModel::IndexRole, ContentRow::ItemRole, ContentRow::TitlePrefixRole,
                         ContentRow::TitleSuffixRole, ContentRow::HideDisclosureIndicatorRole,
                         ContentRow::HiddenStatusRole, ContentRow::ShowCountRole, ContentRow::CountRole};
    for (int row = 0; row < shown->rowCount(); ++row) {
        for (const int role : roles)
            QCOMPARE(shown->index(row, 0).data(role), expected->index(row, 0).data(role));
    }
}

// The row signals of a model: rows inserted, removed and moved, and rows announced as changed.
struct RowSignals
{
    // Counting starts when the spies are built, so the model must have its first contents by then.
    explicit RowSignals(const QAbstractItemModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::rowsMoved)
        , changed(model, &QAbstractItemModel::dataChanged)
        , resets(model, &QAbstractItemModel::modelReset)
    {
    }

    // Counts rows and not signals, since one signal can cover a range. first and last are the
    // places of the two row numbers among the signal's arguments, and both ends belong to the
    // range: rows 2 to 4 give 4 - 2 + 1 = 3.
    static int rows(const QSignalSpy &spy, int first, int last)
    {
        int count = 0;
        for (const QList<QVariant> &arguments : spy)
            count += arguments.at(last).toInt() - arguments.at(first).toInt() + 1;
        return count;
    }
    // All three signals have the parent at place 0 and the first and last row at places 1 and 2.
    // For a move these are the source rows, so the target position is not counted.
    int insertedRows() const { return rows(inserted, 1, 2); }
    int removedRows() const { return rows(removed, 1, 2); }
    int movedRows() const { return rows(moved, 1, 2); }
    // dataChanged() carries two model indexes instead of row numbers, so it needs a count of its
    // own. A row announced twice counts twice.
    int changedRows() const
    {
        int count = 0;
        for (const QList<QVariant> &arguments : changed)
            count += arguments.at(1).toModelIndex().row() - arguments.at(0).toModelIndex().row() + 1;
        return count;
    }

    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy moved;
    QSignalSpy changed;
    QSignalSpy resets;
};

} // namespace

// init() gives each test a fresh store, selection and view with no sidebar entry chosen. The tests
// of the whole view pick an entry with selectSidebar(), take the columns by position and go on
// with click(), both of which wait until the selection has changed. The columns are cast with
// static_cast, which checks nothing: the class named has to fit the layout that the chosen entry
// shows. Models and small widgets are tested on objects of their own.
class ContentColumnsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listModelUnderTester();
    void listModelFollowsRowChanges_data();
    void listModelFollowsRowChanges();
    void columnsFollowSingleRecords_data();
    void columnsFollowSingleRecords();
    void searchedListFollowsRemovalOfItsLastMember();
    void columnsPerSidebarKind_data();
    void columnsPerSidebarKind();
    void resortAppearsOnceLoaded();
    void columnStateAcrossResortsAndKinds();
    void drillDownByClicking();
    void filterBarHookSequence();
    void selectionPutBackInTwoStepsKeepsTheBars();
    void groupHeaderClickSelectsGroup();
    void sortMenu();
    void areaFilterBar();
    void emptyStates();
    void categoriesColumns();
    void iconCategoriesColumn();
    void tileColours();
    void sectionHeader();

private:
    void click(ContentListView *list, const QString &title);
    void selectSidebar(const SidebarItem &item);

    std::unique_ptr<FirestoreManager> m_store;
    std::unique_ptr<SelectionManager> m_selection;
    std::unique_ptr<ContentColumnView> m_view;
    Resort m_resort;
    Resort m_otherResort;
    Location m_park;
    // All three lie in m_park: m_land is an area group, m_ride an area in that group, and m_hidden
    // a hidden area.
    Area m_land;
    Area m_ride;
    Area m_hidden;
};

// Sets up the records the expected lists are drawn from. Resort has Park and Hotel, Other has
// OtherPark. Park has the group Land with Ride Area in it, and Backstage and Empty Area outside
// it. Ride Area holds Big Coaster, Carousel and Cafe, Backstage holds Gifts, and Empty Area holds
// nothing. A record added here changes the lists expected in several tests.
void ContentColumnsTest::init()
{
    m_store = std::make_unique<FirestoreManager>(new InMemoryDatabase, false);
    m_selection = std::make_unique<SelectionManager>();

    // The rows are found and compared by title: each record here is titled by its
    // identifier.
    const auto named = [](auto record) { return titled(record, record.id); };
    // tileColours() depends on which records have a colour. The park gets none and shows the
    // resort's blue, while Hotel and Ride Area have their own.
    m_resort = named(colored(resort(u"Resort"_qs), Theme::ItemColor::blue));
    m_otherResort = named(resort(u"Other"_qs));
    m_park = named(location(u"Park"_qs, m_resort));
    const Location hotel =
        named(colored(location(u"Hotel"_qs, m_resort, LocationType::hotel), Theme::ItemColor::green));
    const Location otherPark = named(location(u"OtherPark"_qs, m_otherResort));
    m_land = named(area(u"Land"_qs, m_park, AreaType::areaGroup));
    m_ride = named(colored(area(u"Ride Area"_qs, m_park, AreaType::area, u"Land"_qs), Theme::ItemColor::red));
    m_hidden = named(area(u"Backstage"_qs, m_park, AreaType::hiddenArea));
    const Area empty = named(area(u"Empty Area"_qs, m_park));

    m_store->setResorts({m_resort, m_otherResort});
    m_store->setLocations({m_park, hotel, otherPark});
    m_store->setAreas({m_land, m_ride, m_hidden, empty});
    m_store->setAreaGroups({m_land});
    // Here title and identifier differ. Clicks and row lists go by the title, such as Carousel,
    // and checks of the selection by the identifier, carousel.
    m_store->setPOIs({
        titled(poi(u"coaster"_qs, Category::attraction, CategoryType::thrillRide, {m_ride}), u"Big Coaster"_qs),
        titled(poi(u"carousel"_qs, Category::attraction, CategoryType::gentleRide, {m_ride}), u"Carousel"_qs),
        titled(poi(u"cafe"_qs, Category::dining, CategoryType::quickService, {m_ride}), u"Cafe"_qs),
        titled(poi(u"gifts"_qs, Category::shop, std::nullopt, {m_hidden}), u"Gifts"_qs),
    });

    // The 200 is the least width that columnsPerSidebarKind() expects of each column.
    m_view = std::make_unique<ContentColumnView>(*m_store, *m_selection, 200);
    m_view->resize(900, 600);
    // Needed because isVisible() is false for the children of a window that is not shown, and many
    // checks below ask for it.
    m_view->show();
}

void ContentColumnsTest::cleanup()
{
    // The view is built on the selection and the store, so it goes before them.
    m_view.reset();
    m_selection.reset();
    m_store.reset();
}

void ContentColumnsTest::selectSidebar(const SidebarItem &item)
{
    // The spy must exist before select() is called, or it could miss the signal. The change may
    // come only from the event loop, which QTRY_VERIFY runs while it waits.
    QSignalSpy changed(m_selection.get(), &SelectionManager::selectionChanged);
    m_selection->select(item);
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(m_selection->sidebar(), std::optional(item));
}

// Clicks the middle of the row and waits until the primary content has that title, so the next
// step starts from the new selection. It fits only rows that can be selected: for a plain header
// such as Areas the wait would run out and fail.
void ContentColumnsTest::click(ContentListView *list, const QString &title)
{
    const int row = rowOf(list, title);
    QVERIFY2(row >= 0, qPrintable(title));
    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(m_selection->primaryContent() && m_selection->primaryContent()->title == title);
}

void ContentColumnsTest::listModelUnderTester()
{
    ContentListModel model;
    // Checks the model's indexes and signals at each change from here on and reports a broken rule
    // as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const Location park = location(u"P"_qs, resort(u"R"_qs));
    ContentListContents contents;
    ContentListSection section;
    section.header = ContentListHeader(u"Parks"_qs);
    section.rows = {ContentListRow(toItem(park)), ContentListRow(toItem(location(u"Q"_qs, park.resort)))};
    contents.sections = {section, ContentListSection{std::nullopt, {ContentListRow(toItem(Category(Category::shop)), 1)}, std::nullopt}};
    model.setContents(contents);
    // The header Parks, the rows P and Q, and the shop row. The second section has no header and
    // so adds no row for one.
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.rowKind(0), ContentListModel::RowKind::Header);
    QCOMPARE(model.index(3, 0).data(ContentListModel::IndexRole).toInt(), 1);

    // Same shape: rows change in place.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Both spies start after the first contents were set, so they count only the changes that
    // follow.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    contents.sections[0].rows[0].count = 3;
    model.setContents(contents);
    QCOMPARE(resets.size(), 0);
    // Only the count of one row differs, which has to come as a single signal and not as a reset.
    QCOMPARE(changes.size(), 1);
    // Equal contents: nothing at all.
    model.setContents(contents);
    QCOMPARE(changes.size(), 1);
    // Another shape resets.
    contents.sections.removeFirst();
    model.setContents(contents);
    QCOMPARE(resets.size(), 1);
    // Only the shop row is left, since its section has no header.
    QCOMPARE(model.rowCount(), 1);
    model.setContents({});
    QCOMPARE(model.rowCount(), 0);
}

// Each row gives the contents before and after in the words of describedContents(), and how many
// rows have to be announced as inserted, removed, moved and changed. The numbers count rows, not
// signals, and a header counts as a row.
void ContentColumnsTest::listModelFollowsRowChanges_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("changed");
    QTest::addColumn<bool>("anew"); // shown anew instead of row by row

    QTest::newRow("look changed") << "a b c" << "a b* c" << 0 << 0 << 0 << 1 << false;
    // a moves behind c and gets a new look, so the same row counts once as moved and once as
    // changed. b and c only shift and must not be announced.
    QTest::newRow("re-sorted down") << "a b c d" << "b c a* d" << 0 << 0 << 1 << 1 << false;
    // One move of d to the top is expected, not three moves of a, b and c down.
    QTest::newRow("re-sorted to the top") << "a b c d" << "d a b c" << 0 << 0 << 1 << 0 << false;
    // b, c and d end up in reverse order, so only one of them can stay in place and the other two
    // have to move.
    QTest::newRow("two swapped") << "a b c d e" << "a d c b e" << 0 << 0 << 2 << 0 << false;
    QTest::newRow("added") << "a c" << "a b c" << 1 << 0 << 0 << 0 << false;
    QTest::newRow("added to nothing") << "" << "a b" << 2 << 0 << 0 << 0 << false;
    QTest::newRow("removed") << "a b c" << "a c" << 0 << 1 << 0 << 0 << false;
    QTest::newRow("removed and added apart") << "a b c d e" << "x a c d e y" << 2 << 1 << 0 << 0 << false;
    // b crosses the header #Y, which counts as a move of b. The header itself stays.
    QTest::newRow("to another section") << "#X a b #Y c" << "#X a #Y b c" << 0 << 0 << 1 << 0 << false;
    // Only the new header is inserted. b falls under it without being moved or changed.
    QTest::newRow("section comes") << "#X a b" << "#X a #Y b" << 1 << 0 << 0 << 0 << false;
    // The header Y is the row removed. b stays and is announced only because its look changed.
    QTest::newRow("section goes") << "#X a #Y b" << "#X a b*" << 0 << 1 << 0 << 1 << false;
    // Two rows go, the header and the b under it.
    QTest::newRow("last section goes") << "#X a #Y b" << "#X a" << 0 << 2 << 0 << 0 << false;
    // All four kinds at once: a moves into the section Y, c gets a new look, e goes and f comes. b
    // and d stay as they are.
    QTest::newRow("moved, changed, added and removed")
        << "#X a b c #Y d e" << "#X b c* #Y a d f" << 1 << 1 << 1 << 1 << false;
    // Contents that cannot be followed row by row are shown anew.
    QTest::newRow("a second row of one record") << "a b" << "a b b" << 1 << 0 << 0 << 0 << false;
    // Here the two b rows stand on both sides of a, where before there was one b after it. This is
    // not followed row by row.
    QTest::newRow("two rows of one record") << "a b c" << "b a b" << 0 << 0 << 0 << 0 << true;
    // In reverse order only one of the hundred rows could stay, which would take 99 moves. The
    // list is expected to be shown anew instead, while the two moves of "two swapped" are still
    // followed.
    QStringList words;
    for (int i = 0; i < 100; ++i)
        words.append(u"r"_qs + QString::number(i));
    const QString ascending = words.join(u' ');
    std::reverse(words.begin(), words.end());
    QTest::newRow("reversed") << ascending << words.join(u' ') << 0 << 0 << 0 << 0 << true;
}

void ContentColumnsTest::listModelFollowsRowChanges()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, inserted);
    QFETCH(int, removed);
    QFETCH(int, moved);
    QFETCH(int, changed);
    QFETCH(bool, anew);
    ContentListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContents(describedContents(before));
    // Built after the first contents, so only what updateContents() announces is counted.
    const RowSignals spies(&model);

    model.updateContents(describedContents(after));
    // A second model filled directly with the new contents says what the rows must be, so updating
    // has to end with the same rows as setting them from scratch.
    ContentListModel rebuilt;
    rebuilt.setContents(describedContents(after));
    compareRows(&model, &rebuilt);
    if (anew) {
        // As setContents() shows them: reset, or every row changed in place.
        QVERIFY(spies.resets.size() == 1 || spies.changedRows() == model.rowCount());
        // The changed column is not compared in this case, since showing the rows anew in place
        // may announce all of them. The 0 it holds there means nothing.
        QCOMPARE(spies.insertedRows() + spies.removedRows() + spies.movedRows(), 0);
    } else {
        QCOMPARE(spies.resets.size(), 0);
        QCOMPARE(spies.insertedRows(), inserted);
        QCOMPARE(spies.removedRows(), removed);
        QCOMPARE(spies.movedRows(), moved);
        QCOMPARE(spies.changedRows(), changed);
    }
}

// change names the edit and id the record it is made on. The first four numbers are for the list
// of Ride Area, the last for the list of Empty Area in a second window.
void ContentColumnsTest::columnsFollowSingleRecords_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("shown");      // the selected area's list afterwards
    QTest::addColumn<QStringList>("shownOther"); // the other area's list afterwards
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("insertedOther");

    // Carousel becomes Aardvark Carousel and sorts before Big Coaster: one row that both moves and
    // changes, under a header that stays.
    QTest::newRow("title re-sorted")
        << "title" << "carousel" << QStringList({"# Attractions", "Aardvark Carousel", "Big Coaster", "# Dining", "Cafe"})
        << QStringList() << 1 << 0 << 0 << 1 << 0;
    // Cafe is the only dining entry, so its header goes with it. That makes two rows removed here
    // and two inserted in the other list.
    QTest::newRow("area changed")
        << "area" << "cafe" << QStringList({"# Attractions", "Big Coaster", "Carousel"}) << QStringList({"# Dining", "Cafe"})
        << 0 << 0 << 2 << 0 << 2;
    // Churros sorts behind Cafe under a header that is already there, so one row is inserted.
    QTest::newRow("added")
        << "add" << "churros" << QStringList({"# Attractions", "Big Coaster", "Carousel", "# Dining", "Cafe", "Churros"})
        << QStringList() << 0 << 1 << 0 << 0 << 0;
    // Carousel keeps the Attractions header in place, so only the row of Big Coaster goes.
    QTest::newRow("removed")
        << "remove" << "coaster" << QStringList({"# Attractions", "Carousel", "# Dining", "Cafe"}) << QStringList()
        << 0 << 0 << 1 << 0 << 0;
    QTest::newRow("look changed")
        << "icon" << "cafe" << QStringList({"# Attractions", "Big Coaster", "Carousel", "# Dining", "Cafe"})
        << QStringList() << 0 << 0 << 0 << 1 << 0;
    // Gifts is in Backstage, which neither window shows, so no list may announce anything.
    QTest::newRow("shown elsewhere")
        << "title" << "gifts" << QStringList({"# Attractions", "Big Coaster", "Carousel", "# Dining", "Cafe"})
        << QStringList() << 0 << 0 << 0 << 0 << 0;
}

void ContentColumnsTest::columnsFollowSingleRecords()
{
    QFETCH(QString, change);
    QFETCH(QString, id);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, shownOther);
    QFETCH(int, moved);
    QFETCH(int, inserted);
    QFETCH(int, removed);
    QFETCH(int, changed);
    QFETCH(int, insertedOther);
    const Area other = *m_store->findArea(u"Empty Area"_qs);
    // The store keeps its points of interest in title order.
    const auto sorted = [](QList<POI> pois) {
        std::stable_sort(pois.begin(), pois.end(), &FirestoreManager::poiTitleLess);
        return pois;
    };
    // init() lists Carousel before Cafe. Sorting here, before the columns show anything, means
    // that the edit below is the only difference between the old and the new list.
    m_store->setPOIs(sorted(m_store->pois()));

    // Two windows: one on the ride area with a point of interest selected and the
    // sort and search state of its own, one on the empty area.
    selectSidebar(SidebarItem::forResort(m_resort));
    click(static_cast<ResortContentList *>(m_view->columns().at(0))->listView(), u"Park"_qs);
    click(static_cast<ResortContentList *>(m_view->columns().at(1))->listView(), u"Ride Area"_qs);
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    click(pois->listView(), u"Carousel"_qs);
    // The second window gets a selection of its own, so what is chosen in one does not change the
    // other.
    SelectionManager otherSelection;
    ContentColumnView otherView(*m_store, otherSelection, 200);
    otherView.resize(900, 600);
    otherView.show();
    otherSelection.select(SidebarItem::forResort(m_resort));
    // selectSidebar() works on m_selection only, so the wait for the second window's columns is
    // written out here.
    QTRY_COMPARE(otherView.columns().size(), 3);
    // The slots stand for location, area and point of interest, in the order of the columns. The
    // last stays empty because the area has nothing to select.
    otherSelection.setContent({toItem(m_park), toItem(other), std::nullopt});
    auto *otherPOIs = static_cast<ResortContentList *>(otherView.columns().at(2));
    QTRY_VERIFY(otherPOIs->emptyState()->isVisible());

    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    QAbstractItemModelTester tester(pois->listView()->model(), mode);
    QAbstractItemModelTester otherTester(otherPOIs->listView()->model(), mode);
    const SelectionManager::Content selected = m_selection->content();
    // Built once both windows show their lists, so the counts below belong to the one edit.
    const RowSignals spies(pois->listView()->model());
    const RowSignals otherSpies(otherPOIs->listView()->model());

    QList<POI> records = m_store->pois();
    ArrayChange what;
    // With whole off, the identifiers put in added, removed or changed below say which records
    // differ from the last list. They have to match the edit made to the records.
    what.whole = false;
    // For "add" no record has this identifier yet, so the search ends at end(). That branch must
    // not use the iterator.
    const auto at = std::find_if(records.begin(), records.end(), [&](const POI &poi) { return poi.id == id; });
    if (change == u"add") {
        records.append(titled(poi(id, Category::dining, CategoryType::quickService, {m_ride}), u"Churros"_qs));
        what.added = {id};
    } else if (change == u"remove") {
        records.erase(at);
        what.removed = {id};
    } else {
        // For "area" the record is built again from its own fields with Empty Area as its only
        // place, and its title is carried over. For "icon" only the look changes, so the row must
        // stay where it is.
        if (change == u"title")
            at->title = u"Aardvark "_qs + at->title;
        else if (change == u"area")
            *at = titled(poi(at->id, at->category, at->type, {other}), at->title);
        else
            at->icon = u"Icon/Star"_qs;
        what.changed = {id};
    }
    // The rows are read right after this call without a wait, so the columns have to follow within
    // it.
    m_store->setPOIs(sorted(records), what);

    QCOMPARE(rowTitles(pois->listView()), shown);
    QCOMPARE(rowTitles(otherPOIs->listView()), shownOther);
    // A reset would make a view drop its current row, so neither list may use one for a single
    // record.
    QCOMPARE(spies.resets.size() + otherSpies.resets.size(), 0);
    QCOMPARE(spies.movedRows(), moved);
    QCOMPARE(spies.insertedRows(), inserted);
    QCOMPARE(spies.removedRows(), removed);
    QCOMPARE(spies.changedRows(), changed);
    QCOMPARE(otherSpies.insertedRows(), insertedOther);

    // The rows are what a whole refresh shows, and the selection stays on its row.
    for (const auto &[column, selection] : {std::pair(pois, m_selection.get()), std::pair(otherPOIs, &otherSelection)}) {
        ContentListModel rebuilt;
        const ResortColumnRows::StoreArrays arrays{m_store->locations(), m_store->areas(), m_store->pois()};
        // Column 2 is the list of points of interest. Its contents are computed from the store,
        // the selection and the column's state alone, so a row that was wrongly followed shows up
        // as a difference.
        rebuilt.setContents(ResortColumnRows::column(arrays, m_resort, 2, selection->content(), column->state()));
        compareRows(column->listView()->model(), &rebuilt);
    }
    QVERIFY(m_selection->content() == selected);
    const int current = pois->listView()->currentRow();
    QVERIFY(current >= 0);
    // Compared by identifier because the "title" case renames this very record. In the "remove"
    // case the row moves up, and the current row has to move with it.
    QCOMPARE(pois->listView()->model()->index(current, 0).data(ContentRow::ItemRole).value<ItemRepresentable>().id,
             u"carousel"_qs);
    QVERIFY(pois->poiFilterBar()->isVisible());
}

// A search that hides every row: removing the last member of the area, hidden by the
// search, turns the list into the area's empty state.
void ContentColumnsTest::searchedListFollowsRemovalOfItsLastMember()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    // Park has to be chosen first, since the second column has no areas to click before that.
    click(static_cast<ResortContentList *>(m_view->columns().at(0))->listView(), u"Park"_qs);
    click(static_cast<ResortContentList *>(m_view->columns().at(1))->listView(), u"Backstage"_qs);
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    // No title contains zzz, so Gifts, the only member of Backstage, is hidden by the search.
    QTest::keyClicks(pois->poiFilterBar()->searchField(), u"zzz"_qs);
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    // A list emptied by the search is not an empty area: as long as Gifts belongs to it, no empty
    // state shows.
    QVERIFY(pois->emptyState()->isHidden());

    QList<POI> records = m_store->pois();
    records.removeIf([](const POI &poi) { return poi.id == u"gifts"_qs; });
    ArrayChange what;
    what.whole = false;
    what.removed = {u"gifts"_qs};
    m_store->setPOIs(records, what);
    // No row leaves the list here, since Gifts was hidden already, yet the column has to notice
    // that the area has no members left.
    QVERIFY(pois->emptyState()->isVisible());
    QCOMPARE(pois->poiFilterBar()->searchField()->text(), u"zzz"_qs);
}

// The layout goes through the table as an int, which needs no type registration. The columns are
// given as object names from left to right.
void ContentColumnsTest::columnsPerSidebarKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("resort") << "Resort" << int(ContentColumnView::Layout::Resort)
                            << QStringList{"resortColumn0", "resortColumn1", "resortColumn2"};
    // A resort that the store does not hold gets no columns. resortAppearsOnceLoaded() shows what
    // happens when it arrives.
    QTest::newRow("unknown resort") << "Unknown" << int(ContentColumnView::Layout::None) << QStringList{};
    QTest::newRow("categories") << "Categories" << int(ContentColumnView::Layout::Categories)
                                << QStringList{"categoriesColumn0", "categoriesColumn1"};
    QTest::newRow("icons") << "Icons" << int(ContentColumnView::Layout::Icons)
                           << QStringList{"iconCategoriesColumn", "iconCategoryGrid"};
    for (const char *kind : {"Guides", "Sparks", "Characters", "Seasons", "Themes"})
        QTest::newRow(kind) << kind << int(ContentColumnView::Layout::Spacer) << QStringList{"contentSpacer"};
}

void ContentColumnsTest::columnsPerSidebarKind()
{
    QFETCH(QString, kind);
    QFETCH(int, layout);
    QFETCH(QStringList, columns);

    // Before an entry is chosen the view has no layout, which makes sure that the columns checked
    // below come from the selection.
    QCOMPARE(m_view->currentLayout(), ContentColumnView::Layout::None);
    QVERIFY(m_view->columns().isEmpty());

    SidebarItem item;
    // "Resort" and "Unknown" are cases of this test. The other kinds have to be names that
    // SidebarItemType::fromString() knows, since its result is used without a check.
    if (kind == u"Resort"_qs)
        item = SidebarItem::forResort(m_resort);
    else if (kind == u"Unknown"_qs)
        item = SidebarItem::forResort(resort(u"Not loaded"_qs));
    else
        item = fixedEntry(*SidebarItemType::fromString(kind));
    selectSidebar(item);

    QCOMPARE(int(m_view->currentLayout()), layout);
    QStringList names;
    for (QWidget *column : m_view->columns()) {
        names.append(column->objectName());
        QVERIFY(column->minimumWidth() >= 200);
    }
    QCOMPARE(names, columns);
    // Catches columns of an earlier layout that stay in the splitter although the view no longer
    // lists them.
    QCOMPARE(m_view->splitter()->count(), columns.size());
}

void ContentColumnsTest::resortAppearsOnceLoaded()
{
    const Resort later = resort(u"Later"_qs);
    selectSidebar(SidebarItem::forResort(later));
    QVERIFY(m_view->columns().isEmpty());
    // setResorts() replaces the whole list, so the two resorts from init() are given again. The
    // columns have to appear from this alone, without a new selection.
    m_store->setResorts({m_resort, m_otherResort, later});
    QCOMPARE(m_view->columns().size(), 3);
    QCOMPARE(static_cast<ResortContentList *>(m_view->columns().first())->resort(), later);
}

void ContentColumnsTest::columnStateAcrossResortsAndKinds()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *first = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *third = static_cast<ResortContentList *>(m_view->columns().at(2));
    // Each kind of location gets a header of its own, and the hotel shows that Park is not the
    // only one.
    QCOMPARE(rowTitles(first->listView()), QStringList({"# Parks", "Park", "# Hotels", "Hotel"}));

    click(first->listView(), u"Park"_qs);
    // The bar with the search field shows only while a location is selected, hence the click on
    // Park before typing.
    QTest::keyClicks(third->poiFilterBar()->searchField(), u"coast"_qs);
    QCOMPARE(third->state().searchText, u"coast"_qs);

    // Another resort keeps the columns and their state.
    selectSidebar(SidebarItem::forResort(m_otherResort));
    // The very same object is expected, which is why first and third can still be used after the
    // change of resort.
    QCOMPARE(m_view->columns().at(2), third);
    QCOMPARE(third->state().searchText, u"coast"_qs);
    QCOMPARE(third->poiFilterBar()->searchText(), u"coast"_qs);
    QCOMPARE(rowTitles(first->listView()), QStringList({"# Parks", "OtherPark"}));
    // The new sidebar selection emptied the slots: the bars hide.
    QVERIFY(!third->state().showFilterBar);

    // Another kind drops the columns; coming back starts afresh.
    selectSidebar(fixedEntry(SidebarItemType::categories));
    // The columns are new objects from here on, so first and third must not be used any more.
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *fresh = static_cast<ResortContentList *>(m_view->columns().at(2));
    // Compared with a default state as a whole, so sort choice and filter are covered along with
    // the search text.
    QVERIFY(fresh->state() == ResortColumnState());
    QCOMPARE(fresh->poiFilterBar()->searchText(), QString());
}

void ContentColumnsTest::drillDownByClicking()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *locations = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *areas = static_cast<ResortContentList *>(m_view->columns().at(1));
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    // With no location chosen the second column has neither rows nor a filter bar.
    QVERIFY(rowTitles(areas->listView()).isEmpty());
    QVERIFY(areas->areaFilterBar()->isHidden());
    // The models of the three lists stay consistent through every change below.
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    QAbstractItemModelTester locationsTester(locations->listView()->model(), mode);
    QAbstractItemModelTester areasTester(areas->listView()->model(), mode);
    QAbstractItemModelTester poisTester(pois->listView()->model(), mode);

    QSignalSpy focus(m_view.get(), &ContentColumnView::contentFocusedChanged);
    // Focus is taken away first so that the click has something to give back. The spy then counts
    // two signals, one for off and one for on.
    m_view->setContentFocused(false);
    click(locations->listView(), u"Park"_qs);
    QVERIFY(m_view->contentFocused());
    QCOMPARE(focus.size(), 2);

    // Ride Area stands under the header of its group Land. The areas without a group follow under
    // Areas, the hidden one among them.
    QCOMPARE(rowTitles(areas->listView()),
             QStringList({"# Land", "Ride Area", "# Areas", "Backstage", "Empty Area"}));
    QVERIFY(areas->areaFilterBar()->isVisible());
    QVERIFY(pois->poiFilterBar()->isVisible());
    // A location alone fills only the second column. With no area chosen there is nothing that
    // could be empty, so the third column shows no empty state either.
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    QVERIFY(pois->emptyState()->isHidden());

    click(areas->listView(), u"Ride Area"_qs);
    QCOMPARE(rowTitles(pois->listView()),
             QStringList({"# Attractions", "Big Coaster", "Carousel", "# Dining", "Cafe"}));
    QCOMPARE(m_selection->content()[1]->id, u"Ride Area"_qs);

    // The search ignores case: CAR finds Carousel. Dining has no match, so its header goes too.
    QTest::keyClicks(pois->poiFilterBar()->searchField(), u"CAR"_qs);
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# Attractions", "Carousel"}));
    // The keys add to the text already there, so the search is now for CARzzz.
    QTest::keyClicks(pois->poiFilterBar()->searchField(), u"zzz"_qs);
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    QVERIFY(pois->emptyState()->isHidden());
    // Brings Cafe back into the list, as the next click needs its row.
    clearSearch(pois->poiFilterBar()->searchField());

    click(pois->listView(), u"Cafe"_qs);
    QCOMPARE(m_selection->content()[2]->id, u"cafe"_qs);
    // A point of interest changes no bar.
    QVERIFY(pois->poiFilterBar()->isVisible());

    click(areas->listView(), u"Empty Area"_qs);
    // Choosing another area empties the slot of the point of interest, so Cafe does not stay
    // selected under an area it is not in.
    QVERIFY(m_selection->content()[2] == std::nullopt);
    QVERIFY(pois->emptyState()->isVisible());
    QCOMPARE(pois->emptyState()->descriptionLabel()->text(), u"There are no points of interest in this area."_qs);
    QCOMPARE(pois->emptyState()->label()->title(), u"No Points of Interest"_qs);
}

void ContentColumnsTest::filterBarHookSequence()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *locations = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *areas = static_cast<ResortContentList *>(m_view->columns().at(1));
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    POISortMenu *menu = pois->poiFilterBar()->sortMenu();

    click(locations->listView(), u"Park"_qs);
    click(areas->listView(), u"Ride Area"_qs);
    // The first area: grouped by category, in the area context.
    QCOMPARE(menuEntries(menu), QStringList({"Title", "Category"}));
    QCOMPARE(menu->currentText(), u"Category"_qs);

    // Switch column 1 to categories and pick one: category context, by category type.
    QTest::mouseClick(areas->areaFilterBar()->findChild<QToolButton *>(u"categories"_qs), Qt::LeftButton);
    QCOMPARE(areas->state().areaFilterType, AreaFilterType(AreaFilterType::categories));
    // One row for each category, the same seven that categoriesColumns() lists by name, and no
    // header.
    QCOMPARE(rowTitles(areas->listView()).size(), 7);
    click(areas->listView(), u"Attractions"_qs);
    QCOMPARE(menuEntries(menu), QStringList({"Title", "Category Type"}));
    QCOMPARE(menu->currentText(), u"Category Type"_qs);
    // The category context does not offer Category, so the choice turned into its counterpart,
    // Category Type. Title is offered in both contexts, which is why it stays in the steps below.
    QCOMPARE(pois->state().poiSortType, POISortType(POISortType::type));
    // The groups come first and the titles second, so Carousel stands before Big Coaster here and
    // behind it when sorted by title.
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# Gentle Ride", "Carousel", "# Thrill Ride", "Big Coaster"}));

    // "Title" survives a change of context.
    choose(menu, u"Title"_qs);
    QCOMPARE(pois->state().poiSortType, POISortType(POISortType::title));
    // Sorting by title gives a flat list without headers.
    QCOMPARE(rowTitles(pois->listView()), QStringList({"Big Coaster", "Carousel"}));
    QTest::mouseClick(areas->areaFilterBar()->findChild<QToolButton *>(u"areas"_qs), Qt::LeftButton);
    click(areas->listView(), u"Ride Area"_qs);
    QCOMPARE(menuEntries(menu), QStringList({"Title", "Category"}));
    QCOMPARE(pois->state().poiSortType, POISortType(POISortType::title));

    // A location selected while an area was primary keeps context and choice.
    click(locations->listView(), u"Park"_qs);
    // Park now ends the selection with no area below it, and that alone must not switch the menu.
    QCOMPARE(pois->state().poiSortMenuContext, POISortMenuContext::area);
    QVERIFY(pois->poiFilterBar()->isVisible());
    // All three columns run the hook on their own state.
    QVERIFY(locations->state().showFilterBar);

    // A new sidebar selection empties the slots: both bars disappear.
    selectSidebar(SidebarItem::forResort(m_resort));
    // The entry chosen is the one already shown. Choosing it again still empties the slots,
    // without building new columns.
    QVERIFY(areas->areaFilterBar()->isHidden());
    QVERIFY(pois->poiFilterBar()->isHidden());
    QCOMPARE(areas->state().areaFilterType, AreaFilterType(AreaFilterType::areas));
}

// An editor that saved puts the record back in two posted steps: the sidebar entry
// (which empties the columns' slots), then the records under it. The columns act on
// the settled selection, so their bars, search and rows stay as they were.
void ContentColumnsTest::selectionPutBackInTwoStepsKeepsTheBars()
{
    // Does what an editor does after saving and returns once both steps are through.
    const auto putBack = [this](const SidebarItem &entry, const QList<ItemRepresentable> &records) {
        QSignalSpy published(m_selection.get(), &SelectionManager::selectionChanged);
        m_selection->select(entry, records);
        // The first signal comes with the entry and empty slots, the second with the records.
        // Checking after the first would look at the state in between.
        QTRY_COMPARE(published.size(), 2);
        // Lets the event loop run a little longer, so that columns waiting for the selection to
        // settle have acted before the checks.
        QTest::qWait(20);
    };

    selectSidebar(SidebarItem::forResort(m_resort));
    auto *locations = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *areas = static_cast<ResortContentList *>(m_view->columns().at(1));
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    click(locations->listView(), u"Park"_qs);
    click(areas->listView(), u"Ride Area"_qs);
    QTest::keyClicks(pois->poiFilterBar()->searchField(), u"car"_qs);
    click(pois->listView(), u"Carousel"_qs);
    // A copy, because the first step of putBack() empties the slot it is read from.
    const ItemRepresentable carousel = *m_selection->primaryContent();
    putBack(SidebarItem::forResort(m_resort), {toItem(m_park), toItem(m_ride), carousel});
    QVERIFY(areas->areaFilterBar()->isVisible());
    QVERIFY(pois->poiFilterBar()->isVisible());
    QCOMPARE(pois->poiFilterBar()->searchText(), u"car"_qs);
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# Attractions", "Carousel"}));
    QCOMPARE(m_selection->primaryContent()->id, u"carousel"_qs);

    selectSidebar(fixedEntry(SidebarItemType::categories));
    auto *categories = static_cast<CategoriesContentList *>(m_view->columns().at(0));
    auto *found = static_cast<CategoriesContentList *>(m_view->columns().at(1));
    click(categories->listView(), u"Attractions"_qs);
    QTest::keyClicks(found->poiFilterBar()->searchField(), u"big"_qs);
    click(found->listView(), u"Big Coaster"_qs);
    // Only the category is put back this time, not Big Coaster, so the bar, the search and the
    // rows have to hold with the first slot alone.
    putBack(fixedEntry(SidebarItemType::categories), {toItem(Category(Category::attraction))});
    QVERIFY(found->poiFilterBar()->isVisible());
    QCOMPARE(found->searchText(), u"big"_qs);
    QCOMPARE(rowTitles(found->listView()), QStringList({"# Thrill Ride", "Big Coaster"}));
}

void ContentColumnsTest::groupHeaderClickSelectsGroup()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *locations = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *areas = static_cast<ResortContentList *>(m_view->columns().at(1));
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    click(locations->listView(), u"Park"_qs);

    // Row 0 is the header Land. This index is used only before the click; afterwards a new one is
    // fetched, since a plain QModelIndex is not kept up to date when the rows change.
    const QModelIndex header = areas->listView()->model()->index(0, 0);
    QVERIFY(!header.data(ContentListModel::HeaderSelectedRole).toBool());
    m_view->setContentFocused(false);
    // click() works on this header because it stands for a record: choosing it makes the group
    // Land the primary content.
    click(areas->listView(), u"Land"_qs);
    QVERIFY(m_view->contentFocused());
    QCOMPARE(m_selection->content()[1]->id, u"Land"_qs);
    QVERIFY(areas->listView()->model()->index(0, 0).data(ContentListModel::HeaderSelectedRole).toBool());
    // No place names the group itself.
    QVERIFY(pois->emptyState()->isVisible());
    // The "Areas" header takes no clicks.
    const QRect rect = areas->listView()->visualRect(areas->listView()->model()->index(rowOf(areas->listView(), u"Areas"_qs), 0));
    // click() cannot be used here, as it would wait for a selection that never comes.
    QTest::mouseClick(areas->listView()->viewport(), Qt::LeftButton, {}, rect.center());
    // A selection may be published a little later. Checking at once would pass even if the header
    // had taken the click.
    QTest::qWait(10);
    QCOMPARE(m_selection->content()[1]->id, u"Land"_qs);
}

void ContentColumnsTest::sortMenu()
{
    POISortMenu menu(POISortMenuContext::category, POISortType::category);
    // Shown first with a choice its context does not offer: kept, no entry selected.
    QCOMPARE(menu.sortType(), POISortType(POISortType::category));
    // The category context offers Title and Category Type, so the choice Category matches neither
    // and the menu shows no entry.
    QCOMPARE(menu.currentIndex(), -1);
    QCOMPARE(menuEntries(&menu), QStringList({"Title", "Category Type"}));

    QList<POISortType> reported;
    connect(&menu, &POISortMenu::sortTypeChanged, this, [&reported](POISortType type) { reported.append(type); });
    menu.setContext(POISortMenuContext::area);
    QCOMPARE(menuEntries(&menu), QStringList({"Title", "Category"}));
    QCOMPARE(menu.currentText(), u"Category"_qs);
    // Category is offered in this context, so the menu only shows the choice it already had. As
    // the choice itself did not change, nothing is reported.
    QVERIFY(reported.isEmpty());

    menu.setContext(POISortMenuContext::category);
    // Going back, Category is not on offer and becomes Category Type. Unlike the first time, when
    // the menu was built that way, this is a change and is reported.
    QCOMPARE(reported, QList<POISortType>({POISortType::type}));
    QCOMPARE(menu.currentText(), u"Category Type"_qs);
    menu.setContext(POISortMenuContext::area);
    QCOMPARE(reported, QList<POISortType>({POISortType::type, POISortType::category}));

    choose(&menu, u"Title"_qs);
    QCOMPARE(reported.last(), POISortType(POISortType::title));
    menu.setContext(POISortMenuContext::category);
    // The third report came from choosing Title. Title is offered in both contexts, so the change
    // of context adds none.
    QCOMPARE(reported.size(), 3);
    QCOMPARE(menu.currentText(), u"Title"_qs);
}

void ContentColumnsTest::areaFilterBar()
{
    AreaFilterBar bar;
    bar.show();
    QList<QToolButton *> segments = bar.findChildren<QToolButton *>();
    // findChildren() gives the buttons in no order related to the screen, so they are sorted by
    // position. The bar is shown before that so that its layout has placed them.
    std::sort(segments.begin(), segments.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments.at(0)->text(), u"Areas"_qs);
    QCOMPARE(segments.at(1)->text(), u"Categories"_qs);
    QVERIFY(segments.at(0)->isChecked());
    QCOMPARE(bar.height(), 32);

    QList<AreaFilterType> reported;
    connect(&bar, &AreaFilterBar::filterTypeChanged, this, [&reported](AreaFilterType type) { reported.append(type); });
    QTest::mouseClick(segments.at(1), Qt::LeftButton);
    QCOMPARE(bar.filterType(), AreaFilterType(AreaFilterType::categories));
    // One click has to give one report, not one for the button switched off and another for the
    // one switched on.
    QCOMPARE(reported.size(), 1);
    QVERIFY(segments.at(1)->isChecked());
}

void ContentColumnsTest::emptyStates()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *locations = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *areas = static_cast<ResortContentList *>(m_view->columns().at(1));
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    click(locations->listView(), u"Park"_qs);
    QTest::mouseClick(areas->areaFilterBar()->findChild<QToolButton *>(u"categories"_qs), Qt::LeftButton);
    // No point of interest from init() is an animal, so this category is empty for Park.
    click(areas->listView(), u"Animals"_qs);
    QVERIFY(pois->emptyState()->isVisible());
    QCOMPARE(pois->emptyState()->descriptionLabel()->text(), u"There are no points of interest in this category."_qs);

    // A category list with members but no match: no rows, no empty state.
    click(areas->listView(), u"Attractions"_qs);
    QVERIFY(pois->emptyState()->isHidden());
    QTest::keyClicks(pois->poiFilterBar()->searchField(), u"!!"_qs);
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    QVERIFY(pois->emptyState()->isHidden());
}

void ContentColumnsTest::categoriesColumns()
{
    // Come from a resort with a location selected: the new columns first see the
    // emptied selection, not the one they replace.
    selectSidebar(SidebarItem::forResort(m_resort));
    click(static_cast<ResortContentList *>(m_view->columns().at(0))->listView(), u"Park"_qs);
    selectSidebar(fixedEntry(SidebarItemType::categories));
    auto *categories = static_cast<CategoriesContentList *>(m_view->columns().at(0));
    auto *pois = static_cast<CategoriesContentList *>(m_view->columns().at(1));
    QAbstractItemModelTester categoriesTester(categories->listView()->model(),
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester poisTester(pois->listView()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The categories have an order of their own, not by title, and stand in one list without
    // headers, empty ones included.
    QCOMPARE(rowTitles(categories->listView()),
             QStringList({"Attractions", "Transportation", "Dining", "Entertainment", "Shops", "Animals", "Activities"}));
    // Big Coaster and Carousel are the two attractions.
    QCOMPARE(categories->listView()->model()->index(0, 0).data(ContentRow::CountRole).toInt(), 2);
    QVERIFY(categories->listView()->model()->index(0, 0).data(ContentRow::ShowCountRole).toBool());
    // Right after the entry is selected the bar shows above an empty list.
    QVERIFY(pois->poiFilterBar()->isVisible());
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    QCOMPARE(menuEntries(pois->poiFilterBar()->sortMenu()), QStringList({"Title", "Category Type"}));

    click(categories->listView(), u"Attractions"_qs);
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# Gentle Ride", "Carousel", "# Thrill Ride", "Big Coaster"}));
    QTest::keyClicks(pois->poiFilterBar()->searchField(), u"big"_qs);
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# Thrill Ride", "Big Coaster"}));
    click(pois->listView(), u"Big Coaster"_qs);
    QVERIFY(pois->poiFilterBar()->isVisible());

    // Another category keeps the search text.
    click(categories->listView(), u"Shops"_qs);
    QCOMPARE(pois->searchText(), u"big"_qs);
    // Shops has a member, Gifts, but the search for big that was kept hides it.
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    clearSearch(pois->poiFilterBar()->searchField());
    // Gifts has no category type, and such entries get a group of their own instead of being left
    // out.
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# No Category Type", "Gifts"}));

    // Selecting the entry again clears the selection: the bar hides.
    selectSidebar(fixedEntry(SidebarItemType::categories));
    QVERIFY(pois->poiFilterBar()->isHidden());
    // The entry has not changed its kind, so the columns are kept and only the selection is
    // cleared.
    QCOMPARE(m_view->columns().at(1), pois);
}

void ContentColumnsTest::iconCategoriesColumn()
{
    selectSidebar(fixedEntry(SidebarItemType::icons));
    auto *list = static_cast<IconCategoriesContentList *>(m_view->columns().at(0));
    QAbstractItemModelTester tester(list->listView()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // init() stores no icon categories, so the column starts out empty.
    QVERIFY(list->emptyState()->isVisible());
    QCOMPARE(list->emptyState()->label()->title(), u"No Icon Categories"_qs);
    QCOMPARE(list->newCategoryButton()->text(), u"New Category"_qs);

    m_store->setIconCategories({iconCategory(u"Rides"_qs), iconCategory(u"Food"_qs, 1)});
    QVERIFY(list->listView()->isVisible());
    QCOMPARE(rowTitles(list->listView()), QStringList({"Category Rides", "Category Food"}));
    const QModelIndex first = list->listView()->model()->index(0, 0);
    // These rows differ from those of the categories column, which show a count.
    QVERIFY(!first.data(ContentRow::HideDisclosureIndicatorRole).toBool());
    QVERIFY(!first.data(ContentRow::ShowCountRole).toBool());

    click(list->listView(), u"Category Food"_qs);
    QCOMPARE(m_selection->content()[0]->id, u"Food"_qs);
    // Deleted elsewhere: gone from the list, still selected.
    m_store->setIconCategories({iconCategory(u"Rides"_qs)});
    // The list follows the store, while the selection holds its own item and is left to others to
    // clear.
    QCOMPARE(rowTitles(list->listView()), QStringList({"Category Rides"}));
    QCOMPARE(m_selection->content()[0]->id, u"Food"_qs);
}

void ContentColumnsTest::tileColours()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *locations = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *areas = static_cast<ResortContentList *>(m_view->columns().at(1));
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    const auto colour = [](ContentListView *list, const QString &title) {
        // Reads the colour from the item behind the row and compares it by name, so the test does
        // not depend on the shade that the current theme gives it.
        return list->model()->index(rowOf(list, title), 0).data(ContentRow::ItemRole).value<ItemRepresentable>().color.name();
    };

    // Locations and areas: each its own colour.
    QCOMPARE(colour(locations->listView(), u"Park"_qs), u"Theme/Item/Blue"_qs);
    QCOMPARE(colour(locations->listView(), u"Hotel"_qs), u"Theme/Item/Green"_qs);
    click(locations->listView(), u"Park"_qs);
    QCOMPARE(colour(areas->listView(), u"Ride Area"_qs), u"Theme/Item/Red"_qs);
    // A hidden area shows the neutral interface colour, and its row is marked as hidden as well.
    QCOMPARE(colour(areas->listView(), u"Backstage"_qs), u"Theme/Interface"_qs);
    QVERIFY(areas->listView()->model()->index(rowOf(areas->listView(), u"Backstage"_qs), 0)
                .data(ContentRow::HiddenStatusRole).toBool());

    // Area parent: the area's colour, also for a place elsewhere.
    click(areas->listView(), u"Ride Area"_qs);
    QCOMPARE(colour(pois->listView(), u"Cafe"_qs), u"Theme/Item/Red"_qs);
    click(areas->listView(), u"Backstage"_qs);
    QCOMPARE(colour(pois->listView(), u"Gifts"_qs), u"Theme/Interface"_qs);

    // Categories of a location: the location's colour (its resort's here).
    QTest::mouseClick(areas->areaFilterBar()->findChild<QToolButton *>(u"categories"_qs), Qt::LeftButton);
    // The park has no colour of its own and takes the blue of its resort, which is passed on to
    // the categories listed for it.
    QCOMPARE(colour(areas->listView(), u"Dining"_qs), u"Theme/Item/Blue"_qs);
    click(areas->listView(), u"Dining"_qs);
    QCOMPARE(colour(pois->listView(), u"Cafe"_qs), u"Theme/Item/Blue"_qs);
    // Flat category list: each point of interest's own colour (its first place's area).
    choose(pois->poiFilterBar()->sortMenu(), u"Title"_qs);
    // The same Cafe was blue a moment ago, when the list was grouped by type. Without groups it
    // goes back to the red of Ride Area.
    QCOMPARE(colour(pois->listView(), u"Cafe"_qs), u"Theme/Item/Red"_qs);
}

void ContentColumnsTest::sectionHeader()
{
    // The band is 64 wider than the width the list offers and starts 8 before it;
    // the text starts 16 into the band.
    const QRect band = ContentSectionHeader::bandRect(QRect(0, 10, 200, 30));
    // For a width of 200 the band is 200 + 64 = 264 wide, and from x = 0 it starts at 0 - 8 = -8.
    // The text then starts at -8 + 16 = 8, inside the row.
    QCOMPARE(band.width(), 264);
    QCOMPARE(band.x(), -8);
    QCOMPARE(band.x() + ContentSectionHeader::textOffset(), 8);

    const QPalette palette;
    // A selected header uses the highlight of the active colour group, so it does not fade when
    // the window loses focus.
    QCOMPARE(ContentSectionHeader::backgroundColor(palette, true), palette.color(QPalette::Active, QPalette::Highlight));
    // Only limits are checked for a header that is not selected: its band is almost transparent
    // and its text not fully opaque.
    QVERIFY(ContentSectionHeader::backgroundColor(palette, false).alphaF() < 0.1);
    QCOMPARE(ContentSectionHeader::textColor(palette, true), palette.color(QPalette::WindowText));
    QVERIFY(ContentSectionHeader::textColor(palette, false).alphaF() < 1.0);

    // Headers paint without a record of their own and are taller than nothing.
    ContentSectionHeader header(u"Parks"_qs, false);
    QCOMPARE(header.text(), u"Parks"_qs);
    QVERIFY(header.sizeHint().height() > 0);
    // grab() paints the widget into a pixmap without showing it, so the paint code runs even
    // though the header is in no list.
    QVERIFY(!header.grab().isNull());
}

// The widgets need a QApplication, which this main creates, and the waiting macros need its event
// loop.
QTEST_MAIN(ContentColumnsTest)
#include "tst_contentcolumns.moc"
