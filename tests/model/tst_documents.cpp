// Readers and writers of the five collections: defaults for missing and
// malformed fields, the written key order and value types, write -> read round
// trips, and the handling of unresolved references and unusual numbers.

#include "ModelTestSupport.h"

#include <QTest>

#include <limits>

using Fields = DocumentFields;
using Type = DocumentValue::Type;

namespace {

// The id passed with each document in the reader tables. A record takes its id from the document
// and not from a field, so the expected records carry this value as well.
const QString docID = QStringLiteral("DOC");

// The record that the reader returns for a document without fields. The members not set here keep
// the values that a default-constructed Resort has, and the reader has to return those too.
Resort defaultResort()
{
    Resort resort;
    resort.id = docID;
    resort.title = QStringLiteral("Untitled Resort");
    resort.icon = QStringLiteral("Icon/Park");
    return resort;
}

// Works on a copy, so a shared base such as withResort stays unchanged from row to row. Calls can
// be nested to add several fields to one document.
Fields with(Fields fields, const QString &key, const DocumentValue &value)
{
    fields.insert(key, value);
    return fields;
}

// Lists the value types in the order of the fields, so the result lines up with keys(): entry 0 is
// the type of the first key.
QList<Type> typesOf(const Fields &fields)
{
    QList<Type> types;
    for (const auto &entry : fields)
        types.append(entry.second.type());
    return types;
}

// These limits are what numbers outside the 64-bit range are expected to turn into.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

} // namespace

// Covers both directions for resorts, locations, areas, points of interest and icon categories.
// The reader tables state the result for one changed field at a time, the writer tests fix the
// stored form, and the round trips connect the two.
class TestDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resortReader_data();
    void resortReader();
    void locationReader_data();
    void locationReader();
    void areaReader_data();
    void areaReader();
    void poiReader_data();
    void poiReader();
    void poiPlaces();
    void iconCategoryReader_data();
    void iconCategoryReader();

    void writerKeysAndTypes_data();
    void writerKeysAndTypes();
    void writerValues();

    void resortRoundTrip_data();
    void resortRoundTrip();
    void locationAndAreaRoundTrip();
    void poiRoundTrip();
    void iconCategoryRoundTrip();

    void readersCarryTheRevision();
    void unresolvedReferenceKeepsItsID();
    void missingReferenceGetsFreshPlaceholder();
    void unresolvedPlacesAreKept();
    void nonStringIconsAreKeptAndUsageDropsSingly();
    void extremeNumbers_data();
    void extremeNumbers();

private:
    // Shared by the test functions and their data functions, so it must not be modified. Tests
    // that need other records copy one out of it or, as unresolvedPlacesAreKept() does, build a
    // fixture of their own.
    RecordFixture m_fixture;
};

// Resorts. The rules for title, prefix, suffix, icon, colour, numbers and
// coordinates are shared by every collection, so they are tabled here in full.

void TestDocuments::resortReader_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Resort>("expected");

    const Resort base = defaultResort();
    // Each row starts from a fresh copy of the default record and lets change() set what the
    // fields are expected to alter. Anything that change() does not touch is thereby expected to
    // keep its default. The parameter is auto because each lambda has a type of its own.
    auto row = [&](const char *name, const Fields &fields, auto change) {
        Resort expected = base;
        change(expected);
        QTest::newRow(name) << fields << expected;
    };
    // For rows in which the reader has to ignore the stored value and fall back to the default.
    auto same = [](Resort &) {};

    row("no fields", {}, same);
    // An "id" field has no effect: the record's id stays that of the document. Unknown keys do not
    // make the reading fail.
    row("unknown field ignored", {{"extra", 1}, {"id", "OTHER"}}, same);
    row("title", {{"title", "Epcot Resort"}}, [](Resort &r) { r.title = "Epcot Resort"; });
    // An empty title is still a string and is kept. The default title is used when the field is
    // missing or not a string.
    row("title empty", {{"title", ""}}, [](Resort &r) { r.title = ""; });
    // Values are not converted to text: the number 5 does not become the title "5" but leads to
    // the default title.
    row("title number", {{"title", 5}}, same);
    row("title null", {{"title", nullptr}}, same);
    row("title array", {{"title", DocumentValue::Array{"a"}}}, same);
    row("title map", {{"title", Fields{{"title", "x"}}}}, same);
    row("prefix", {{"titlePrefix", "The"}}, [](Resort &r) { r.titlePrefix = "The"; });
    // Unlike an empty title, an empty prefix means that there is none, so the optional stays
    // unset. This matches the writer, which stores an absent prefix as an empty string.
    row("prefix empty", {{"titlePrefix", ""}}, same);
    row("prefix bool", {{"titlePrefix", true}}, same);
    row("suffix", {{"titleSuffix", "Paris"}}, [](Resort &r) { r.titleSuffix = "Paris"; });
    // Text is not trimmed: a single blank is not empty and therefore counts as a suffix.
    row("suffix blank kept", {{"titleSuffix", " "}}, [](Resort &r) { r.titleSuffix = " "; });
    row("icon", {{"icon", "Icon/Epcot"}}, [](Resort &r) { r.icon = "Icon/Epcot"; });
    // An empty icon name is kept just like an empty title; Icon/Park replaces it just when the
    // field holds no string.
    row("icon empty", {{"icon", ""}}, [](Resort &r) { r.icon = ""; });
    row("icon number", {{"icon", 3.5}}, same);
    row("colour teal", {{"backgroundColor", "teal"}}, [](Resort &r) { r.backgroundColor = Theme::ItemColor::teal; });
    // A colour has to match its string value exactly. Anything else gives no colour at all, not
    // some other colour.
    row("colour Teal", {{"backgroundColor", "Teal"}}, same);
    row("colour padded", {{"backgroundColor", " teal"}}, same);
    row("colour empty", {{"backgroundColor", ""}}, same);
    row("colour number", {{"backgroundColor", 5}}, same);
    row("type cruiseLine", {{"type", "cruiseLine"}}, [](Resort &r) { r.type = ResortType::cruiseLine; });
    row("type beachResort", {{"type", "beachResort"}}, [](Resort &r) { r.type = ResortType::beachResort; });
    // A type that is not recognised falls back to the default resort type without an error.
    row("type CruiseLine", {{"type", "CruiseLine"}}, same);
    row("type empty", {{"type", ""}}, same);
    row("type number", {{"type", 1}}, same);
    row("opening", {{"opening", 1955}}, [](Resort &r) { r.opening = 1955; });
    // Fractions are cut off and not rounded: 1955.9 becomes 1955.
    row("opening fraction", {{"opening", 1955.9}}, [](Resort &r) { r.opening = 1955; });
    // Cutting off goes towards zero, so -1955.9 becomes -1955; rounding down would give -1956.
    row("opening negative fraction", {{"opening", -1955.9}}, [](Resort &r) { r.opening = -1955; });
    // Digits in a string are not parsed as a number, and in the next row true is not taken as 1.
    // Both leave the default year.
    row("opening string", {{"opening", "1955"}}, same);
    row("opening bool", {{"opening", true}}, same);
    row("opening timestamp", {{"opening", DocumentTimestamp{1000, 0}}}, same);
    row("latitude", {{"latitude", 28.4}}, [](Resort &r) { r.latitude = 28.4; });
    // Coordinates accept integers too: 28 is read as 28.0.
    row("latitude integer", {{"latitude", 28}}, [](Resort &r) { r.latitude = 28.0; });
    // Zero is the stored form of "no coordinate", so it reads as absent. A negative zero compares
    // equal to 0.0 and an integer zero converts to it, so the next two rows give the same result.
    row("latitude zero", {{"latitude", 0.0}}, same);
    row("latitude negative zero", {{"latitude", -0.0}}, same);
    row("latitude integer zero", {{"latitude", 0}}, same);
    row("latitude string", {{"latitude", "28.4"}}, same);
    // A geopoint in the latitude field is not taken apart, although it contains a latitude; a
    // plain number is expected.
    row("latitude geopoint", {{"latitude", DocumentGeoPoint{28.4, -81.5}}}, same);
    row("longitude", {{"longitude", -81.58}}, [](Resort &r) { r.longitude = -81.58; });
    row("longitude bool", {{"longitude", false}}, same);
}

