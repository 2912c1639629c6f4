// The content columns as a user sees them: which columns each sidebar entry
// shows, their state across resorts and kinds, drilling down by clicking rows,
// the filter bars and their change hook, the sort menu, the empty states, the
// tile colours, and the list model under QAbstractItemModelTester.

#include "BrowseFixture.h"

#include "icons/ContentUnavailableLabel.h"
#include "icons/SearchField.h"
#include "navigation/AreaFilterBar.h"
#include "navigation/CategoriesContentList.h"
#include "navigation/ContentColumnView.h"
#include "navigation/ContentListModel.h"
#include "navigation/ContentListView.h"
#include "navigation/ContentSectionHeader.h"
#include "navigation/IconCategoriesContentList.h"
#include "navigation/POIFilterBar.h"
#include "navigation/POISortMenu.h"
#include "navigation/ResortContentList.h"
#include "navigation/SelectionManager.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace BrowseFixture;

namespace {

SidebarItem fixedEntry(SidebarItemType type)
{
    return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Star"));
}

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
    QVERIFY(index >= 0);
    menu->setCurrentIndex(index);
    Q_EMIT menu->activated(index);
}

// Empties a search field as a user does.
void clearSearch(SearchField *field)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
}

} // namespace

class ContentColumnsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listModelUnderTester();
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
    Area m_land;
    Area m_ride;
    Area m_hidden;
};

void ContentColumnsTest::init()
{
    m_store = std::make_unique<FirestoreManager>(new InMemoryDatabase, false);
    m_selection = std::make_unique<SelectionManager>();

    m_resort = resort(u"Resort"_qs, Theme::ItemColor::blue);
    m_otherResort = resort(u"Other"_qs);
    m_park = location(u"Park"_qs, m_resort);
    const Location hotel = location(u"Hotel"_qs, m_resort, LocationType::hotel, Theme::ItemColor::green);
    const Location otherPark = location(u"OtherPark"_qs, m_otherResort);
    m_land = area(u"Land"_qs, m_park, AreaType::areaGroup);
    m_ride = area(u"Ride Area"_qs, m_park, AreaType::area, u"Land"_qs, Theme::ItemColor::red);
    m_hidden = area(u"Backstage"_qs, m_park, AreaType::hiddenArea);
    const Area empty = area(u"Empty Area"_qs, m_park);

    m_store->setResorts({m_resort, m_otherResort});
    m_store->setLocations({m_park, hotel, otherPark});
    m_store->setAreas({m_land, m_ride, m_hidden, empty});
    m_store->setAreaGroups({m_land});
    m_store->setPOIs({
        titled(poi(u"coaster"_qs, Category::attraction, CategoryType::thrillRide, {m_ride}), u"Big Coaster"_qs),
        titled(poi(u"carousel"_qs, Category::attraction, CategoryType::gentleRide, {m_ride}), u"Carousel"_qs),
        titled(poi(u"cafe"_qs, Category::dining, CategoryType::quickService, {m_ride}), u"Cafe"_qs),
        titled(poi(u"gifts"_qs, Category::shop, std::nullopt, {m_hidden}), u"Gifts"_qs),
    });

    m_view = std::make_unique<ContentColumnView>(*m_store, *m_selection, 200);
    m_view->resize(900, 600);
    m_view->show();
}

void ContentColumnsTest::cleanup()
{
    m_view.reset();
    m_selection.reset();
    m_store.reset();
}

void ContentColumnsTest::selectSidebar(const SidebarItem &item)
{
    QSignalSpy changed(m_selection.get(), &SelectionManager::selectionChanged);
    m_selection->select(item);
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(m_selection->sidebar(), std::optional(item));
}

void ContentColumnsTest::click(ContentListView *list, const QString &title)
{
    const int row = rowOf(list, title);
    QVERIFY2(row >= 0, qPrintable(title));
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(m_selection->primaryContent() && m_selection->primaryContent()->title == title);
}

