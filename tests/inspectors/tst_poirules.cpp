// The widget-free rules of the point-of-interest editor: the template of a new
// point of interest, the category, type and icon rules, and the places rules.

#include "POIFixture.h"

#include "inspectors/sessions/POIPlaces.h"
#include "inspectors/sessions/POIRules.h"
#include "inspectors/sessions/POITemplate.h"
#include "model/SidebarItem.h"
#include "navigation/core/SelectionManager.h"

#include <QTest>

using namespace POIFixture;

// Calls the rules directly on records and the fixture's store, with no widget between. The tests
// share one guide; those that change its store put a fresh guide in place at their end, since the
// others count on its original contents.
class TestPOIRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void templateFromSelection_data();
    void templateFromSelection();
    void templateFixedFields();
    void templateWithoutPlainAreas();

    void defaultIcon_data();
    void defaultIcon();
    void settle_data();
    void settle();
    void settleKeepsChosenIcon();
    void typeChoices();
    void iconSearchSuggestions_data();
    void iconSearchSuggestions();
    void iconColor_data();
    void iconColor();
    void statusTitles();

    void locationSections();
    void areaChoices();
    void changeLocation();
    void changeArea();
    void coordinates_data();
    void coordinates();
    void addLocation();
    void canAddLocation();
    void removeLocation();
    void editsKeepUnresolvedPlaces();
    void changeResort_data();
    void changeResort();
    void resortChoices();

private:
    Guide m_guide;
};

namespace {

// A selection of the sidebar entry `sidebar` ("" none, a resort id, or a fixed
// section) with the records of the given ids in the first two columns.
void select(SelectionManager &selection, const Guide &guide, const QString &sidebar, const QString &slot0,
            const QString &slot1)
{
    // Without a sidebar entry the selection stays untouched and the two ids are ignored.
    if (sidebar.isEmpty())
        return;
    // Anything that is not the id of a resort in the store ends up as the categories section, so
    // "categories" is no special word here.
    if (const auto resort = guide.store->findResort(sidebar))
        selection.setSidebar(SidebarItem::forResort(*resort));
    else
        selection.setSidebar(SidebarItem::fixedEntry(SidebarItemType::categories, QStringLiteral("Icon/Star")));
    SelectionManager::Content content;
    // Tries the id as a location, then as an area, then as a category. The first match wins, so
    // ids in the fixture must not overlap between the kinds.
    const auto item = [&](const QString &id) -> SelectionManager::Slot {
        if (id.isEmpty())
            return std::nullopt;
        if (const auto location = guide.store->findLocation(id))
            return toItem(*location);
        if (const auto area = guide.store->findArea(id))
            return toItem(*area);
        if (const auto category = Category::fromString(id))
            return toItem(*category);
        // An id that matches nothing, such as "gone", still fills its column, which gives the
        // rules an item they cannot resolve.
        return ItemRepresentable{id, id, QStringLiteral("Icon/Park"), {}};
    };
    content[0] = item(slot0);
    content[1] = item(slot1);
    selection.setContent(content);
}

} // namespace

