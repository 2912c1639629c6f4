// Record rules that need no documents: templates and placeholders, colour
// fallbacks, equality and hashing, the ordered set of places, the place
// queries, the shared item readings and the record index.

#include "ModelTestSupport.h"

#include "model/ItemRepresentable.h"
#include "model/SidebarItem.h"

#include <QSet>
#include <QTest>
#include <QUuid>

namespace {

// Text that cannot be parsed gives a null QUuid, and fromString also accepts the form in braces,
// so the length of 36 (32 hex digits and 4 hyphens) is what turns the 38-character braced form
// away. Lower-case digits fail the last comparison.
bool isCanonicalUuid(const QString &id)
{
    return !QUuid::fromString(id).isNull() && id.size() == 36 && id == id.toUpper();
}

// The id is left as default construction made it, so two calls with the same arguments give
// unequal places. placeSet depends on that.
POILocation place(const Location &location, const Area &area)
{
    POILocation result;
    result.location = location;
    result.area = area;
    return result;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared. colours_data is not a test of its
// own: it runs before colours and fills the table that colours is then called with, once per row.
class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resortTemplateAndPlaceholder();
    void locationTemplateAndPlaceholder();
    void areaTemplate();
    void areaPlaceholder();
    void poiPlaceholderAndIconCategoryTemplate();

    void colours_data();
    void colours();

    void equalityAndHashing();
    void placeSet();
    void placeQueries();
    void searchableString();

    void sidebarItems();
    void itemReadings();
    void recordIndex();

private:
    // Shared by the tests, which copy a record before changing it, so no test sees another's
    // edits. Positions matter: resort 0 is the blue R1 and resort 1 has no colour, location 0 is
    // L1 of R2 and location 1 is L2 of R1, area 0 is teal and area 1 has no colour.
    RecordFixture m_fixture;
};

void TestRecords::resortTemplateAndPlaceholder()
{
    const Resort first = Resort::makeNew(2025);
    const Resort second = Resort::makeNew(2025);
    QVERIFY(isCanonicalUuid(first.id));
    QVERIFY(first.id != second.id);
    // Giving the second template the first one's id lets a single comparison cover all compared
    // fields, so a value that varied between calls would fail here even if no line below names it.
    Resort same = second;
    same.id = first.id;
    QCOMPARE(first, same); // they differ only in id
    QCOMPARE(first.title, "");
    QCOMPARE(first.titlePrefix, std::nullopt);
    QCOMPARE(first.icon, "Icon/Park");
    QCOMPARE(first.type, ResortType::themeParkResort);
    QCOMPARE(first.opening, 2025);
    QVERIFY(!first.backgroundColor && !first.latitude && !first.longitude);
    // Without an argument the opening year follows the clock, so the expected value is computed
    // and not written as a number.
    QCOMPARE(Resort::makeNew().opening, QDate::currentDate().year());

    const Resort placeholder = Resort::placeholder();
    QVERIFY(isCanonicalUuid(placeholder.id));
    QCOMPARE(placeholder.title, "Unknown Resort");
    QCOMPARE(placeholder.icon, "Icon/Park");
    QCOMPARE(placeholder.opening, 0);
    // Without an id each call draws a fresh one, so two placeholders differ. With the id given
    // nothing random is left, and the pair on the next line is equal.
    QVERIFY(placeholder != Resort::placeholder());
    QCOMPARE(Resort::placeholder("X"), Resort::placeholder("X"));
}

void TestRecords::locationTemplateAndPlaceholder()
{
    // With no resorts to choose from, the location still holds a resort, the placeholder one, so
    // callers can read its fields without a check for absence.
    const Location lonely = Location::makeNew({}, 2001);
    QVERIFY(isCanonicalUuid(lonely.id));
    QCOMPARE(lonely.title, "");
    QCOMPARE(lonely.icon, "Icon/Park");
    QCOMPARE(lonely.type, LocationType::park);
    QCOMPARE(lonely.opening, 2001);
    QCOMPARE(lonely.resort->title, "Unknown Resort");

    // When there are resorts, the first in list order is taken whole, not merely its id.
    QCOMPARE(Location::makeNew(m_fixture.resorts).resort, m_fixture.resorts.first());

    const Location placeholder = Location::placeholder();
    QVERIFY(isCanonicalUuid(placeholder.id));
    QCOMPARE(placeholder.title, "Unknown Location");
    QCOMPARE(placeholder.opening, 0);
    QCOMPARE(placeholder.resort->title, "Unknown Resort");
    QVERIFY(placeholder != Location::placeholder());

    // A placeholder for a known id is the same every time, with its own resort id.
    const Location kept = Location::placeholder("GONE");
    QCOMPARE(kept.id, "GONE");
    QCOMPARE(kept, Location::placeholder("GONE"));
    QVERIFY(isCanonicalUuid(kept.resort->id));
    // The resort's id depends on the location's id: "GONE" gives the same one twice, as the
    // comparison above shows, and "OTHER" gives another. A random id would break the first check,
    // a constant one the second.
    QVERIFY(kept.resort->id != Location::placeholder("OTHER").resort->id);
    // Otherwise it is the placeholder every other missing location stands in for.
    Location sameAsAny = placeholder;
    sameAsAny.id = kept.id;
    // Both ids must be aligned, because equality of locations reaches into the resort they hold.
    // The other fields then have to match by themselves.
    sameAsAny.resort.edit().id = kept.resort->id;
    QCOMPARE(kept, sameAsAny);
}

void TestRecords::areaTemplate()
{
    // Resorts R1, R2 and locations L1 (of R2), L2 (of R1): R1 and L2.
    const Area area = Area::makeNew(m_fixture.resorts, m_fixture.locations);
    QVERIFY(isCanonicalUuid(area.id));
    QCOMPARE(area.resort->id, "R1");
    // The location is picked by its resort and not by its position: L1 comes first in the list but
    // belongs to R2, so it is passed over.
    QCOMPARE(area.location->id, "L2");
    QCOMPARE(area.title, "");
    QCOMPARE(area.icon, "Icon/Park");
    QCOMPARE(area.order, 0);
    QCOMPARE(area.groupID, "NoAreaGroupAssigned");
    QVERIFY(!area.isAreaGroup);
    QCOMPARE(area.type, AreaType::area);

    // R1 without a location of its own: a placeholder location.
    const Area noLocation = Area::makeNew(m_fixture.resorts, {m_fixture.locations.at(0)});
    // The list holds L1 alone, which belongs to R2. The chosen resort stays R1; it is not switched
    // to suit the location that is there.
    QCOMPARE(noLocation.resort->id, "R1");
    QCOMPARE(noLocation.location->title, "Unknown Location");

    // The location's resort must equal the chosen resort in every field.
    Location stale = m_fixture.locations.at(1);
    stale.resort.edit().title = "Renamed";
    // This copy of L2 still names the resort id R1, so a match by id alone would have returned it.
    QCOMPARE(Area::makeNew(m_fixture.resorts, {stale}).location->title, "Unknown Location");

    const Area empty = Area::makeNew({}, m_fixture.locations);
    // Without resorts the area gets a placeholder resort, and none of the locations passed in
    // belongs to that, so the location becomes a placeholder too.
    QCOMPARE(empty.resort->title, "Unknown Resort");
    QCOMPARE(empty.location->title, "Unknown Location");
}

void TestRecords::areaPlaceholder()
{
    const Area placeholder = Area::placeholder();
    QVERIFY(isCanonicalUuid(placeholder.id));
    QCOMPARE(placeholder.title, "Unknown Area");
    QCOMPARE(placeholder.icon, "Icon/Park");
    QCOMPARE(placeholder.order, 0);
    QCOMPARE(placeholder.resort->title, "Unknown Resort");
    QCOMPARE(placeholder.location->title, "Unknown Location");
    // The area's resort and its location's resort are two separate placeholders with ids of their
    // own, so code must not expect them to be equal on a placeholder area.
    QVERIFY(placeholder.resort->id != placeholder.location->resort->id);
    QCOMPARE(placeholder.groupID, "NoAreaGroupAssigned");
    QCOMPARE(placeholder.type, AreaType::area);
    QVERIFY(placeholder != Area::placeholder());
}

void TestRecords::poiPlaceholderAndIconCategoryTemplate()
{
    const POI poi = POI::placeholder(1999);
    QVERIFY(isCanonicalUuid(poi.id));
    QCOMPARE(poi.title, "Unknown Point of Interest");
    QCOMPARE(poi.icon, "Icon/GentleRide");
    QCOMPARE(poi.category, Category::attraction);
    QCOMPARE(poi.type, CategoryType::gentleRide);
    QCOMPARE(poi.status, POIStatus::available);
    QCOMPARE(poi.opening, 1999);
    QCOMPARE(poi.resort->title, "Unknown Resort");
    QVERIFY(poi.resort->id != poi.id);
    // A placeholder belongs to no place, which is also the starting point of the "poi without
    // place" colour row.
    QVERIFY(poi.locations.isEmpty());
    QVERIFY(poi != POI::placeholder(1999));
    QCOMPARE(POI::placeholder().opening, QDate::currentDate().year());

    const IconCategory category = IconCategory::makeNew();
    QVERIFY(isCanonicalUuid(category.id));
    QCOMPARE(category.title, "");
    QCOMPARE(category.order, 0);
    QCOMPARE(category.icon, "Icon/Icons");
    QVERIFY(category.icons.isEmpty() && category.usage.isEmpty() && !category.restricted);
}

// Each colour is worked out when its row is added, so one location and one point of interest can
// be changed between rows without touching the rows already stored.
void TestRecords::colours_data()
{
    QTest::addColumn<AssetColor>("actual");
    QTest::addColumn<QString>("expected");

    const QString interface = "Theme/Interface";
    Resort plain = m_fixture.resorts.at(1);
    Resort coloured = m_fixture.resorts.at(0); // blue
    QTest::newRow("resort own") << coloured.color() << "Theme/Item/Blue";
    QTest::newRow("resort none") << plain.color() << interface;

    Location location = m_fixture.locations.at(1); // of R1, blue
    QTest::newRow("location borrows resort") << location.color() << "Theme/Item/Blue";
    // The resort is still blue here, so orange shows that a location's own colour goes before the
    // borrowed one.
    location.backgroundColor = Theme::ItemColor::orange;
    QTest::newRow("location own") << location.color() << "Theme/Item/Orange";
    // L1 lies in R2 and neither has a colour, so the search ends at the interface colour.
    QTest::newRow("location and resort none") << m_fixture.locations.at(0).color() << interface;

    Area area = m_fixture.areas.at(1); // in L2 of R1 (blue)
    QTest::newRow("area never borrows") << area.color() << interface;
    QTest::newRow("area own") << m_fixture.areas.at(0).color() << "Theme/Item/Teal";

    POI poi = POI::placeholder();
    QTest::newRow("poi without place") << poi.color() << interface;
    poi.locations.append(place(m_fixture.locations.at(1), m_fixture.areas.at(1)));
    poi.locations.append(place(m_fixture.locations.at(0), m_fixture.areas.at(0)));
    // The first place alone decides. Its area has no colour, so the result is the interface
    // colour, although its location would give blue and the second place's area is teal.
    QTest::newRow("poi first area has none") << poi.color() << interface;
    // With the first place gone, the teal area moves to the front and the same point of interest
    // changes colour.
    poi.locations.removeAt(0);
    QTest::newRow("poi first area teal") << poi.color() << "Theme/Item/Teal";

    QTest::newRow("icon category") << IconCategory::makeNew().color() << interface;
    // The resort behind this entry is blue, yet the entry does not take the colour over.
    QTest::newRow("sidebar item") << SidebarItem::forResort(coloured).color() << interface;
    QTest::newRow("category") << toItem(Category(Category::dining)).color << interface;
}

void TestRecords::colours()
{
    QFETCH(AssetColor, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual.name(), expected);
}

void TestRecords::equalityAndHashing()
{
    const Resort resort = m_fixture.resorts.at(0);
    Resort copy = resort;
    QCOMPARE(copy, resort);
    QCOMPARE(qHash(copy), qHash(resort));
    // Negative and positive zero compare equal as floating-point numbers but differ in their bits.
    // Equal records must hash equally or QSet and QHash would hold both, so a hash over the raw
    // bits would fail here.
    copy.latitude = -0.0;
    Resort zero = resort;
    zero.latitude = 0.0;
    QCOMPARE(copy, zero);
    QCOMPARE(qHash(copy), qHash(zero));
    copy.titleSuffix = "";
    QVERIFY(copy != zero); // empty and absent differ in memory

    // A location read after its resort changed is another value.
    Location location = m_fixture.locations.at(1);
    Location renamed = location;
    // Writing through edit() on the copy must leave the resort held by the original as it was. If
    // the two still shared it, both would be renamed and the next check would fail.
    renamed.resort.edit().title = "Renamed";
    QVERIFY(location != renamed);
    QVERIFY(qHash(location) != qHash(renamed));

    // Three entries with one repeated collapse to two, which needs the hash and the equality of
    // areas to agree.
    QSet<Area> areas{m_fixture.areas.at(0), m_fixture.areas.at(0), m_fixture.areas.at(1)};
    QCOMPARE(areas.size(), 2);

    // Icon categories compare their sets, whatever the insertion order.
    IconCategory first = IconCategory::makeNew();
    // A copy is taken because a second makeNew() would bring another id and make the two unequal
    // whatever their sets hold.
    IconCategory second = first;
    first.icons = {"Icon/A", "Icon/B"};
    first.usage = {IconCategoryUsage::pois, IconCategoryUsage::areas};
    second.icons.insert("Icon/B");
    second.icons.insert("Icon/A");
    second.usage.insert(IconCategoryUsage::areas);
    second.usage.insert(IconCategoryUsage::pois);
    QCOMPARE(first, second);
    second.restricted = true;
    QVERIFY(first != second);

    // The kept place entries are part of a point of interest.
    POI poi = POI::placeholder(2000);
    POI withKept = poi;
    withKept.unresolvedLocations.append(DocumentValue(1));
    QVERIFY(poi != withKept);
}

void TestRecords::placeSet()
{
    const POILocation a = place(m_fixture.locations.at(0), m_fixture.areas.at(0));
    const POILocation b = place(m_fixture.locations.at(1), m_fixture.areas.at(1));
    const POILocation c = place(m_fixture.locations.at(0), m_fixture.areas.at(0)); // same place, new id
    QVERIFY(a != c);

    POILocationSet places;
    QVERIFY(places.append(a));
    QVERIFY(places.append(b));
    QVERIFY(!places.append(a));
    // A place already in the set is refused at any position and is not moved: b stays last, as the
    // list below shows.
    QVERIFY(!places.insert(0, b));
    // c has the location and area of a but another id, so it counts as a different place and is
    // let in.
    QVERIFY(places.insert(1, c));
    QCOMPARE(places.toList(), (QList<POILocation>{a, c, b}));
    QCOMPARE(places.indexOf(c), 1);
    places.removeAt(0);
    QCOMPARE(places.toList(), (QList<POILocation>{c, b}));
    // Removing a place must also make the set forget it, or this append would be refused. The
    // place returns at the end, not at its old position.
    QVERIFY(places.append(a));
    QCOMPARE(places.size(), 3);

    // Equality is in order.
    const POILocationSet forward{a, b};
    const POILocationSet backward{b, a};
    QVERIFY(forward != backward);
    // Building from a list drops repeats as append does: a, b, a leaves two.
    QCOMPARE(POILocationSet({a, b, a}).size(), 2);
    QCOMPARE(qHash(forward), qHash(POILocationSet{a, b}));
}

void TestRecords::placeQueries()
{
    POI poi = POI::placeholder(2000);
    poi.locations = {place(m_fixture.locations.at(0), m_fixture.areas.at(0)),
                     place(m_fixture.locations.at(1), m_fixture.areas.at(1))};
    QVERIFY(poi.hasArea(m_fixture.areas.at(1))); // named only by the second place
    QVERIFY(poi.hasLocation(m_fixture.locations.at(0)));

    Area renamed = m_fixture.areas.at(1);
    renamed.title = "Renamed";
    // The id is unchanged and the title differs, so the query compares whole records and a stale
    // copy of an area is not found.
    QVERIFY(!poi.hasArea(renamed));
    Location moved = m_fixture.locations.at(0);
    // L1 is moved from R2 to R1. The nested resort counts in the query as well.
    moved.resort = m_fixture.resorts.at(0);
    QVERIFY(!poi.hasLocation(moved));
    QVERIFY(!POI::placeholder().hasArea(m_fixture.areas.at(0)));

    poi.category = Category::dining;
    poi.type = CategoryType::tableService;
    QVERIFY(poi.hasValidType());
    QCOMPARE(poi.defaultIcon(), "Icon/Restaurant");
    // A missing type is not a valid one, but the default icon can still be given, and for dining
    // it is the same as for table service.
    poi.type.reset();
    QVERIFY(!poi.hasValidType());
    QCOMPARE(poi.defaultIcon(), "Icon/Restaurant");
}

// Prefix, title and suffix are joined with one space between them, and an absent part counts as
// empty text. Both separators stay, so a title alone has a space on each side, and nothing is
// trimmed.
void TestRecords::searchableString()
{
    POI poi = POI::placeholder();
    poi.title = "Soarin'";
    QCOMPARE(poi.searchableString(), " Soarin' ");
    poi.titleSuffix = "Around the World";
    QCOMPARE(poi.searchableString(), " Soarin' Around the World");
    poi.titlePrefix = "The";
    QCOMPARE(poi.searchableString(), "The Soarin' Around the World");
}

void TestRecords::sidebarItems()
{
    // The id and the title both follow from the type, while the icon is what the caller passes.
    const SidebarItem sparks = SidebarItem::fixedEntry(SidebarItemType::sparks, "Icon/Sparks");
    QCOMPARE(sparks.id, "Sparks");
    QCOMPARE(sparks.title, "Sparks");
    QCOMPARE(sparks.type, SidebarItemType::sparks);

    const Resort &resort = m_fixture.resorts.at(0);
    const SidebarItem entry = SidebarItem::forResort(resort);
    QCOMPARE(entry, (SidebarItem{"R1", "Walt Resort", "Icon/Park", SidebarItemType::resorts}));

    SidebarItem retitled = entry;
    retitled.title = "Other";
    QVERIFY(retitled != entry);
    QVERIFY(qHash(retitled) != qHash(entry));
}

void TestRecords::itemReadings()
{
    Location location = m_fixture.locations.at(1);
    // The prefix must not reach the item: its title stays "Kingdom Park". The blue is borrowed
    // from R1, so the item takes the resolved colour.
    location.titlePrefix = "The";
    QCOMPARE(toItem(location), (ItemRepresentable{"L2", "Kingdom Park", "Icon/Park", AssetColor("Theme/Item/Blue")}));
    QCOMPARE(toItem(m_fixture.resorts.at(0)).color.name(), "Theme/Item/Blue");
    QCOMPARE(toItem(m_fixture.areas.at(0)).title, "Lagoon");

    const ItemRepresentable category = toItem(Category(Category::shop));
    // The id and the shown title are different texts, "shop" and "Shops", so one cannot stand in
    // for the other.
    QCOMPARE(category.id, "shop");
    QCOMPARE(category.title, "Shops");
    QCOMPARE(category.icon, "Icon/Shopping");

    POI poi = POI::placeholder();
    // The suffix is left out of the item's title, just as the prefix is for the location above.
    poi.titleSuffix = "II";
    QCOMPARE(toItem(poi).title, "Unknown Point of Interest");
    QCOMPARE(toItem(poi).id, poi.id);

    IconCategory icons = IconCategory::makeNew();
    icons.title = "Rides";
    QCOMPARE(toItem(icons), (ItemRepresentable{icons.id, "Rides", "Icon/Icons", ColorResource::themeInterface()}));
    const SidebarItem themes = SidebarItem::fixedEntry(SidebarItemType::themes, "Icon/Theme");
    QCOMPARE(toItem(themes), (ItemRepresentable{"Themes", "Themes", "Icon/Theme", ColorResource::themeInterface()}));
}

void TestRecords::recordIndex()
{
    Resort duplicate = m_fixture.resorts.at(1);
    // The copy of the second resort takes over the first one's id but keeps its other fields, so
    // the record returned tells which of the two was indexed.
    duplicate.id = "R1";
    const QList<Resort> resorts{m_fixture.resorts.at(0), duplicate};
    RecordIndex index;
    index.setResorts(resorts);
    QVERIFY(index.findResort("R1"));
    QCOMPARE(index.findResort("R1")->get(), resorts.at(0)); // the first one wins
    // Identifiers are matched with their case. An unknown id, an empty one and a kind of record
    // that was not set all give a null pointer, so callers must check before they dereference.
    QCOMPARE(index.findResort("r1"), nullptr);
    QCOMPARE(index.findResort(""), nullptr);
    QCOMPARE(index.findLocation("L1"), nullptr);

    // Canonically equivalent identifiers match: "Café" composed and decomposed.
    Resort cafe = m_fixture.resorts.at(1);
    cafe.id = QString::fromUtf8("Caf\u00e9");
    const QList<Resort> accented{cafe};
    index.setResorts(accented);
    QVERIFY(index.findResort(QString::fromUtf8("Cafe\u0301")));
    QCOMPARE(index.findResort(QString::fromUtf8("Cafe\u0301"))->get(), accented.at(0));
    // Equivalence does not mean ignoring accents: the plain "Cafe" is another identifier.
    QCOMPARE(index.findResort("Cafe"), nullptr);

    index.setAreas(m_fixture.areas);
    QVERIFY(index.findArea("G1"));
    QCOMPARE(index.findArea("G1")->get(), m_fixture.areas.at(1));
    // Setting a list replaces the earlier one, so an empty list clears the areas.
    index.setAreas({});
    QCOMPARE(index.findArea("G1"), nullptr);
}

// Runs the tests with a QCoreApplication and no GUI. The moc include must follow because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