void TestDocuments::resortReader()
{
    QFETCH(Fields, fields);
    QFETCH(Resort, expected);
    // The braces build a Document from the id and the fields. If the comparison fails, the
    // toString() overload for Resort prints both records.
    QCOMPARE(RecordDocuments::resortFromDocument({docID, fields}), expected);
}

// Locations: the type and the resort reference; the shared field rules are
// spot-checked with this collection's default title.

void TestDocuments::locationReader_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Location>("expected");

    // What the reader returns for a location that has just a resort reference. R1 is the fixture's
    // first resort.
    Location base;
    base.id = docID;
    base.title = "Untitled Location";
    base.icon = "Icon/Park";
    base.resort = m_fixture.resorts.at(0);
    // The rows need a reference that resolves. Without one, each reading makes a placeholder
    // resort with a fresh id, and the result could not equal any expected record.
    const Fields withResort{{"resort", "R1"}};

    auto row = [&](const char *name, const Fields &fields, auto change) {
        Location expected = base;
        change(expected);
        QTest::newRow(name) << fields << expected;
    };
    auto same = [](Location &) {};

    row("only resort", withResort, same);
    row("title number", with(withResort, "title", 1), same);
    row("title empty", with(withResort, "title", ""), [](Location &l) { l.title = ""; });
    row("prefix empty", with(withResort, "titlePrefix", ""), same);
    row("icon null", with(withResort, "icon", nullptr), same);
    row("colour pink", with(withResort, "backgroundColor", "pink"),
        [](Location &l) { l.backgroundColor = Theme::ItemColor::pink; });
    // The stored type is the string value with its capital letter. The rows further down show that
    // "hotel" and the case name "park" are not recognised and leave the default type.
    row("type Hotel", with(withResort, "type", "Hotel"), [](Location &l) { l.type = LocationType::hotel; });
    row("type District", with(withResort, "type", "District"), [](Location &l) { l.type = LocationType::district; });
    row("type hotel", with(withResort, "type", "hotel"), same);
    row("type park case name", with(withResort, "type", "park"), same);
    row("type number", with(withResort, "type", 2), same);
    row("opening fraction", with(withResort, "opening", 1992.5), [](Location &l) { l.opening = 1992; });
    // This row has its own field list in place of withResort, so that the reference leads to R2,
    // the second resort.
    row("resort R2", {{"resort", "R2"}}, [&](Location &l) { l.resort = m_fixture.resorts.at(1); });
    // Latitude and longitude are separate fields, so the second one is added to the copy that the
    // inner with() returns.
    row("coordinates", with(with(withResort, "latitude", 48.87), "longitude", 2.78), [](Location &l) {
        l.latitude = 48.87;
        l.longitude = 2.78;
    });
}

void TestDocuments::locationReader()
{
    QFETCH(Fields, fields);
    QFETCH(Location, expected);
    // The index turns the stored id "R1" into the resort record that the expected location holds.
    QCOMPARE(RecordDocuments::locationFromDocument({docID, fields}, m_fixture.index), expected);
}

void TestDocuments::areaReader_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Area>("expected");

    // R1 and L2 fit together, as L2 is the location that belongs to R1 in the fixture.
    Area base;
    base.id = docID;
    base.title = "Untitled Area";
    base.icon = "Icon/Park";
    base.resort = m_fixture.resorts.at(0);
    base.location = m_fixture.locations.at(1);
    // Both references have to resolve, for the same reason as in the location table: a missing one
    // would bring in a placeholder with a fresh id.
    const Fields refs{{"resort", "R1"}, {"location", "L2"}};

    auto row = [&](const char *name, const Fields &fields, auto change) {
        Area expected = base;
        change(expected);
        QTest::newRow(name) << fields << expected;
    };
    auto same = [](Area &) {};

    row("only references", refs, same);
    row("title map", with(refs, "title", Fields{}), same);
    row("order", with(refs, "order", 7), [](Area &a) { a.order = 7; });
    // The sort position follows the same rule as a year: 2.7 is cut to 2.
    row("order fraction", with(refs, "order", 2.7), [](Area &a) { a.order = 2; });
    row("order string", with(refs, "order", "2"), same);
    row("groupID", with(refs, "groupID", "G1"), [](Area &a) { a.groupID = "G1"; });
    // An empty group id is kept as an empty string. A missing or non-string one gives the default
    // id, which stands for "no group", as the next row shows.
    row("groupID empty", with(refs, "groupID", ""), [](Area &a) { a.groupID = ""; });
    row("groupID number", with(refs, "groupID", 4), same);
    row("type areaGroup", with(refs, "type", "areaGroup"), [](Area &a) { a.type = AreaType::areaGroup; });
    row("type hiddenArea", with(refs, "type", "hiddenArea"), [](Area &a) { a.type = AreaType::hiddenArea; });
    row("type AreaGroup", with(refs, "type", "AreaGroup"), same);
    // A true flag decides the type: the stored "area" is read as areaGroup, and the flag itself is
    // kept.
    row("flag overrides type", with(with(refs, "type", "area"), "isAreaGroup", true), [](Area &a) {
        a.isAreaGroup = true;
        a.type = AreaType::areaGroup;
    });
    // The flag also wins over hiddenArea, so a record with both is read as an area group and the
    // hidden type is lost.
    row("flag overrides hidden", with(with(refs, "type", "hiddenArea"), "isAreaGroup", true), [](Area &a) {
        a.isAreaGroup = true;
        a.type = AreaType::areaGroup;
    });
    // A false flag says nothing about the type, so the stored hiddenArea stands.
    row("flag false keeps type", with(with(refs, "type", "hiddenArea"), "isAreaGroup", false),
        [](Area &a) { a.type = AreaType::hiddenArea; });
    // Neither the text "true" nor the number 1 counts as the flag; it has to be a boolean.
    row("flag string", with(refs, "isAreaGroup", "true"), same);
    row("flag number", with(refs, "isAreaGroup", 1), same);
    // L1 belongs to R2, yet the area refers to R1. The reader resolves the two references
    // separately and does not make them agree.
    row("location of another resort", {{"resort", "R1"}, {"location", "L1"}},
        [&](Area &a) { a.location = m_fixture.locations.at(0); });
    row("colour violet", with(refs, "backgroundColor", "violet"),
        [](Area &a) { a.backgroundColor = Theme::ItemColor::violet; });
    row("latitude zero", with(refs, "latitude", 0.0), same);
}