// The first three columns describe the selection, the last three the expected record. The rows go
// from the most exact answer to the fallbacks: the selected area, the first area of the selected
// location that is no group, the first such area of the resort, and no place at all.
void TestPOIRules::templateFromSelection_data()
{
    QTest::addColumn<QString>("sidebar");
    QTest::addColumn<QString>("slot0");
    QTest::addColumn<QString>("slot1");
    QTest::addColumn<QString>("resort"); // "" for the placeholder resort
    QTest::addColumn<QString>("location"); // "" for no place
    QTest::addColumn<QString>("area");

    QTest::newRow("no sidebar") << "" << "" << "" << "" << "" << "";
    // A category names no resort, so the template takes the harbor and its pier, the same as for
    // the harbor alone.
    QTest::newRow("categories with a category") << "categories" << "dining" << "" << "harbor" << "harbor-park" << "pier";
    QTest::newRow("resort alone") << "harbor" << "" << "" << "harbor" << "harbor-park" << "pier";
    // A group cannot hold a point of interest, so the place goes to pier, the first area of the
    // same location that is none.
    QTest::newRow("location and group") << "harbor" << "harbor-park" << "harbor-lands" << "harbor" << "harbor-park" << "pier";
    QTest::newRow("location and area") << "harbor" << "harbor-inn" << "inn-lobby" << "harbor" << "harbor-inn" << "inn-lobby";
    QTest::newRow("location and hidden area") << "harbor" << "harbor-park" << "cove" << "harbor" << "harbor-park" << "cove";
    QTest::newRow("location alone") << "harbor" << "harbor-inn" << "" << "harbor" << "harbor-inn" << "inn-lobby";
    // The selected location has nothing but a group, so the choice widens to the whole resort and
    // leaves that location.
    QTest::newRow("location without plain areas") << "harbor" << "harbor-groups" << "harbor-groups-lands"
                                                   << "harbor" << "harbor-park" << "pier";
    QTest::newRow("location without areas") << "harbor" << "harbor-walk" << "" << "harbor" << "harbor-park" << "pier";
    // The second column's area belongs to another location: the place stays at
    // the first column's location.
    QTest::newRow("area of another location") << "harbor" << "harbor-inn" << "pier" << "harbor" << "harbor-inn" << "inn-lobby";
    QTest::newRow("unknown location") << "harbor" << "gone" << "pier" << "harbor" << "harbor-park" << "pier";
    // The selected resort is kept even though no place can be proposed in it.
    QTest::newRow("resort with only groups") << "quiet" << "quiet-park" << "quiet-lands" << "quiet" << "" << "";
    QTest::newRow("resort without locations") << "empty" << "" << "" << "empty" << "" << "";
    QTest::newRow("other resort's area") << "summit" << "summit-park" << "" << "summit" << "summit-park" << "summit-peak";
}

void TestPOIRules::templateFromSelection()
{
    QFETCH(QString, sidebar);
    QFETCH(QString, slot0);
    QFETCH(QString, slot1);
    QFETCH(QString, resort);
    QFETCH(QString, location);
    QFETCH(QString, area);

    SelectionManager selection;
    select(selection, m_guide, sidebar, slot0, slot1);
    // The year is passed in, so the opening year does not depend on the day the test runs.
    const POI poi = POITemplate::makeNew(selection, *m_guide.store, 2026);

    if (resort.isEmpty()) {
        QCOMPARE(poi.resort->title, Resort::placeholderTitle());
        QVERIFY(!m_guide.store->hasResort(poi.resort->id));
    } else {
        QCOMPARE(poi.resort, *m_guide.store->findResort(resort));
    }
    if (location.isEmpty()) {
        QVERIFY(poi.locations.isEmpty());
        // Returns here because the checks below read the first place, which does not exist in
        // these rows.
        return;
    }
    QCOMPARE(poi.locations.size(), 1);
    const POILocation &place = poi.locations.first();
    QCOMPARE(place.location, *m_guide.store->findLocation(location));
    QCOMPARE(place.area, *m_guide.store->findArea(area));
    // The area names its own location, and that must be the place's. A pair such as harbor-inn
    // with pier would break this.
    QCOMPARE(place.area->location, place.location);
    QVERIFY(!place.latitude && !place.longitude);
}

// Makes two records from the same selection to tell the fixed starting values from the ids, which
// have to be fresh each time.
void TestPOIRules::templateFixedFields()
{
    SelectionManager selection;
    select(selection, m_guide, QStringLiteral("categories"), QStringLiteral("shop"), QString());
    const POI first = POITemplate::makeNew(selection, *m_guide.store, 2026);
    const POI second = POITemplate::makeNew(selection, *m_guide.store, 2026);

    QCOMPARE(first.title, QString());
    QVERIFY(!first.titlePrefix && !first.titleSuffix);
    QCOMPARE(first.icon, QStringLiteral("Icon/GentleRide"));
    QCOMPARE(first.category, Category(Category::attraction)); // the selected category does not count
    QCOMPARE(first.type, std::optional<CategoryType>(CategoryType::gentleRide));
    QCOMPARE(first.status, POIStatus(POIStatus::available));
    QCOMPARE(first.opening, 2026);
    // fromString() gives a null id for text it cannot parse, so this shows that the record's id is
    // a well-formed UUID.
    QVERIFY(!QUuid::fromString(first.id).isNull());
    QVERIFY(first.id != second.id);
    QVERIFY(first.locations.first().id != second.locations.first().id);
}