void ContentColumnsTest::listModelUnderTester()
{
    ContentListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const Location park = location(u"P"_qs, resort(u"R"_qs));
    ContentListContents contents;
    ContentListSection section;
    section.header = ContentListHeader(u"Parks"_qs);
    section.rows = {ContentListRow(toItem(park)), ContentListRow(toItem(location(u"Q"_qs, park.resort)))};
    contents.sections = {section, ContentListSection{std::nullopt, {ContentListRow(toItem(Category(Category::shop)), 1)}, std::nullopt}};
    model.setContents(contents);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.rowKind(0), ContentListModel::RowKind::Header);
    QCOMPARE(model.index(3, 0).data(ContentListModel::IndexRole).toInt(), 1);

    // Same shape: rows change in place.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    contents.sections[0].rows[0].count = 3;
    model.setContents(contents);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    // Equal contents: nothing at all.
    model.setContents(contents);
    QCOMPARE(changes.size(), 1);
    // Another shape resets.
    contents.sections.removeFirst();
    model.setContents(contents);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.rowCount(), 1);
    model.setContents({});
    QCOMPARE(model.rowCount(), 0);
}

void ContentColumnsTest::columnsPerSidebarKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("resort") << "Resort" << int(ContentColumnView::Layout::Resort)
                            << QStringList{"resortColumn0", "resortColumn1", "resortColumn2"};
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

    QCOMPARE(m_view->currentLayout(), ContentColumnView::Layout::None);
    QVERIFY(m_view->columns().isEmpty());

    SidebarItem item;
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
    QCOMPARE(m_view->splitter()->count(), columns.size());
}

void ContentColumnsTest::resortAppearsOnceLoaded()
{
    const Resort later = resort(u"Later"_qs);
    selectSidebar(SidebarItem::forResort(later));
    QVERIFY(m_view->columns().isEmpty());
    m_store->setResorts({m_resort, m_otherResort, later});
    QCOMPARE(m_view->columns().size(), 3);
    QCOMPARE(static_cast<ResortContentList *>(m_view->columns().first())->resort(), later);
}

void ContentColumnsTest::columnStateAcrossResortsAndKinds()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *first = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *third = static_cast<ResortContentList *>(m_view->columns().at(2));
    QCOMPARE(rowTitles(first->listView()), QStringList({"# Parks", "Park", "# Hotels", "Hotel"}));

    click(first->listView(), u"Park"_qs);
    QTest::keyClicks(third->poiFilterBar()->searchField(), u"coast"_qs);
    QCOMPARE(third->state().searchText, u"coast"_qs);

    // Another resort keeps the columns and their state.
    selectSidebar(SidebarItem::forResort(m_otherResort));
    QCOMPARE(m_view->columns().at(2), third);
    QCOMPARE(third->state().searchText, u"coast"_qs);
    QCOMPARE(third->poiFilterBar()->searchText(), u"coast"_qs);
    QCOMPARE(rowTitles(first->listView()), QStringList({"# Parks", "OtherPark"}));
    // The new sidebar selection emptied the slots: the bars hide.
    QVERIFY(!third->state().showFilterBar);

    // Another kind drops the columns; coming back starts afresh.
    selectSidebar(fixedEntry(SidebarItemType::categories));
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *fresh = static_cast<ResortContentList *>(m_view->columns().at(2));
    QVERIFY(fresh->state() == ResortColumnState());
    QCOMPARE(fresh->poiFilterBar()->searchText(), QString());
}