void TestDocuments::areaReader()
{
    QFETCH(Fields, fields);
    QFETCH(Area, expected);
    QCOMPARE(RecordDocuments::areaFromDocument({docID, fields}, m_fixture.index), expected);
}

void TestDocuments::poiReader_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<POI>("expected");

    // The defaults for a point of interest. The icon is not a fixed name but follows from the
    // default category and type: attraction allows gentleRide, so that type's icon is used.
    POI base;
    base.id = docID;
    base.title = "Untitled Point of Interest";
    base.icon = "Icon/GentleRide";
    base.category = Category::attraction;
    base.type = CategoryType::gentleRide;
    base.status = POIStatus::available;
    base.resort = m_fixture.resorts.at(0);
    const Fields withResort{{"resort", "R1"}};

    auto row = [&](const char *name, const Fields &fields, auto change) {
        POI expected = base;
        change(expected);
        QTest::newRow(name) << fields << expected;
    };
    auto same = [](POI &) {};

    row("only resort", withResort, same);
    row("title number", with(withResort, "title", 12), same);
    row("suffix", with(withResort, "titleSuffix", "II"), [](POI &p) { p.titleSuffix = "II"; });
    // The missing type still reads as gentleRide. Dining does not allow that type, so the icon
    // falls back to the category's Icon/Restaurant.
    row("dining without type or icon", with(withResort, "category", "dining"), [](POI &p) {
        p.category = Category::dining;
        p.icon = "Icon/Restaurant";
    });
    // Entertainment allows parade, so without a stored icon the type's own icon is chosen.
    row("entertainment parade", with(with(withResort, "category", "entertainment"), "categoryType", "parade"),
        [](POI &p) {
            p.category = Category::entertainment;
            p.type = CategoryType::parade;
            p.icon = "Icon/Parade";
        });
    // The derived icon is for documents without a string in the icon field. A stored empty string
    // counts as an icon and is kept.
    row("entertainment parade empty icon",
        with(with(with(withResort, "category", "entertainment"), "categoryType", "parade"), "icon", ""),
        [](POI &p) {
            p.category = Category::entertainment;
            p.type = CategoryType::parade;
            p.icon = "";
        });
    // A type that the category does not allow is still read and kept. It just does not supply the
    // icon, which is therefore entertainment's Icon/Star.
    row("entertainment show", with(with(withResort, "category", "entertainment"), "categoryType", "show"),
        [](POI &p) {
            p.category = Category::entertainment;
            p.type = CategoryType::show;
            p.icon = "Icon/Star";
        });
    row("icon kept", with(withResort, "icon", "Icon/Dumbo"), [](POI &p) { p.icon = "Icon/Dumbo"; });
    // The unrecognised "Dining" falls back to attraction, and the icon follows that category, so
    // the record equals the default one.
    row("category Dining", with(withResort, "category", "Dining"), same);
    row("category number", with(withResort, "category", 2), same);
    row("type empty", with(withResort, "categoryType", ""), same);
    // The category is missing and defaults to attraction, which allows thrillRide. The icon
    // therefore changes together with the type.
    row("type thrillRide", with(withResort, "categoryType", "thrillRide"), [](POI &p) {
        p.type = CategoryType::thrillRide;
        p.icon = "Icon/ThrillRide";
    });
    // Shops have no allowed types, so bar is kept as the type while the icon is the shop's.
    row("type for shop", with(with(withResort, "category", "shop"), "categoryType", "bar"), [](POI &p) {
        p.category = Category::shop;
        p.type = CategoryType::bar;
        p.icon = "Icon/Shopping";
    });
    row("status retired", with(withResort, "status", "retired"), [](POI &p) { p.status = POIStatus::retired; });
    row("status seasonal", with(withResort, "status", "seasonal"), [](POI &p) { p.status = POIStatus::seasonal; });
    row("status Retired", with(withResort, "status", "Retired"), same);
    row("opening", with(withResort, "opening", 1982), [](POI &p) { p.opening = 1982; });
    row("opening fraction", with(withResort, "opening", 1982.7), [](POI &p) { p.opening = 1982; });
    row("opening string", with(withResort, "opening", "1982"), same);
    // The places have to come as an array. A string or a single map is not treated as a list with
    // one entry, so these rows give no places.
    row("locations not an array", with(withResort, "locations", "L1"), same);
    row("locations map", with(withResort, "locations", Fields{{"location", "L1"}}), same);
    row("locations empty", with(withResort, "locations", DocumentValue::Array{}), same);
}

void TestDocuments::poiReader()
{
    QFETCH(Fields, fields);
    QFETCH(POI, expected);
    QCOMPARE(RecordDocuments::poiFromDocument({docID, fields}, m_fixture.index), expected);
}

void TestDocuments::poiPlaces()
{
    // The entries mix cases that resolve with one that does not: an area in its own location, an
    // unknown area, an area of another location, and the same area group twice.
    const Fields fields{
        {"resort", "R2"},
        {"locations",
         DocumentValue::Array{
             placeMap("L1", "A1", 28.41, -81.58),
             placeMap("L1", "NOPE"),
             placeMap("L2", "A1", 0.0, 12.5), // an area of another location
             placeMap("L2", "G1"),            // an area group
             placeMap("L2", "G1"),            // same place again: a second member
         }},
    };
    const POI poi = RecordDocuments::poiFromDocument({docID, fields}, m_fixture.index);
    // Five entries are stored. The one naming the area "NOPE" does not resolve and is left out,
    // which leaves four.
    QCOMPARE(poi.locations.size(), 4);

    const POILocation &first = poi.locations.at(0);
    QCOMPARE(first.location, m_fixture.locations.at(0));
    QCOMPARE(first.area, m_fixture.areas.at(0));
    QCOMPARE(first.latitude, 28.41);
    QCOMPARE(first.longitude, -81.58);

    // The second place is the third stored entry, because the unresolved one in between is
    // skipped. A1 lies in L1 but is accepted together with L2, so location and area are not
    // checked against each other.
    const POILocation &second = poi.locations.at(1);
    QCOMPARE(second.location, m_fixture.locations.at(1));
    QCOMPARE(second.area, m_fixture.areas.at(0));
    // The stored 0.0 reads as absent, while the longitude of the same place is kept: the two
    // coordinates are judged separately.
    QCOMPARE(second.latitude, std::nullopt);
    QCOMPARE(second.longitude, 12.5);

    QCOMPARE(poi.locations.at(2).area, m_fixture.areas.at(1));
    QCOMPARE(poi.locations.at(3).area, m_fixture.areas.at(1));
    // Two equal entries remain two places, and their different identifiers are what tells them
    // apart.
    QVERIFY(poi.locations.at(2).id != poi.locations.at(3).id);
    QVERIFY(!poi.locations.at(0).id.isNull());

    // Every reading gives the places new identifiers.
    const POI again = RecordDocuments::poiFromDocument({docID, fields}, m_fixture.index);
    QVERIFY(again.locations.at(0).id != first.id);
    // Place identifiers take part in the comparison, so two readings of one document with places
    // are unequal. A test that compares such records has to align the identifiers first, as
    // poiRoundTrip() does.
    QVERIFY(again != poi);
}