void TestPOIRules::templateWithoutPlainAreas()
{
    // Leaves only groups in the store. No resort can then offer a place and none is selected, so
    // the template falls back to the placeholder resort. With a resort selected, that resort would
    // be kept.
    m_guide.store->setAreas({m_guide.harborLands, m_guide.quietLands});
    SelectionManager selection;
    select(selection, m_guide, QStringLiteral("categories"), QString(), QString());
    const POI poi = POITemplate::makeNew(selection, *m_guide.store, 2026);
    QCOMPARE(poi.resort->title, Resort::placeholderTitle());
    QVERIFY(poi.locations.isEmpty());
    m_guide = Guide();
}

void TestPOIRules::defaultIcon_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<std::optional<CategoryType>>("type");
    QTest::addColumn<QString>("icon");

    QTest::newRow("attraction without type") << Category(Category::attraction) << std::optional<CategoryType>()
                                             << "Icon/Attraction";
    QTest::newRow("bar") << Category(Category::dining) << std::optional<CategoryType>(CategoryType::bar)
                         << "Icon/FoodAndWine";
    QTest::newRow("entertainment show") << Category(Category::entertainment)
                                        << std::optional<CategoryType>(CategoryType::show) << "Icon/Star";
    // Transportation has no types of its own, so the leftover type is ignored and the category
    // alone decides. For attractions the type decides, as the last row shows.
    QTest::newRow("transportation gentle ride") << Category(Category::transportation)
                                                << std::optional<CategoryType>(CategoryType::gentleRide)
                                                << "Icon/Transportation";
    QTest::newRow("thrill ride") << Category(Category::attraction)
                                 << std::optional<CategoryType>(CategoryType::thrillRide) << "Icon/ThrillRide";
}

void TestPOIRules::defaultIcon()
{
    QFETCH(Category, category);
    QFETCH(std::optional<CategoryType>, type);
    QFETCH(QString, icon);
    // Only the category and type set below matter; the placeholder supplies the rest of a complete
    // record.
    POI poi = POI::placeholder(2000);
    poi.category = category;
    poi.type = type;
    QCOMPARE(POIRules::defaultIcon(poi), icon);
}

// The "from" columns are the record before an edit and the "to" columns what the user changed. The
// last two are the type and icon that settle() must arrive at.
void TestPOIRules::settle_data()
{
    QTest::addColumn<Category>("fromCategory");
    QTest::addColumn<std::optional<CategoryType>>("fromType");
    QTest::addColumn<QString>("fromIcon");
    QTest::addColumn<Category>("toCategory");
    QTest::addColumn<std::optional<CategoryType>>("toType");
    QTest::addColumn<std::optional<CategoryType>>("type");
    QTest::addColumn<QString>("icon");

    using T = std::optional<CategoryType>;
    const Category attraction = Category::attraction;
    const Category dining = Category::dining;
    const Category shop = Category::shop;
    const QString thrill = QStringLiteral("Icon/ThrillRide");

    // A type that the new category does not offer is replaced by that category's first choice. The
    // icon was the old default, so it moves to the new one.
    QTest::newRow("thrill ride to dining") << attraction << T(CategoryType::thrillRide) << thrill << dining
                                           << T(CategoryType::thrillRide) << T(CategoryType::snacksDrinks)
                                           << "Icon/SnacksDrinks";
    // Shops have no types, so nothing takes the old one's place and it is kept out of sight.
    QTest::newRow("thrill ride to shop keeps the type") << attraction << T(CategoryType::thrillRide) << thrill << shop
                                                        << T(CategoryType::thrillRide) << T(CategoryType::thrillRide)
                                                        << "Icon/Shopping";
    // Because the type was kept, going back restores both the thrill ride and its icon.
    QTest::newRow("shop back to attraction") << shop << T(CategoryType::thrillRide) << "Icon/Shopping" << attraction
                                             << T(CategoryType::thrillRide) << T(CategoryType::thrillRide) << thrill;
    QTest::newRow("type change follows") << attraction << T(CategoryType::thrillRide) << thrill << attraction
                                         << T(CategoryType::boatRide) << T(CategoryType::boatRide) << "Icon/BoatRide";
    // "Icon/Park" is not the default of a thrill ride, so it counts as chosen and stays, while the
    // type is still replaced.
    QTest::newRow("chosen icon stays") << attraction << T(CategoryType::thrillRide) << "Icon/Park" << dining
                                       << T(CategoryType::thrillRide) << T(CategoryType::snacksDrinks) << "Icon/Park";
    QTest::newRow("missing type is reset") << dining << T() << "Icon/Restaurant" << Category(Category::entertainment)
                                           << T() << T(CategoryType::livePerformance) << "Icon/MusicShow";
    // A missing type is filled in only when the category changes. Here the category stays, so
    // clearing the type is respected and the icon drops to the one for dining without a type.
    QTest::newRow("same category keeps no type") << dining << T(CategoryType::bar) << "Icon/FoodAndWine" << dining
                                                 << T() << T() << "Icon/Restaurant";
}