void ContentColumnsTest::drillDownByClicking()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *locations = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *areas = static_cast<ResortContentList *>(m_view->columns().at(1));
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    QVERIFY(rowTitles(areas->listView()).isEmpty());
    QVERIFY(areas->areaFilterBar()->isHidden());
    // The models of the three lists stay consistent through every change below.
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    QAbstractItemModelTester locationsTester(locations->listView()->model(), mode);
    QAbstractItemModelTester areasTester(areas->listView()->model(), mode);
    QAbstractItemModelTester poisTester(pois->listView()->model(), mode);

    QSignalSpy focus(m_view.get(), &ContentColumnView::contentFocusedChanged);
    m_view->setContentFocused(false);
    click(locations->listView(), u"Park"_qs);
    QVERIFY(m_view->contentFocused());
    QCOMPARE(focus.size(), 2);

    QCOMPARE(rowTitles(areas->listView()),
             QStringList({"# Land", "Ride Area", "# Areas", "Backstage", "Empty Area"}));
    QVERIFY(areas->areaFilterBar()->isVisible());
    QVERIFY(pois->poiFilterBar()->isVisible());
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    QVERIFY(pois->emptyState()->isHidden());

    click(areas->listView(), u"Ride Area"_qs);
    QCOMPARE(rowTitles(pois->listView()),
             QStringList({"# Attractions", "Big Coaster", "Carousel", "# Dining", "Cafe"}));
    QCOMPARE(m_selection->content()[1]->id, u"Ride Area"_qs);

    QTest::keyClicks(pois->poiFilterBar()->searchField(), u"CAR"_qs);
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# Attractions", "Carousel"}));
    QTest::keyClicks(pois->poiFilterBar()->searchField(), u"zzz"_qs);
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    QVERIFY(pois->emptyState()->isHidden());
    clearSearch(pois->poiFilterBar()->searchField());

    click(pois->listView(), u"Cafe"_qs);
    QCOMPARE(m_selection->content()[2]->id, u"cafe"_qs);
    // A point of interest changes no bar.
    QVERIFY(pois->poiFilterBar()->isVisible());

    click(areas->listView(), u"Empty Area"_qs);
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
    QCOMPARE(rowTitles(areas->listView()).size(), 7);
    click(areas->listView(), u"Attractions"_qs);
    QCOMPARE(menuEntries(menu), QStringList({"Title", "Category Type"}));
    QCOMPARE(menu->currentText(), u"Category Type"_qs);
    QCOMPARE(pois->state().poiSortType, POISortType(POISortType::type));
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# Gentle Ride", "Carousel", "# Thrill Ride", "Big Coaster"}));

    // "Title" survives a change of context.
    choose(menu, u"Title"_qs);
    QCOMPARE(pois->state().poiSortType, POISortType(POISortType::title));
    QCOMPARE(rowTitles(pois->listView()), QStringList({"Big Coaster", "Carousel"}));
    QTest::mouseClick(areas->areaFilterBar()->findChild<QToolButton *>(u"areas"_qs), Qt::LeftButton);
    click(areas->listView(), u"Ride Area"_qs);
    QCOMPARE(menuEntries(menu), QStringList({"Title", "Category"}));
    QCOMPARE(pois->state().poiSortType, POISortType(POISortType::title));

    // A location selected while an area was primary keeps context and choice.
    click(locations->listView(), u"Park"_qs);
    QCOMPARE(pois->state().poiSortMenuContext, POISortMenuContext::area);
    QVERIFY(pois->poiFilterBar()->isVisible());
    // All three columns run the hook on their own state.
    QVERIFY(locations->state().showFilterBar);

    // A new sidebar selection empties the slots: both bars disappear.
    selectSidebar(SidebarItem::forResort(m_resort));
    QVERIFY(areas->areaFilterBar()->isHidden());
    QVERIFY(pois->poiFilterBar()->isHidden());
    QCOMPARE(areas->state().areaFilterType, AreaFilterType(AreaFilterType::areas));
}