void TestDocuments::iconCategoryReader_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<IconCategory>("expected");

    // The defaults for an icon category; the icon and usage sets start out empty.
    IconCategory base;
    base.id = docID;
    base.title = "Untitled Icon Category";
    base.order = 0;
    base.icon = "Icon/Icons";

    auto row = [&](const char *name, const Fields &fields, auto change) {
        IconCategory expected = base;
        change(expected);
        QTest::newRow(name) << fields << expected;
    };
    auto same = [](IconCategory &) {};
    using Array = DocumentValue::Array;

    row("no fields", {}, same);
    row("id field ignored", {{"id", "OTHER"}}, same);
    row("title", {{"title", "Rides"}}, [](IconCategory &c) { c.title = "Rides"; });
    row("title number", {{"title", 1}}, same);
    // Cut off like the other whole numbers: 3.9 becomes 3 and not 4.
    row("order fraction", {{"order", 3.9}}, [](IconCategory &c) { c.order = 3; });
    row("order string", {{"order", "3"}}, same);
    row("icon", {{"icon", "Icon/Star"}}, [](IconCategory &c) { c.icon = "Icon/Star"; });
    // The icons are held as a set, so the order of the array is not kept in the record.
    row("icons", {{"icons", Array{"Icon/Star", "Icon/Park"}}},
        [](IconCategory &c) { c.icons = {"Icon/Star", "Icon/Park"}; });
    row("icons duplicate", {{"icons", Array{"Icon/Star", "Icon/Star"}}},
        [](IconCategory &c) { c.icons = {"Icon/Star"}; });
    row("icons not an array", {{"icons", "Icon/Star"}}, same);
    // Canonically equivalent names are one name: "Caf\u00E9" and "Cafe\u0301", and
    // "\u212Aennel" (Kelvin sign), which is the catalog's "Kennel".
    row("icons canonically equal, outside the catalog", {{"icons", Array{"Icon/Caf\u00E9", "Icon/Cafe\u0301"}}},
        [](IconCategory &c) { c.icons = {"Icon/Caf\u00E9"}; });
    // Outside the catalog the spelling that comes first is kept. The row above has the composed
    // form first and keeps that one.
    row("icons canonically equal, decomposed first", {{"icons", Array{"Icon/Cafe\u0301", "Icon/Caf\u00E9"}}},
        [](IconCategory &c) { c.icons = {"Icon/Cafe\u0301"}; });
    // For a name in the catalog the catalog's own spelling replaces the stored one, so the icon
    // can be found under its regular name.
    row("icons in another form of a catalog name", {{"icons", Array{"Icon/\u212Aennel", "Icon/Star"}}},
        [](IconCategory &c) { c.icons = {"Icon/Kennel", "Icon/Star"}; });
    // Both entries turn into the catalog's spelling and then collapse into one member of the set.
    row("icons catalog name in both forms", {{"icons", Array{"Icon/\u212Aennel", "Icon/Kennel"}}},
        [](IconCategory &c) { c.icons = {"Icon/Kennel"}; });
    // Unknown usages are dropped one at a time: "Pois" does not match because of its capital, and
    // the valid values on either side of it survive.
    row("usage", {{"usage", Array{"pois", "Pois", "userInterface"}}},
        [](IconCategory &c) { c.usage = {IconCategoryUsage::pois, IconCategoryUsage::userInterface}; });
    row("usage unknown only", {{"usage", Array{"poi", "Resorts"}}}, same);
    // A map with a matching key is not read as a list of usages; the field has to be an array.
    row("usage map", {{"usage", Fields{{"pois", true}}}}, same);
    row("restricted", {{"restricted", true}}, [](IconCategory &c) { c.restricted = true; });
    // As with an area's flag, the number 1 is not taken as true.
    row("restricted number", {{"restricted", 1}}, same);
}

void TestDocuments::iconCategoryReader()
{
    QFETCH(Fields, fields);
    QFETCH(IconCategory, expected);
    QCOMPARE(RecordDocuments::iconCategoryFromDocument({docID, fields}), expected);
}

// Writers

void TestDocuments::writerKeysAndTypes_data()
{
    // The data function already runs the writer and puts its result in this column, so the test
    // itself just compares keys and types.
    QTest::addColumn<Fields>("written");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<Type>>("types");

    // Records with every optional absent: the empty string and 0.0 stand in.
    const Resort resort = Resort::makeNew(2000);
    // The coordinates have to stay of type Double even at 0.0, while the year is an Integer. A
    // writer that stored zero as an integer would fail here although the number is equal.
    QTest::newRow("resort") << RecordDocuments::writeResortDocument(resort)
                            << QStringList{"title", "titlePrefix", "titleSuffix", "icon", "backgroundColor", "type",
                                           "opening", "latitude", "longitude"}
                            << QList<Type>{Type::String, Type::String, Type::String, Type::String, Type::String,
                                           Type::String, Type::Integer, Type::Double, Type::Double};

    const Location location = Location::makeNew(m_fixture.resorts, 2000);
    // The key order belongs to this collection: the resort id comes between the year and the
    // coordinates, and it is stored as a plain String and not as a Reference.
    QTest::newRow("location") << RecordDocuments::writeLocationDocument(location)
                              << QStringList{"title",   "titlePrefix", "titleSuffix", "icon",     "backgroundColor",
                                             "type",    "opening",     "resort",      "latitude", "longitude"}
                              << QList<Type>{Type::String,  Type::String, Type::String, Type::String, Type::String,
                                             Type::String,  Type::Integer, Type::String, Type::Double, Type::Double};

    const Area area = Area::makeNew(m_fixture.resorts, m_fixture.locations);
    // An area has a sort position in place of a year. The group id and the flag are written even
    // for an area without a group.
    QTest::newRow("area") << RecordDocuments::writeAreaDocument(area)
                          << QStringList{"title",    "titlePrefix", "titleSuffix", "icon",     "backgroundColor",
                                         "order",    "resort",      "location",    "groupID",  "isAreaGroup",
                                         "type",     "latitude",    "longitude"}
                          << QList<Type>{Type::String, Type::String, Type::String,  Type::String, Type::String,
                                         Type::Integer, Type::String, Type::String, Type::String, Type::Boolean,
                                         Type::String, Type::Double, Type::Double};

    POI poi = POI::placeholder(2000);
    // Without a type the writer still has to produce a string for categoryType, so the list of
    // keys does not depend on what the record holds.
    poi.type.reset();
    QTest::newRow("poi") << RecordDocuments::writePOIDocument(poi)
                         << QStringList{"title",        "titlePrefix", "titleSuffix", "icon",   "category",
                                        "categoryType", "status",      "opening",     "resort", "locations"}
                         << QList<Type>{Type::String, Type::String,  Type::String, Type::String, Type::String,
                                        Type::String, Type::String, Type::Integer, Type::String, Type::Array};

    const IconCategory category = IconCategory::makeNew();
    // The two sets are written as arrays, and as empty ones if there is nothing in them, so the
    // fields are present even in a new category.
    QTest::newRow("icon category") << RecordDocuments::writeIconCategoryDocument(category)
                                   << QStringList{"title", "order", "icon", "icons", "usage", "restricted"}
                                   << QList<Type>{Type::String, Type::Integer, Type::String, Type::Array, Type::Array,
                                                  Type::Boolean};
}