void TestPOIRules::settle()
{
    QFETCH(Category, fromCategory);
    QFETCH(std::optional<CategoryType>, fromType);
    QFETCH(QString, fromIcon);
    QFETCH(Category, toCategory);
    QFETCH(std::optional<CategoryType>, toType);
    QFETCH(std::optional<CategoryType>, type);
    QFETCH(QString, icon);

    POI before = POI::placeholder(2000);
    before.category = fromCategory;
    before.type = fromType;
    before.icon = fromIcon;
    // Starts as a copy, so the icon in the edited record is still the old one and moving it is
    // left to settle().
    POI after = before;
    after.category = toCategory;
    after.type = toType;

    const POI settled = POIRules::settle(before, after);
    QCOMPARE(settled.type, type);
    QCOMPARE(settled.icon, icon);
    QCOMPARE(settled.category, toCategory);
}

void TestPOIRules::settleKeepsChosenIcon()
{
    // Changing only the title never moves the icon, whatever it is.
    POI before = POI::placeholder(2000);
    before.icon = QStringLiteral("Icon/Attraction");
    POI after = before;
    after.title = QStringLiteral("Renamed");
    // Compares the whole record, so the new title must come through and nothing else may change.
    QCOMPARE(POIRules::settle(before, after), after);

    // The first copy of an editor is the placeholder (a gentle ride); a stored
    // thrill ride still carrying the gentle-ride icon follows to its own default.
    POI stored = POI::placeholder(2000);
    stored.type = CategoryType::thrillRide;
    stored.icon = QStringLiteral("Icon/GentleRide");
    // The gentle-ride icon is the default of the record before, so it counts as not chosen and is
    // replaced by the default of the stored type.
    QCOMPARE(POIRules::settle(POI::placeholder(2000), stored).icon, QStringLiteral("Icon/ThrillRide"));
}

void TestPOIRules::typeChoices()
{
    // The order counts: the first entry is the type a record gets when it moves to the category
    // with a type that does not fit.
    QCOMPARE(POIRules::typeChoices(Category::dining),
             (QList<CategoryType>{CategoryType::snacksDrinks, CategoryType::quickService, CategoryType::tableService,
                                  CategoryType::bar}));
    // An empty list is also what hides the Type row in the editor and keeps an old type from being
    // replaced.
    QVERIFY(POIRules::typeChoices(Category::shop).isEmpty());
    QVERIFY(POIRules::typeChoices(Category::transportation).isEmpty());
    // The same type that a new record from the template starts with.
    QCOMPARE(POIRules::typeChoices(Category::attraction).first(), CategoryType(CategoryType::gentleRide));
}