// An editor that saved puts the record back in two posted steps: the sidebar entry
// (which empties the columns' slots), then the records under it. The columns act on
// the settled selection, so their bars, search and rows stay as they were.
void ContentColumnsTest::selectionPutBackInTwoStepsKeepsTheBars()
{
    const auto putBack = [this](const SidebarItem &entry, const QList<ItemRepresentable> &records) {
        QSignalSpy published(m_selection.get(), &SelectionManager::selectionChanged);
        m_selection->select(entry, records);
        QTRY_COMPARE(published.size(), 2);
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

    const QModelIndex header = areas->listView()->model()->index(0, 0);
    QVERIFY(!header.data(ContentListModel::HeaderSelectedRole).toBool());
    m_view->setContentFocused(false);
    click(areas->listView(), u"Land"_qs);
    QVERIFY(m_view->contentFocused());
    QCOMPARE(m_selection->content()[1]->id, u"Land"_qs);
    QVERIFY(areas->listView()->model()->index(0, 0).data(ContentListModel::HeaderSelectedRole).toBool());
    // No place names the group itself.
    QVERIFY(pois->emptyState()->isVisible());
    // The "Areas" header takes no clicks.
    const QRect rect = areas->listView()->visualRect(areas->listView()->model()->index(rowOf(areas->listView(), u"Areas"_qs), 0));
    QTest::mouseClick(areas->listView()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::qWait(10);
    QCOMPARE(m_selection->content()[1]->id, u"Land"_qs);
}

void ContentColumnsTest::sortMenu()
{
    POISortMenu menu(POISortMenuContext::category, POISortType::category);
    // Shown first with a choice its context does not offer: kept, no entry selected.
    QCOMPARE(menu.sortType(), POISortType(POISortType::category));
    QCOMPARE(menu.currentIndex(), -1);
    QCOMPARE(menuEntries(&menu), QStringList({"Title", "Category Type"}));

    QList<POISortType> reported;
    connect(&menu, &POISortMenu::sortTypeChanged, this, [&reported](POISortType type) { reported.append(type); });
    menu.setContext(POISortMenuContext::area);
    QCOMPARE(menuEntries(&menu), QStringList({"Title", "Category"}));
    QCOMPARE(menu.currentText(), u"Category"_qs);
    QVERIFY(reported.isEmpty());

    menu.setContext(POISortMenuContext::category);
    QCOMPARE(reported, QList<POISortType>({POISortType::type}));
    QCOMPARE(menu.currentText(), u"Category Type"_qs);
    menu.setContext(POISortMenuContext::area);
    QCOMPARE(reported, QList<POISortType>({POISortType::type, POISortType::category}));

    choose(&menu, u"Title"_qs);
    QCOMPARE(reported.last(), POISortType(POISortType::title));
    menu.setContext(POISortMenuContext::category);
    QCOMPARE(reported.size(), 3);
    QCOMPARE(menu.currentText(), u"Title"_qs);
}

void ContentColumnsTest::areaFilterBar()
{
    AreaFilterBar bar;
    bar.show();
    QList<QToolButton *> segments = bar.findChildren<QToolButton *>();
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
    QCOMPARE(rowTitles(categories->listView()),
             QStringList({"Attractions", "Transportation", "Dining", "Entertainment", "Shops", "Animals", "Activities"}));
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
    QVERIFY(rowTitles(pois->listView()).isEmpty());
    clearSearch(pois->poiFilterBar()->searchField());
    QCOMPARE(rowTitles(pois->listView()), QStringList({"# No Category Type", "Gifts"}));

    // Selecting the entry again clears the selection: the bar hides.
    selectSidebar(fixedEntry(SidebarItemType::categories));
    QVERIFY(pois->poiFilterBar()->isHidden());
    QCOMPARE(m_view->columns().at(1), pois);
}

void ContentColumnsTest::iconCategoriesColumn()
{
    selectSidebar(fixedEntry(SidebarItemType::icons));
    auto *list = static_cast<IconCategoriesContentList *>(m_view->columns().at(0));
    QAbstractItemModelTester tester(list->listView()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(list->emptyState()->isVisible());
    QCOMPARE(list->emptyState()->label()->title(), u"No Icon Categories"_qs);
    QCOMPARE(list->newCategoryButton()->text(), u"New Category"_qs);

    m_store->setIconCategories({iconCategory(u"Rides"_qs), iconCategory(u"Food"_qs, 1)});
    QVERIFY(list->listView()->isVisible());
    QCOMPARE(rowTitles(list->listView()), QStringList({"Rides", "Food"}));
    const QModelIndex first = list->listView()->model()->index(0, 0);
    QVERIFY(!first.data(ContentRow::HideDisclosureIndicatorRole).toBool());
    QVERIFY(!first.data(ContentRow::ShowCountRole).toBool());

    click(list->listView(), u"Food"_qs);
    QCOMPARE(m_selection->content()[0]->id, u"Food"_qs);
    // Deleted elsewhere: gone from the list, still selected.
    m_store->setIconCategories({iconCategory(u"Rides"_qs)});
    QCOMPARE(rowTitles(list->listView()), QStringList({"Rides"}));
    QCOMPARE(m_selection->content()[0]->id, u"Food"_qs);
}

void ContentColumnsTest::tileColours()
{
    selectSidebar(SidebarItem::forResort(m_resort));
    auto *locations = static_cast<ResortContentList *>(m_view->columns().at(0));
    auto *areas = static_cast<ResortContentList *>(m_view->columns().at(1));
    auto *pois = static_cast<ResortContentList *>(m_view->columns().at(2));
    const auto colour = [](ContentListView *list, const QString &title) {
        return list->model()->index(rowOf(list, title), 0).data(ContentRow::ItemRole).value<ItemRepresentable>().color.name();
    };

    // Locations and areas: each its own colour.
    QCOMPARE(colour(locations->listView(), u"Park"_qs), u"Theme/Item/Blue"_qs);
    QCOMPARE(colour(locations->listView(), u"Hotel"_qs), u"Theme/Item/Green"_qs);
    click(locations->listView(), u"Park"_qs);
    QCOMPARE(colour(areas->listView(), u"Ride Area"_qs), u"Theme/Item/Red"_qs);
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
    QCOMPARE(colour(areas->listView(), u"Dining"_qs), u"Theme/Item/Blue"_qs);
    click(areas->listView(), u"Dining"_qs);
    QCOMPARE(colour(pois->listView(), u"Cafe"_qs), u"Theme/Item/Blue"_qs);
    // Flat category list: each point of interest's own colour (its first place's area).
    choose(pois->poiFilterBar()->sortMenu(), u"Title"_qs);
    QCOMPARE(colour(pois->listView(), u"Cafe"_qs), u"Theme/Item/Red"_qs);
}

void ContentColumnsTest::sectionHeader()
{
    // The band is 64 wider than the width the list offers and starts 8 before it;
    // the text starts 16 into the band.
    const QRect band = ContentSectionHeader::bandRect(QRect(0, 10, 200, 30));
    QCOMPARE(band.width(), 264);
    QCOMPARE(band.x(), -8);
    QCOMPARE(band.x() + ContentSectionHeader::textOffset(), 8);

    const QPalette palette;
    QCOMPARE(ContentSectionHeader::backgroundColor(palette, true), palette.color(QPalette::Active, QPalette::Highlight));
    QVERIFY(ContentSectionHeader::backgroundColor(palette, false).alphaF() < 0.1);
    QCOMPARE(ContentSectionHeader::textColor(palette, true), palette.color(QPalette::WindowText));
    QVERIFY(ContentSectionHeader::textColor(palette, false).alphaF() < 1.0);

    // Headers paint without a record of their own and are taller than nothing.
    ContentSectionHeader header(u"Parks"_qs, false);
    QCOMPARE(header.text(), u"Parks"_qs);
    QVERIFY(header.sizeHint().height() > 0);
    QVERIFY(!header.grab().isNull());
}

QTEST_MAIN(ContentColumnsTest)
#include "tst_contentcolumns.moc"