void TestDocuments::writerKeysAndTypes()
{
    QFETCH(Fields, written);
    QFETCH(QStringList, keys);
    QFETCH(QList<Type>, types);
    // Comparing the key lists checks the order as well as the names. The types below are in the
    // same order, so an entry at one index of both lists describes the same field.
    QCOMPARE(written.keys(), keys);
    QCOMPARE(typesOf(written), types);
}

void TestDocuments::writerValues()
{
    Resort resort = Resort::makeNew(1971);
    // The optional is set here but holds an empty string. The writer stores "" for it, just as for
    // an unset one, and so the reader cannot tell the two apart.
    resort.titlePrefix = QString(); // empty counts as absent
    QCOMPARE(RecordDocuments::writeResortDocument(resort),
             (Fields{{"title", ""},
                     {"titlePrefix", ""},
                     {"titleSuffix", ""},
                     {"icon", "Icon/Park"},
                     {"backgroundColor", ""},
                     {"type", "themeParkResort"},
                     {"opening", 1971},
                     {"latitude", 0.0},
                     {"longitude", 0.0}}));

    Area area = m_fixture.areas.at(0);
    area.groupID = "G1";
    // The flag and the type contradict each other on purpose of this check: the writer stores both
    // as they are, "hiddenArea" beside true. It is the reader that lets the flag decide.
    area.isAreaGroup = true;
    area.type = AreaType::hiddenArea;
    area.latitude = 1.5;
    const Fields areaFields = RecordDocuments::writeAreaDocument(area);
    QCOMPARE(*areaFields.find("backgroundColor"), DocumentValue("teal"));
    // A1 was built from L1, and L1 belongs to R2, so the area's resort is R2. The reference is
    // written as the bare id.
    QCOMPARE(*areaFields.find("resort"), DocumentValue("R2"));
    QCOMPARE(*areaFields.find("location"), DocumentValue("L1"));
    QCOMPARE(*areaFields.find("groupID"), DocumentValue("G1"));
    QCOMPARE(*areaFields.find("isAreaGroup"), DocumentValue(true));
    QCOMPARE(*areaFields.find("type"), DocumentValue("hiddenArea"));
    QCOMPARE(*areaFields.find("latitude"), DocumentValue(1.5));

    Location location = m_fixture.locations.at(1);
    // L2 is a district; the stored text is the string value with its capital and not the case
    // name.
    QCOMPARE(*RecordDocuments::writeLocationDocument(location).find("type"), DocumentValue("District"));

    POI poi = POI::placeholder(1990);
    poi.resort = m_fixture.resorts.at(1);
    poi.type.reset();
    poi.category = Category::dining;
    poi.status = POIStatus::seasonal;
    POILocation place;
    place.location = m_fixture.locations.at(0);
    place.area = m_fixture.areas.at(0);
    place.longitude = -3.25;
    poi.locations.append(place);
    const Fields poiFields = RecordDocuments::writePOIDocument(poi);
    QCOMPARE(*poiFields.find("category"), DocumentValue("dining"));
    // An absent type is stored as "gentleRide" even though the category here is dining, which does
    // not allow it. The writer uses one fixed default and does not look at the category.
    QCOMPARE(*poiFields.find("categoryType"), DocumentValue("gentleRide"));
    QCOMPARE(*poiFields.find("status"), DocumentValue("seasonal"));
    QCOMPARE(*poiFields.find("resort"), DocumentValue("R2"));
    // The place has no latitude, so 0.0 is written for it, while the longitude of -3.25 is stored
    // as it is. The two records are reduced to their ids.
    QCOMPARE(*poiFields.find("locations"), DocumentValue(DocumentValue::Array{placeMap("L1", "A1", 0.0, -3.25)}));
    const DocumentFields &placeFields = *poiFields.find("locations")->toArray()->first().toMap();
    // The order of the keys inside a place is checked separately, on the map taken from the first
    // array element.
    QCOMPARE(placeFields.keys(), (QStringList{"location", "area", "latitude", "longitude"}));

    IconCategory category = IconCategory::makeNew();
    // A set has no order of its own, so the writer sorts the names: Star, Park, Zebra is written
    // as Park, Star, Zebra. Saving the same set again therefore gives the same document.
    category.icons = {"Icon/Star", "Icon/Park", "Icon/Zebra"};
    category.usage = {IconCategoryUsage::userInterface, IconCategoryUsage::resorts};
    const Fields categoryFields = RecordDocuments::writeIconCategoryDocument(category);
    QCOMPARE(*categoryFields.find("icons"), DocumentValue(DocumentValue::Array{"Icon/Park", "Icon/Star", "Icon/Zebra"}));
    // The usages were given with userInterface first but are written with resorts first, so their
    // order does not depend on how the set was filled.
    QCOMPARE(*categoryFields.find("usage"), DocumentValue(DocumentValue::Array{"resorts", "userInterface"}));
}

// Round trips: reading what was written gives the record back, except where the
// stored form cannot tell (empty prefix or suffix, 0.0 coordinates).

void TestDocuments::resortRoundTrip_data()
{
    QTest::addColumn<Resort>("resort");
    QTest::addColumn<Resort>("expected");

    // A record with each optional set to a value that is neither empty nor zero, so nothing can be
    // lost in the stored form.
    Resort full = Resort::makeNew(1955);
    full.title = "Disneyland Resort";
    full.titlePrefix = "The";
    full.titleSuffix = "California";
    full.icon = "Icon/Disneyland";
    full.backgroundColor = Theme::ItemColor::brown;
    full.type = ResortType::beachResort;
    full.latitude = 33.81;
    full.longitude = -117.92;
    QTest::newRow("every field") << full << full;

    const Resort fresh = Resort::makeNew(2024);
    QTest::newRow("template") << fresh << fresh;
    // A placeholder with a given id is fully determined by that id: two separate calls give equal
    // records.
    QTest::newRow("placeholder") << Resort::placeholder("P") << Resort::placeholder("P");

    // The texts and coordinates are present but have the values that stand for "absent" in a
    // document. They cannot survive, so the expected record below has these four optionals unset.
    Resort empties = full;
    empties.titlePrefix = "";
    empties.titleSuffix = "";
    empties.latitude = 0.0;
    empties.longitude = -0.0;
    Resort emptiesRead = full;
    emptiesRead.titlePrefix.reset();
    emptiesRead.titleSuffix.reset();
    emptiesRead.latitude.reset();
    emptiesRead.longitude.reset();
    QTest::newRow("empty texts and zero coordinates") << empties << emptiesRead;

    Resort extreme = full;
    // The year is stored as an integer and does not pass through a double, so the smallest 64-bit
    // value comes back exactly.
    extreme.opening = std::numeric_limits<qint64>::min();
    // The test for zero is exact and has no tolerance: 1e-300 is tiny but not zero, so it stays a
    // coordinate.
    extreme.latitude = 1e-300;
    QTest::newRow("extreme numbers") << extreme << extreme;
}