// Suggestions run from the title to the category to the type. The type is left out when it is
// missing, and also when it is only a leftover, as with the thrill ride in a shop.
void TestPOIRules::iconSearchSuggestions_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<std::optional<CategoryType>>("type");
    QTest::addColumn<QStringList>("suggestions");

    using T = std::optional<CategoryType>;
    QTest::newRow("thrill ride") << Category(Category::attraction) << T(CategoryType::thrillRide)
                                 << QStringList{"Cascade", "Attraction", "Thrill Ride"};
    QTest::newRow("shop") << Category(Category::shop) << T(CategoryType::thrillRide)
                          << QStringList{"Cascade", "Shop"};
    QTest::newRow("attraction without type") << Category(Category::attraction) << T()
                                             << QStringList{"Cascade", "Attraction"};
    // A show adds no suggestion of its own under entertainment, just as it gets the star icon
    // above.
    QTest::newRow("entertainment show") << Category(Category::entertainment) << T(CategoryType::show)
                                        << QStringList{"Cascade", "Entertainment"};
}

void TestPOIRules::iconSearchSuggestions()
{
    QFETCH(Category, category);
    QFETCH(std::optional<CategoryType>, type);
    QFETCH(QStringList, suggestions);
    POI poi = POI::placeholder(2000);
    poi.title = QStringLiteral("Cascade");
    poi.category = category;
    poi.type = type;
    QCOMPARE(POIRules::iconSearchSuggestions(poi), suggestions);
}

// What is selected in the columns decides the colour first; the record's own place is used only
// when neither an area nor a location is selected.
void TestPOIRules::iconColor_data()
{
    QTest::addColumn<QString>("sidebar");
    QTest::addColumn<QString>("slot0");
    QTest::addColumn<QString>("slot1");
    QTest::addColumn<QString>("color");

    // The record's first place is the summit's green peak throughout.
    QTest::newRow("area in the columns") << "harbor" << "harbor-park" << "pier" << "Theme/Item/Red";
    // An area without a colour gives the plain interface colour. It does not borrow the orange of
    // its location, while a location without one does borrow from its resort in the row after
    // next.
    QTest::newRow("area without colour") << "harbor" << "harbor-park" << "cove" << "Theme/Interface";
    QTest::newRow("location in the columns") << "harbor" << "harbor-park" << "" << "Theme/Item/Orange";
    QTest::newRow("location borrows its resort's") << "harbor" << "harbor-inn" << "" << "Theme/Item/Blue";
    QTest::newRow("categories") << "categories" << "attraction" << "" << "Theme/Item/Green";
    QTest::newRow("nothing selected") << "" << "" << "" << "Theme/Item/Green";
}

void TestPOIRules::iconColor()
{
    QFETCH(QString, sidebar);
    QFETCH(QString, slot0);
    QFETCH(QString, slot1);
    QFETCH(QString, color);
    SelectionManager selection;
    select(selection, m_guide, sidebar, slot0, slot1);
    // The record lies in the summit while the selections lie in the harbor, so green can only come
    // from the record and the other colours only from the columns.
    const POI poi = POIFixture::poi(QStringLiteral("peak-view"), m_guide.summit, {m_guide.summitPeak});
    QCOMPARE(POIRules::iconColor(selection.content(), *m_guide.store, poi).name(), color);
}

// These titles are also the labels of the status buttons in the editor, so a change here shows up
// there.
void TestPOIRules::statusTitles()
{
    QCOMPARE(POIRules::statusTitle(POIStatus::available), QStringLiteral("Available"));
    QCOMPARE(POIRules::statusTitle(POIStatus::retired), QStringLiteral("Retired"));
    QCOMPARE(POIRules::statusTitle(POIStatus::seasonal), QStringLiteral("Seasonal"));
}

void TestPOIRules::locationSections()
{
    const QList<POIPlaces::LocationSection> sections = POIPlaces::locationSections(m_guide.harbor, *m_guide.store);
    // One section per location type, in the order park, district, hotel, which is the order of the
    // headings in the location picker.
    QCOMPARE(sections.size(), 3);
    QCOMPARE(sections[0].type, LocationType(LocationType::park));
    // Groups count here: "harbor-groups" has only a group and is listed.
    QCOMPARE(sections[0].locations, (QList<Location>{m_guide.harborPark, m_guide.harborGroups}));
    // The district has no areas at all: its section stays, empty.
    QCOMPARE(sections[1].type, LocationType(LocationType::district));
    QVERIFY(sections[1].locations.isEmpty());
    QCOMPARE(sections[2].locations, QList<Location>{m_guide.harborInn});
}