void TestDocuments::resortRoundTrip()
{
    QFETCH(Resort, resort);
    QFETCH(Resort, expected);
    // The writer does not store the id among the fields, so it has to be handed to the reader
    // separately, as the document's id.
    const Resort read = RecordDocuments::resortFromDocument({resort.id, RecordDocuments::writeResortDocument(resort)});
    QCOMPARE(read, expected);
}

void TestDocuments::locationAndAreaRoundTrip()
{
    for (const Location &location : m_fixture.locations) {
        // The edit is made on a copy because the fixture is shared with the other tests.
        Location edited = location;
        edited.titleSuffix = "Hotel";
        edited.backgroundColor = Theme::ItemColor::lime;
        edited.latitude = -12.5;
        // Reading needs the fixture's index to turn the stored resort id back into the full record
        // that the edited location holds.
        const Location read = RecordDocuments::locationFromDocument(
            {edited.id, RecordDocuments::writeLocationDocument(edited)}, m_fixture.index);
        QCOMPARE(read, edited);
    }
    for (const Area &area : m_fixture.areas) {
        Area edited = area;
        edited.titlePrefix = "Old";
        // Sort positions may be negative and are not clamped to zero.
        edited.order = -4;
        edited.groupID = "G1";
        edited.longitude = 151.2;
        const Area read =
            RecordDocuments::areaFromDocument({edited.id, RecordDocuments::writeAreaDocument(edited)}, m_fixture.index);
        QCOMPARE(read, edited);
    }
    // An area group flag with a hidden type is written as a group.
    Area mixed = m_fixture.areas.at(0);
    mixed.isAreaGroup = true;
    mixed.type = AreaType::hiddenArea;
    const Area read =
        RecordDocuments::areaFromDocument({mixed.id, RecordDocuments::writeAreaDocument(mixed)}, m_fixture.index);
    // This record does not come back as it was: hiddenArea was written, but the flag beside it
    // makes the reader return areaGroup.
    QCOMPARE(read.type, AreaType::areaGroup);
    QVERIFY(read.isAreaGroup);
}

void TestDocuments::poiRoundTrip()
{
    POI poi = POI::placeholder(1982);
    poi.id = "POI1";
    poi.title = "Spaceship";
    poi.titlePrefix = "The";
    poi.icon = "Icon/SpaceshipEarth";
    poi.category = Category::entertainment;
    poi.type = CategoryType::nightTimeSpectacular;
    poi.status = POIStatus::retired;
    poi.resort = m_fixture.resorts.at(1);
    POILocation first;
    first.location = m_fixture.locations.at(0);
    first.area = m_fixture.areas.at(0);
    first.latitude = 28.37;
    POILocation second;
    second.location = m_fixture.locations.at(1);
    second.area = m_fixture.areas.at(1);
    // The first place has a latitude and no longitude, the second has neither, so absent
    // coordinates inside places are covered as well.
    poi.locations = {first, second};

    POI read = RecordDocuments::poiFromDocument({poi.id, RecordDocuments::writePOIDocument(poi)}, m_fixture.index);
    // The sizes are compared before the loop below, which uses the same index in both lists and
    // needs a matching place for each one.
    QCOMPARE(read.locations.size(), 2);
    // Place identifiers are new at every reading; everything else comes back.
    POI expected = poi;
    // Rebuilds the expected places with the identifiers that the reading gave them. The final
    // comparison then covers the locations, areas and coordinates without failing on the new ids.
    expected.locations = {};
    for (qsizetype i = 0; i < poi.locations.size(); ++i) {
        POILocation place = poi.locations.at(i);
        place.id = read.locations.at(i).id;
        expected.locations.append(place);
    }
    QCOMPARE(read, expected);

    // A record without a type is stored as gentleRide.
    poi.type.reset();
    read = RecordDocuments::poiFromDocument({poi.id, RecordDocuments::writePOIDocument(poi)}, m_fixture.index);
    // The writer puts "gentleRide" in the document for a missing type, so after one save and
    // reading the record has a type that it did not have before.
    QCOMPARE(read.type, CategoryType::gentleRide);
}

void TestDocuments::iconCategoryRoundTrip()
{
    IconCategory category = IconCategory::makeNew();
    category.title = "Rides";
    category.order = 3;
    category.icon = "Icon/Carousel";
    category.icons = {"Icon/Carousel", "Icon/Teacup", "Icon/Dumbo"};
    category.usage = {IconCategoryUsage::pois, IconCategoryUsage::areas};
    category.restricted = true;
    const Fields written = RecordDocuments::writeIconCategoryDocument(category);
    const IconCategory read = RecordDocuments::iconCategoryFromDocument({category.id, written});
    // The icons and usages come back as sets, so the comparison does not depend on the order in
    // which they were written.
    QCOMPARE(read, category);
    // Writing the record that was read gives the same document again, so saving an unchanged
    // category does not alter what is stored.
    QCOMPARE(RecordDocuments::writeIconCategoryDocument(read), written);

    // Duplicates collapse and are written once.
    const IconCategory duplicated = RecordDocuments::iconCategoryFromDocument(
        {"C", {{"icons", DocumentValue::Array{"Icon/Star", "Icon/Star"}}}});
    // The set has already merged the two entries when the record was read, so the writer sees one
    // name.
    QCOMPARE(*RecordDocuments::writeIconCategoryDocument(duplicated).find("icons"),
             DocumentValue(DocumentValue::Array{"Icon/Star"}));
}

// An unresolved reference becomes a placeholder that keeps the stored id, so
// that saving writes the same reference back and two readings are equal.
// Every reader gives its record the revision the document was read at (a rebound
// record the document's as well); the writers leave it out, and records that hold
// the same are equal whatever revisions they were read at.
void TestDocuments::readersCarryTheRevision()
{
    const DocumentRevision read = DocumentRevision::counter(41);
    const DocumentRevision later = DocumentRevision::updateTime(1700000000, 5);
    // One set of fields serves the five readers, as each ignores keys it does not know. Both
    // references resolve, and there are no places, so nothing gets a fresh id that would make two
    // readings unequal.
    const Fields fields{{"title", "T"}, {"resort", "R1"}, {"location", "L1"}};
    // Reads the same content at two revisions, checks that each record carries its own, and then
    // that neither the comparison nor the written fields show the difference.
    auto check = [&](auto reader, auto writer) {
        const auto record = reader(Document{"X", fields, read});
        const auto again = reader(Document{"X", fields, later});
        QCOMPARE(record.revision.value, read);
        QCOMPARE(again.revision.value, later);
        QCOMPARE(record, again);
        QCOMPARE(writer(record), writer(again));
    };
    // The readers are called through the lookup type, which the fixture's index can be used as.
    const RecordLookup &index = m_fixture.index;
    check([](const Document &d) { return RecordDocuments::resortFromDocument(d); }, &RecordDocuments::writeResortDocument);
    check([&](const Document &d) { return RecordDocuments::locationFromDocument(d, index); },
          &RecordDocuments::writeLocationDocument);
    check([&](const Document &d) { return RecordDocuments::areaFromDocument(d, index); },
          &RecordDocuments::writeAreaDocument);
    check([&](const Document &d) { return RecordDocuments::poiFromDocument(d, index); }, &RecordDocuments::writePOIDocument);
    check([](const Document &d) { return RecordDocuments::iconCategoryFromDocument(d); },
          &RecordDocuments::writeIconCategoryDocument);

    const Location location = RecordDocuments::locationFromDocument(Document{"X", fields, read}, index);
    // The location was read at one revision and is rebound with a document at another. The result
    // takes the revision of the document passed in, not the one that the old record had.
    QCOMPARE(RecordDocuments::rebindLocation(location, Document{"X", fields, later}, index).revision.value, later);
    // A default revision is different from a counter at zero. A counter and an update time are
    // different as well, even if both hold the number 7.
    QVERIFY(DocumentRevision() != DocumentRevision::counter(0));
    QVERIFY(DocumentRevision::counter(7) != DocumentRevision::updateTime(7, 0));
}