void TestPOIRules::areaChoices()
{
    // Groups are left out, so harbor-lands is missing although it belongs to this location. A
    // location with only groups therefore offers no choice, which is why changeLocation() refuses
    // it.
    QCOMPARE(POIPlaces::areaChoices(m_guide.harborPark, *m_guide.store), (QList<Area>{m_guide.pier, m_guide.cove}));
    QVERIFY(POIPlaces::areaChoices(m_guide.harborGroups, *m_guide.store).isEmpty());
}

void TestPOIRules::changeLocation()
{
    // Both places stand at the same area on purpose. Only the index can tell them apart, so an
    // edit that searched by area would hit the first one.
    POI poi = POIFixture::poi(QStringLiteral("ride"), m_guide.harbor, {m_guide.innLobby, m_guide.innLobby});
    QCOMPARE(poi.locations.size(), 2);
    QVERIFY(POIPlaces::setCoordinates(poi, 1, u"48.1, 11.5"));
    const POILocation first = poi.locations.at(0);
    const POILocation second = poi.locations.at(1);

    // A location with only groups: nothing changes.
    QVERIFY(!POIPlaces::changeLocation(poi, 1, m_guide.harborGroups, *m_guide.store));
    QCOMPARE(poi.locations.at(1), second);

    QVERIFY(POIPlaces::changeLocation(poi, 1, m_guide.harborPark, *m_guide.store));
    const POILocation moved = poi.locations.at(1);
    QCOMPARE(moved.location, m_guide.harborPark);
    QCOMPARE(moved.area, m_guide.pier); // the first area that is no group
    QCOMPARE(moved.latitude, std::optional<double>(48.1));
    QCOMPARE(moved.longitude, std::optional<double>(11.5));
    // The new id marks it as another place, which makes the editor build a new row; the
    // coordinates move along.
    QVERIFY(moved.id != second.id);
    QCOMPARE(poi.locations.at(0), first);
    // With two places, index 2 is just past the end and is refused without touching the record.
    QVERIFY(!POIPlaces::changeLocation(poi, 2, m_guide.harborPark, *m_guide.store));
}

// Changing the area follows the same pattern as changing the location: coordinates are carried
// over, the id is new and the other places stay.
void TestPOIRules::changeArea()
{
    POI poi = POIFixture::poi(QStringLiteral("ride"), m_guide.harbor, {m_guide.pier, m_guide.innLobby});
    QVERIFY(POIPlaces::setCoordinates(poi, 0, u"-33.856784, 151.215297"));
    const QUuid id = poi.locations.at(0).id;
    QVERIFY(POIPlaces::changeArea(poi, 0, m_guide.cove));
    QCOMPARE(poi.locations.at(0).area, m_guide.cove);
    QCOMPARE(poi.locations.at(0).location, m_guide.harborPark);
    QCOMPARE(poi.locations.at(0).latitude, std::optional<double>(-33.856784));
    QVERIFY(poi.locations.at(0).id != id);
    QCOMPARE(poi.locations.at(1).area, m_guide.innLobby);
}

// Coordinates are two numbers parted by a comma and a space, and are read back with six decimals.
void TestPOIRules::coordinates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("pair") << "48.1, 11.5" << "48.100000, 11.500000";
    QTest::newRow("negative") << "-33.856784, 151.215297" << "-33.856784, 151.215297";
    QTest::newRow("zero") << "0, 0" << "0.000000, 0.000000";
    // Empty parts are dropped: the text splits into "", "48.1" and "11.5", and the two that remain
    // form a pair.
    QTest::newRow("leading separator") << ", 48.1, 11.5" << "48.100000, 11.500000";
    // Empty text is the one input without numbers that is accepted: it clears both values.
    QTest::newRow("empty: no coordinates") << "" << "";
    // Text that is no pair changes nothing: the place keeps what it had.
    const QString kept = QStringLiteral("1.000000, 2.000000");
    // Without the space the text stays in one piece, so there are not two parts to read.
    QTest::newRow("no space") << "48.1,11.5" << kept;
    QTest::newRow("three parts") << "1, 2, 3" << kept;
    QTest::newRow("letters") << "north, 2" << kept;
    QTest::newRow("half typed") << "48.1, " << kept;
    QTest::newRow("nan") << "nan, 2" << kept;
    QTest::newRow("inf") << "1, inf" << kept;
    // A double ends near 1.8e308, so 1e999 does not fit and the pair is refused.
    QTest::newRow("overflow") << "1e999, 2" << kept;
}