void TestDocuments::unresolvedReferenceKeepsItsID()
{
    const Document locationDoc{"LX", {{"title", "Lost"}, {"resort", "GONE"}}};
    const Location location = RecordDocuments::locationFromDocument(locationDoc, m_fixture.index);
    // The placeholder takes over the stored id and gets a fixed title and icon, so a user can see
    // that the resort is unknown without the reference being lost.
    QCOMPARE(location.resort->id, "GONE");
    QCOMPARE(location.resort->title, "Unknown Resort");
    QCOMPARE(location.resort->icon, "Icon/Park");
    // This works because the stored id is reused. With a fresh id for each reading, the two
    // records would differ.
    QCOMPARE(location, RecordDocuments::locationFromDocument(locationDoc, m_fixture.index));
    // Saving the location writes the same id back, so the reference works again once a resort with
    // that id exists.
    QCOMPARE(*RecordDocuments::writeLocationDocument(location).find("resort"), DocumentValue("GONE"));

    const Document areaDoc{"AX", {{"resort", "GONE"}, {"location", "VANISHED"}}};
    const Area area = RecordDocuments::areaFromDocument(areaDoc, m_fixture.index);
    QCOMPARE(area.resort->id, "GONE");
    QCOMPARE(area.location->id, "VANISHED");
    QCOMPARE(area.location->title, "Unknown Location");
    QCOMPARE(area.location->resort->title, "Unknown Resort");
    // The placeholder location comes with a placeholder resort of its own; it does not take over
    // the area's resort id "GONE".
    QVERIFY(area.location->resort->id != area.resort->id);
    QCOMPARE(area, RecordDocuments::areaFromDocument(areaDoc, m_fixture.index));
    const Fields areaFields = RecordDocuments::writeAreaDocument(area);
    QCOMPARE(*areaFields.find("resort"), DocumentValue("GONE"));
    QCOMPARE(*areaFields.find("location"), DocumentValue("VANISHED"));

    // A resolved resort with an unresolved location, and the empty string as id.
    const Area partly = RecordDocuments::areaFromDocument({"AY", {{"resort", "R1"}, {"location", ""}}}, m_fixture.index);
    // The references are resolved one by one, so an unknown location does not keep the resort from
    // being found.
    QCOMPARE(partly.resort, m_fixture.resorts.at(0));
    // An empty string is still a stored reference. It matches no record and is kept as the
    // placeholder's id, unlike a missing field, which leads to a new id.
    QCOMPARE(partly.location->id, "");
    QCOMPARE(partly.location->title, "Unknown Location");

    const Document poiDoc{"PX", {{"resort", "GONE"}}};
    const POI poi = RecordDocuments::poiFromDocument(poiDoc, m_fixture.index);
    QCOMPARE(poi.resort->id, "GONE");
    QCOMPARE(poi.resort->title, "Unknown Resort");
    QCOMPARE(poi, RecordDocuments::poiFromDocument(poiDoc, m_fixture.index));
    // The point of interest follows the same rule as the other two collections and writes the
    // unresolved id back.
    QCOMPARE(*RecordDocuments::writePOIDocument(poi).find("resort"), DocumentValue("GONE"));

    // Case matters: "r1" is not "R1".
    QCOMPARE(RecordDocuments::poiFromDocument({"PY", {{"resort", "r1"}}}, m_fixture.index).resort->title,
             "Unknown Resort");
}

// With no reference stored at all there is no id to keep: each reading makes a
// fresh placeholder.
void TestDocuments::missingReferenceGetsFreshPlaceholder()
{
    // The number 42 is not a string, so it counts as no reference at all and its digits are not
    // used as an id.
    const Document locationDoc{"L", {{"resort", 42}}};
    const Location first = RecordDocuments::locationFromDocument(locationDoc, m_fixture.index);
    const Location second = RecordDocuments::locationFromDocument(locationDoc, m_fixture.index);
    QCOMPARE(first.resort->title, "Unknown Resort");
    // The new ids differ between the readings, and since the resort belongs to the location, the
    // two locations are unequal as well.
    QVERIFY(first.resort->id != second.resort->id);
    QVERIFY(first != second);
    // QUuid::fromString() returns a null UUID for text that it cannot parse, so this check shows
    // that the new id is a valid UUID. The next one requires its letters to be capitals.
    QVERIFY(!QUuid::fromString(first.resort->id).isNull());
    QCOMPARE(first.resort->id, first.resort->id.toUpper());

    // An empty document is enough for a complete area: the missing references give placeholders,
    // and the other fields take their defaults.
    const Area area = RecordDocuments::areaFromDocument({"A", {}}, m_fixture.index);
    QCOMPARE(area.title, "Untitled Area");
    QCOMPARE(area.resort->title, "Unknown Resort");
    QCOMPARE(area.location->title, "Unknown Location");
    // The default group id is a fixed text and not an empty string, which is a different, stored
    // value.
    QCOMPARE(area.groupID, "NoAreaGroupAssigned");
    QVERIFY(!area.isAreaGroup);
    QCOMPARE(area.type, AreaType::area);

    const POI poi = RecordDocuments::poiFromDocument({"P", {}}, m_fixture.index);
    QCOMPARE(poi.resort->title, "Unknown Resort");
    QVERIFY(poi.locations.isEmpty());
}

// Place entries whose location or area does not resolve are not shown, but they
// are written back after the shown places, unchanged.
void TestDocuments::unresolvedPlacesAreKept()
{
    // Five ways not to resolve: an unknown area, an unknown location, a location that is not a
    // string, a map without keys, and an entry that is no map. The extra "note" key shows whether
    // an entry is kept whole.
    const DocumentValue unknownArea = placeMap("L1", "NOPE", 1.0, 2.0);
    const DocumentValue unknownLocation = placeMap("ZZ", "A1");
    const DocumentValue numberLocation = Fields{{"location", 7}, {"area", "A1"}, {"note", "kept as is"}};
    const DocumentValue emptyMap = Fields{};
    const DocumentValue notAMap = DocumentValue(12.5);
    const Fields fields{
        {"resort", "R1"},
        {"locations",
         DocumentValue::Array{unknownArea, placeMap("L1", "A1"), unknownLocation, numberLocation, emptyMap, notAMap,
                              placeMap("L2", "G1", 5.0, 6.0)}},
    };
    const POI poi = RecordDocuments::poiFromDocument({"P", fields}, m_fixture.index);
    // Of the seven entries, the second and the last name known records and become places. The
    // other five go to unresolvedLocations as raw values, in their stored order.
    QCOMPARE(poi.locations.size(), 2);
    QCOMPARE(poi.locations.at(0).area->id, "A1");
    QCOMPARE(poi.locations.at(1).area->id, "G1");
    QCOMPARE(poi.unresolvedLocations,
             (QList<DocumentValue>{unknownArea, unknownLocation, numberLocation, emptyMap, notAMap}));

    const Fields written = RecordDocuments::writePOIDocument(poi);
    // The order of the array changes on the first save: A1 was second and is now first, as the
    // shown places are written ahead of the kept entries. No entry is lost, and the kept ones are
    // not altered.
    QCOMPARE(*written.find("locations"),
             DocumentValue(DocumentValue::Array{placeMap("L1", "A1"), placeMap("L2", "G1", 5.0, 6.0), unknownArea,
                                                unknownLocation, numberLocation, emptyMap, notAMap}));

    // Reading the written form again keeps the same split.
    const POI again = RecordDocuments::poiFromDocument({"P", written}, m_fixture.index);
    QCOMPARE(again.unresolvedLocations, poi.unresolvedLocations);
    QCOMPARE(again.locations.size(), 2);
    // After the first save the order is settled: reading and writing once more gives the same
    // document.
    QCOMPARE(RecordDocuments::writePOIDocument(again), written);

    // Once the area exists, the kept entry becomes a shown place.
    RecordFixture later;
    // A copy of A1 under the missing id is enough to make the entry resolve. It goes into the
    // local fixture, so the shared one still lacks it, and setAreas() then passes the longer list
    // to the index.
    Area nope = later.areas.at(0);
    nope.id = "NOPE";
    later.areas.append(nope);
    later.index.setAreas(later.areas);
    const POI resolved = RecordDocuments::poiFromDocument({"P", written}, later.index);
    QCOMPARE(resolved.locations.size(), 3);
    // The entry for NOPE was written after the two shown places, so it now becomes the third one,
    // at index 2. Its coordinates were kept in the raw value, which is why the latitude of 1.0 is
    // there again.
    QCOMPARE(resolved.locations.at(2).area->id, "NOPE");
    QCOMPARE(resolved.locations.at(2).latitude, 1.0);
}

// A non-string element of "icons" or "usage" is dropped on its own.
void TestDocuments::nonStringIconsAreKeptAndUsageDropsSingly()
{
    using Array = DocumentValue::Array;
    // Both arrays mix valid strings with other kinds of value, to show that one unusable element
    // does not discard the rest of the list.
    const IconCategory category = RecordDocuments::iconCategoryFromDocument(
        {"C",
         {{"icons", Array{"Icon/Star", 7, nullptr, Array{"Icon/Park"}, "Icon/Paw"}},
          {"usage", Array{"pois", true, "areas", Fields{}, "nonsense"}}}});
    // A string inside a nested array is not picked up: Icon/Park is missing from the set, although
    // the array element contains it.
    QCOMPARE(category.icons, (QSet<QString>{"Icon/Star", "Icon/Paw"}));
    // The boolean, the map and the unknown text "nonsense" are left out, and the two valid usages
    // stay.
    QCOMPARE(category.usage, (QSet<IconCategoryUsage>{IconCategoryUsage::pois, IconCategoryUsage::areas}));
    // The icons that are no names are written again after the names, as they were.
    QCOMPARE(*RecordDocuments::writeIconCategoryDocument(category).find("icons"),
             DocumentValue(Array{"Icon/Paw", "Icon/Star", 7, nullptr, Array{"Icon/Park"}}));
}

// Numbers outside the 64-bit range saturate and NaN gives 0; coordinates that
// are NaN or infinite read as absent.
void TestDocuments::extremeNumbers_data()
{
    // Each row gives one stored value, the whole number it is expected to turn into, and whether
    // the same value counts as a coordinate.
    QTest::addColumn<DocumentValue>("stored");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<bool>("hasCoordinate");

    QTest::newRow("NaN") << DocumentValue(NaN) << qint64(0) << false;
    QTest::newRow("+inf") << DocumentValue(Inf) << int64Max << false;
    QTest::newRow("-inf") << DocumentValue(-Inf) << int64Min << false;
    // The value is far too large for a year and saturates, but it is finite and not zero, so it
    // counts as a coordinate. Coordinates are not limited to the range of real latitudes.
    QTest::newRow("1e300") << DocumentValue(1e300) << int64Max << true;
    QTest::newRow("-1e300") << DocumentValue(-1e300) << int64Min << true;
    // 2^63 is one more than the largest 64-bit integer, so it has to be caught before the
    // conversion; casting a double outside the range is undefined behaviour in C++.
    QTest::newRow("2^63") << DocumentValue(9223372036854775808.0) << int64Max << true;
    // -2^63 is the smallest 64-bit integer itself and can be converted exactly.
    QTest::newRow("-2^63") << DocumentValue(-9223372036854775808.0) << int64Min << true;
    // Stored as an integer, the largest value has to come through unchanged. A detour through
    // double would round it up to 2^63.
    QTest::newRow("int64 max") << DocumentValue(int64Max) << int64Max << true;
    QTest::newRow("int64 min") << DocumentValue(int64Min) << int64Min << true;
    // As a whole number -0.5 is cut to 0, but as a coordinate it is not zero and therefore
    // present.
    QTest::newRow("-0.5") << DocumentValue(-0.5) << qint64(0) << true;
    // The smallest positive double is still not equal to zero, so the coordinate is kept.
    QTest::newRow("denormal") << DocumentValue(4.9e-324) << qint64(0) << true;
}

void TestDocuments::extremeNumbers()
{
    QFETCH(DocumentValue, stored);
    QFETCH(qint64, integer);
    QFETCH(bool, hasCoordinate);

    // The same stored value is used for the year and for both coordinates, so one reading shows
    // the two sets of rules side by side.
    const Resort resort = RecordDocuments::resortFromDocument(
        {"R", {{"opening", stored}, {"latitude", stored}, {"longitude", stored}}});
    QCOMPARE(resort.opening, integer);
    QCOMPARE(resort.latitude.has_value(), hasCoordinate);
    QCOMPARE(resort.longitude.has_value(), hasCoordinate);
    // The sort position of an area and, below, that of an icon category have to follow the same
    // conversion as the years.
    QCOMPARE(RecordDocuments::areaFromDocument({"A", {{"order", stored}}}, m_fixture.index).order, integer);
    QCOMPARE(RecordDocuments::iconCategoryFromDocument({"C", {{"order", stored}}}).order, integer);

    // The place needs known ids so that it is shown; otherwise there would be no place to check
    // the latitude on.
    const POI poi = RecordDocuments::poiFromDocument(
        {"P",
         {{"opening", stored},
          {"locations", DocumentValue::Array{Fields{{"location", "L1"}, {"area", "A1"}, {"latitude", stored}}}}}},
        m_fixture.index);
    QCOMPARE(poi.opening, integer);
    // Coordinates inside a place follow the same rule as those of a record: NaN and the infinities
    // read as absent.
    QCOMPARE(poi.locations.at(0).latitude.has_value(), hasCoordinate);
}

// As in the catalog tests, main() runs without a GUI, and the moc output has to be included here
// because the test class is defined in this source file.
QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