void TestPOIRules::coordinates()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    POI poi = POIFixture::poi(QStringLiteral("ride"), m_guide.harbor, {m_guide.pier});
    // Gives the place known values first, so text that is ignored can be told from text that
    // clears the coordinates.
    POIPlaces::setCoordinates(poi, 0, u"1, 2");
    const QUuid id = poi.locations.first().id;
    POIPlaces::setCoordinates(poi, 0, text);
    QCOMPARE(POIPlaces::coordinatesText(poi.locations.first()), readBack);
    QCOMPARE(poi.locations.first().id, id); // the row stays
    if (readBack.isEmpty())
        QVERIFY(!poi.locations.first().latitude && !poi.locations.first().longitude);
}

void TestPOIRules::addLocation()
{
    // The harbor offers pier, cove and the inn's lobby, in that order.
    POI poi = POIFixture::poi(QStringLiteral("ride"), m_guide.harbor, {m_guide.pier, m_guide.cove});
    QVERIFY(POIPlaces::addLocation(poi, *m_guide.store));
    QCOMPARE(poi.locations.size(), 3);
    QCOMPARE(poi.locations.at(2).area, m_guide.innLobby);
    QCOMPARE(poi.locations.at(2).location, m_guide.harborInn);
    QVERIFY(!poi.locations.at(2).latitude);

    // All three areas are now in use, so nothing is added and the call reports it.
    QVERIFY(!POIPlaces::addLocation(poi, *m_guide.store));
    QCOMPARE(poi.locations.size(), 3);
    // Asks only whether the resort has an area that is no group, not whether one is still free.
    QVERIFY(POIPlaces::canAddLocation(poi.resort, *m_guide.store)); // stays enabled

    // With no places yet, every area is free and the first one, pier, is taken.
    POI empty = POIFixture::poi(QStringLiteral("new"), m_guide.harbor);
    QVERIFY(POIPlaces::addLocation(empty, *m_guide.store));
    QCOMPARE(empty.locations.first().area, m_guide.pier);
}

// Two different reasons for a refusal: the quiet resort has only a group, the empty one no
// location at all. addLocation() has to agree with the answer.
void TestPOIRules::canAddLocation()
{
    QVERIFY(POIPlaces::canAddLocation(m_guide.harbor, *m_guide.store));
    QVERIFY(!POIPlaces::canAddLocation(m_guide.quiet, *m_guide.store));
    QVERIFY(!POIPlaces::canAddLocation(m_guide.empty, *m_guide.store));
    POI quiet = POIFixture::poi(QStringLiteral("q"), m_guide.quiet);
    QVERIFY(!POIPlaces::addLocation(quiet, *m_guide.store));
    QVERIFY(quiet.locations.isEmpty());
}

void TestPOIRules::removeLocation()
{
    POI poi = POIFixture::poi(QStringLiteral("ride"), m_guide.harbor, {m_guide.pier, m_guide.cove, m_guide.innLobby});
    // Removing from the middle closes the gap and keeps the order of the others.
    QVERIFY(POIPlaces::removeLocation(poi, 1));
    QCOMPARE(poi.locations.size(), 2);
    QCOMPARE(poi.locations.at(0).area, m_guide.pier);
    QCOMPARE(poi.locations.at(1).area, m_guide.innLobby);
    // An index beyond the end is refused and reported as false.
    QVERIFY(!POIPlaces::removeLocation(poi, 5));
}

void TestPOIRules::editsKeepUnresolvedPlaces()
{
    POI poi = POIFixture::poi(QStringLiteral("ride"), m_guide.harbor, {m_guide.pier, m_guide.cove});
    DocumentFields lost;
    lost.insert(QStringLiteral("location"), DocumentValue(QStringLiteral("gone-park")));
    lost.insert(QStringLiteral("area"), DocumentValue(QStringLiteral("gone-area")));
    // A place whose location and area are not in the store, held as its raw document value beside
    // the resolved places. Every edit has to carry it along, or it would be lost from the record.
    poi.unresolvedLocations = {DocumentValue(lost)};
    const QList<DocumentValue> unresolved = poi.unresolvedLocations;

    // The edits run on one record, so each needs the state left by the one before: pier alone,
    // then cove, then cove with coordinates, then cove and pier, then pier alone, and at last the
    // summit's single place.
    QVERIFY(POIPlaces::removeLocation(poi, 1));
    QVERIFY(POIPlaces::changeArea(poi, 0, m_guide.cove));
    QVERIFY(POIPlaces::setCoordinates(poi, 0, u"1, 2"));
    QVERIFY(POIPlaces::addLocation(poi, *m_guide.store));
    // The rule itself allows removing the first place; only the editor's first row offers no
    // button for it.
    QVERIFY(POIPlaces::removeLocation(poi, 0));
    QVERIFY(POIPlaces::changeResort(poi, m_guide.summit, *m_guide.store));
    QCOMPARE(poi.unresolvedLocations, unresolved);
}

// The "changed" column is the return value. Where it is false the record must come back untouched,
// so the area is left empty.
void TestPOIRules::changeResort_data()
{
    QTest::addColumn<QString>("resort");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("area");

    QTest::newRow("first location's first area") << "summit" << true << "summit-peak";
    // The first area of the first location, whatever its kind: here a group.
    QTest::newRow("group") << "quiet" << true << "quiet-lands";
    QTest::newRow("no location") << "empty" << false << "";
    QTest::newRow("not in the store") << "gone" << false << "";
}

void TestPOIRules::changeResort()
{
    QFETCH(QString, resort);
    QFETCH(bool, changed);
    QFETCH(QString, area);

    const POI before = POIFixture::poi(QStringLiteral("ride"), m_guide.harbor, {m_guide.pier, m_guide.cove});
    POI poi = before;
    // Built from the id alone, so "gone" yields a resort that the store does not know.
    Resort picked = POIFixture::resort(resort);
    QCOMPARE(POIPlaces::changeResort(poi, picked, *m_guide.store), changed);
    if (!changed) {
        QCOMPARE(poi, before);
        return;
    }
    QCOMPARE(poi.resort, *m_guide.store->findResort(resort));
    // Both harbor places are replaced by a single one in the new resort.
    QCOMPARE(poi.locations.size(), 1);
    QCOMPARE(poi.locations.first().area, *m_guide.store->findArea(area));
    QCOMPARE(poi.title, before.title);
    QCOMPARE(poi.icon, before.icon);
}

void TestPOIRules::resortChoices()
{
    // The empty resort is missing because it has no locations. The quiet one is listed although
    // its only area is a group, in line with changeResort().
    QCOMPARE(POIPlaces::resortChoices(*m_guide.store),
             (QList<Resort>{m_guide.harbor, m_guide.summit, m_guide.quiet}));

    // A resort whose first location has no area cannot be chosen, even when a
    // later location has one.
    Location bare = POIFixture::location(QStringLiteral("bare"), m_guide.empty);
    Location later = POIFixture::location(QStringLiteral("later"), m_guide.empty);
    // Adds to the present lists, because the setter is given the full list and the harbor's
    // records are still needed. The order matters: "bare" has to come before "later" to be the
    // resort's first location.
    m_guide.store->setLocations(m_guide.store->locations() + QList<Location>{bare, later});
    m_guide.store->setAreas(m_guide.store->areas() + QList<Area>{POIFixture::area(QStringLiteral("later-area"), later)});
    POI poi = POIFixture::poi(QStringLiteral("ride"), m_guide.harbor, {m_guide.pier});
    const POI before = poi;
    // The first location decides alone. "bare" has no area, so the change is refused and the area
    // under "later" is not considered.
    QVERIFY(!POIPlaces::changeResort(poi, m_guide.empty, *m_guide.store));
    QCOMPARE(poi, before);
    m_guide = Guide();
}

// Runs with a QCoreApplication only, which is enough because nothing here creates a widget.
QTEST_GUILESS_MAIN(TestPOIRules)
#include "tst_poirules.moc"
