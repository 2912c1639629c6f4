// The fixed data of the model: the record enums with their string values,
// titles and icons, the allowed-type table and its rules, the record colours
// with their asset colours, and the built-in icon catalog.

#include "model/AreaType.h"
#include "model/AssetColor.h"
#include "model/Category.h"
#include "model/CategoryType.h"
#include "model/IconCategoryUsage.h"
#include "model/ImageAsset.h"
#include "model/LocationType.h"
#include "model/POISortType.h"
#include "model/POIStatus.h"
#include "model/ResortType.h"
#include "model/SidebarItemType.h"
#include "model/Theme.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Collects the string values in the order of E::allCases(), so comparing the result with a literal
// list checks the spelling, the order and the number of cases at once.
template <typename E>
QStringList stringValues()
{
    QStringList values;
    for (E value : E::allCases())
        values.append(value.stringValue());
    return values;
}

// Does the same as stringValues() for whatever text f returns for a case. E has to be named by the
// caller while F is deduced; the callers pass generic lambdas, so the same lambda body works for
// any enum that has the method.
template <typename E, typename F>
QStringList mapped(F f)
{
    QStringList values;
    for (E value : E::allCases())
        values.append(f(value));
    return values;
}

// The case position for `text` parsed as the named enum, or -1 for no value.
template <typename E>
int parsed(const QString &text)
{
    // The absent result needs a number outside the case positions, which start at 0: "attraction"
    // gives 0 as a valid result, while "Attraction" gives -1.
    const std::optional<E> value = E::fromString(text);
    return value ? int(*value) : -1;
}

// Test rows can carry a string but not a template argument, so this table leads from the name in a
// row to the matching parsed() instantiation. A name used in fromString_data() must be a key here:
// value() returns an empty std::function for a missing key, and calling that throws.
const QHash<QString, std::function<int(const QString &)>> parsers{
    {"ResortType", parsed<ResortType>},
    {"LocationType", parsed<LocationType>},
    {"AreaType", parsed<AreaType>},
    {"Category", parsed<Category>},
    {"CategoryType", parsed<CategoryType>},
    {"POIStatus", parsed<POIStatus>},
    {"POISortType", parsed<POISortType>},
    {"IconCategoryUsage", parsed<IconCategoryUsage>},
    {"SidebarItemType", parsed<SidebarItemType>},
    {"ItemColor", parsed<Theme::ItemColor>},
};

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a test
// itself: it runs first and fills the table of rows for the slot with the same base name.
class TestCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void caseOrder_data();
    void caseOrder();
    void fromString_data();
    void fromString();
    void titles_data();
    void titles();
    void locationTypeOrdering();

    void categoryIcons();
    void allowedTypes();
    void typeRules_data();
    void typeRules();

    void itemColorAssets();
    void assetColorValues();

    void iconCatalog();
    void iconCatalogNeighbours_data();
    void iconCatalogNeighbours();
    void catalogHoldsNamedIcons();
};

// The order matters beyond this test, because typeRules() and parsed() treat a case's number as
// its position in allCases(). Inserting a case in the middle of an enum shifts the numbers after
// it.
void TestCatalog::caseOrder_data()
{
    QTest::addColumn<QStringList>("actual");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("ResortType") << stringValues<ResortType>()
                                << QStringList{"themeParkResort", "beachResort", "cruiseLine"};
    // These string values start with a capital, unlike the C++ case names. They are also the form
    // in which a location's type is stored in documents, so changing one would stop stored records
    // from being recognised.
    QTest::newRow("LocationType") << stringValues<LocationType>() << QStringList{"Park", "District", "Hotel"};
    QTest::newRow("AreaType") << stringValues<AreaType>() << QStringList{"area", "areaGroup", "hiddenArea"};
    QTest::newRow("Category") << stringValues<Category>()
                              << QStringList{"attraction", "transportation", "dining", "entertainment",
                                             "shop",       "animal",         "activity"};
    QTest::newRow("CategoryType") << stringValues<CategoryType>()
                                  << QStringList{"gentleRide",  "thrillRide",      "boatRide", "exhibit",
                                                 "walkthrough", "show",            "livePerformance",
                                                 "parade",      "nightTimeSpectacular", "snacksDrinks",
                                                 "quickService", "tableService",   "bar"};
    QTest::newRow("POIStatus") << stringValues<POIStatus>() << QStringList{"available", "retired", "seasonal"};
    // A string value may contain a blank, as "Category Type" does, and need not resemble the case
    // name.
    QTest::newRow("POISortType") << stringValues<POISortType>() << QStringList{"Title", "Category", "Category Type"};
    QTest::newRow("IconCategoryUsage") << stringValues<IconCategoryUsage>()
                                       << QStringList{"resorts", "locations", "areas", "pois", "userInterface"};
    QTest::newRow("SidebarItemType") << stringValues<SidebarItemType>()
                                     << QStringList{"Resorts", "Categories", "Guides",  "Sparks",
                                                    "Characters", "Seasons", "Icons", "Themes"};
    QTest::newRow("ItemColor") << stringValues<Theme::ItemColor>()
                               << QStringList{"red",  "orange", "yellow", "lime",   "green", "teal",
                                              "aqua", "blue",   "violet", "purple", "pink",  "brown"};
    // For colours, id() has to return the same text as stringValue(), compared case by case.
    QTest::newRow("id is the string value") << mapped<Theme::ItemColor>([](auto c) { return c.id(); })
                                            << stringValues<Theme::ItemColor>();
}

// QFETCH looks a column up by the variable's name, so the names and types here must match those
// given to addColumn() in the data function.
void TestCatalog::caseOrder()
{
    QFETCH(QStringList, actual);
    QFETCH(QStringList, expected);
    QCOMPARE(actual, expected);
}

// Parsing accepts the exact string value and nothing close to it: a different case, a surrounding
// blank, a display title and the C++ case name are all rejected with -1.
void TestCatalog::fromString_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");

    // "cruiseLine" is the third value of ResortType, so its position counted from 0 is 2.
    QTest::newRow("resort type") << "ResortType" << "cruiseLine" << 2;
    QTest::newRow("resort type other case") << "ResortType" << "CruiseLine" << -1;
    QTest::newRow("location type") << "LocationType" << "Hotel" << 2;
    QTest::newRow("location type lower case") << "LocationType" << "hotel" << -1;
    // The case is called park in C++, but its string value is "Park", so the case name does not
    // parse.
    QTest::newRow("location type case name") << "LocationType" << "park" << -1;
    QTest::newRow("area type") << "AreaType" << "hiddenArea" << 2;
    QTest::newRow("category") << "Category" << "attraction" << 0;
    QTest::newRow("category capital") << "Category" << "Attraction" << -1;
    QTest::newRow("category leading space") << "Category" << " attraction" << -1;
    // An empty string is the value of no category, so it gives no value and not a default case.
    QTest::newRow("category empty") << "Category" << "" << -1;
    QTest::newRow("category type") << "CategoryType" << "nightTimeSpectacular" << 8;
    QTest::newRow("category type lower case") << "CategoryType" << "nighttimespectacular" << -1;
    QTest::newRow("status") << "POIStatus" << "seasonal" << 2;
    QTest::newRow("sort type with blank") << "POISortType" << "Category Type" << 2;
    QTest::newRow("sort type case name") << "POISortType" << "type" << -1;
    QTest::newRow("usage") << "IconCategoryUsage" << "userInterface" << 4;
    // "Points of Interest" is the title of the case whose string value is "pois"; titles are for
    // display and do not parse.
    QTest::newRow("usage title") << "IconCategoryUsage" << "Points of Interest" << -1;
    QTest::newRow("sidebar") << "SidebarItemType" << "Resorts" << 0;
    QTest::newRow("sidebar lower case") << "SidebarItemType" << "resorts" << -1;
    // Position 0 is a successful result here, which is why failure is reported as -1.
    QTest::newRow("colour") << "ItemColor" << "red" << 0;
    QTest::newRow("colour capital") << "ItemColor" << "Red" << -1;
    QTest::newRow("colour trailing space") << "ItemColor" << "red " << -1;
}

void TestCatalog::fromString()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, position);
    // For the row "category type" this looks up parsed<CategoryType>, calls it with
    // "nightTimeSpectacular" and gets 8, as eight cases come before that one.
    QCOMPARE(parsers.value(kind)(text), position);
}

// The expected titles are in case order, because mapped() walks allCases(). A title that is
// attached to the wrong case therefore fails even if the set of titles is right.
void TestCatalog::titles_data()
{
    QTest::addColumn<QStringList>("actual");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("ResortType.title") << mapped<ResortType>([](auto v) { return v.title(); })
                                      << QStringList{"Theme Park Resort", "Beach Resort", "Cruise Line"};
    QTest::newRow("ResortType.pluralTitle") << mapped<ResortType>([](auto v) { return v.pluralTitle(); })
                                            << QStringList{"Theme Park Resorts", "Beach Resorts", "Cruise Lines"};
    QTest::newRow("LocationType.pluralTitle") << mapped<LocationType>([](auto v) { return v.pluralTitle(); })
                                              << QStringList{"Parks", "Districts", "Hotels"};
    QTest::newRow("AreaType.title") << mapped<AreaType>([](auto v) { return v.title(); })
                                    << QStringList{"Area", "Area Group", "Hidden Area"};
    QTest::newRow("AreaType.pluralTitle") << mapped<AreaType>([](auto v) { return v.pluralTitle(); })
                                          << QStringList{"Areas", "Area Groups", "Hidden Areas"};
    // Category titles mix plural forms such as "Attractions" with words that have no separate
    // plural here, such as "Dining", so a title cannot be derived from the string value by a rule.
    QTest::newRow("Category.title") << mapped<Category>([](auto v) { return v.title(); })
                                    << QStringList{"Attractions", "Transportation", "Dining", "Entertainment",
                                                   "Shops",       "Animals",        "Activities"};
    QTest::newRow("CategoryType.title")
        << mapped<CategoryType>([](auto v) { return v.title(); })
        << QStringList{"Gentle Ride", "Thrill Ride",  "Boat Ride",     "Exhibit",           "Walkthrough",
                       "Show",        "Live Performance", "Parade",    "Night Time Spectacular", "Snacks & Drinks",
                       "Quick Service", "Table Service", "Bar"};
    QTest::newRow("IconCategoryUsage.title")
        << mapped<IconCategoryUsage>([](auto v) { return v.title(); })
        << QStringList{"Resorts", "Locations", "Areas", "Points of Interest", "User Interface"};
    QTest::newRow("ItemColor.title") << mapped<Theme::ItemColor>([](auto v) { return v.title(); })
                                     << QStringList{"Red",  "Orange", "Yellow", "Lime",   "Green", "Teal",
                                                    "Aqua", "Blue",   "Violet", "Purple", "Pink",  "Brown"};
}

void TestCatalog::titles()
{
    QFETCH(QStringList, actual);
    QFETCH(QStringList, expected);
    QCOMPARE(actual, expected);
}

// Location types compare in case order, park before district before hotel. The second check covers
// the remaining operators, including <= with equal operands.
void TestCatalog::locationTypeOrdering()
{
    const LocationType park = LocationType::park;
    const LocationType district = LocationType::district;
    const LocationType hotel = LocationType::hotel;
    QVERIFY(park < district && district < hotel && park < hotel);
    QVERIFY(hotel > district && !(district < park) && district <= district && hotel >= park);
}

void TestCatalog::categoryIcons()
{
    // Icons are matched by position with the cases. Entertainment and activity share Icon/Star.
    // The expected list is in parentheses because the preprocessor would otherwise split the
    // macro's arguments at its commas.
    QCOMPARE(mapped<Category>([](auto v) { return v.icon(); }),
             (QStringList{"Icon/Attraction", "Icon/Transportation", "Icon/Restaurant", "Icon/Star", "Icon/Shopping",
                          "Icon/Paw", "Icon/Star"}));
    // Exhibit, walkthrough and nightTimeSpectacular have no picture of their own and share
    // Icon/Attraction, while show and livePerformance share Icon/MusicShow.
    QCOMPARE(mapped<CategoryType>([](auto v) { return v.icon(); }),
             (QStringList{"Icon/GentleRide", "Icon/ThrillRide", "Icon/BoatRide", "Icon/Attraction", "Icon/Attraction",
                          "Icon/MusicShow", "Icon/MusicShow", "Icon/Parade", "Icon/Attraction", "Icon/SnacksDrinks",
                          "Icon/QuickService", "Icon/Restaurant", "Icon/FoodAndWine"}));
}

void TestCatalog::allowedTypes()
{
    using T = CategoryType;
    // The order of the types is part of the comparison. The three non-empty lists hold 6, 4 and 3
    // types, which together are the 13 cases of CategoryType.
    QCOMPARE(Category(Category::attraction).allowedTypes(),
             (QList<T>{T::gentleRide, T::thrillRide, T::boatRide, T::exhibit, T::walkthrough, T::show}));
    QCOMPARE(Category(Category::dining).allowedTypes(),
             (QList<T>{T::snacksDrinks, T::quickService, T::tableService, T::bar}));
    QCOMPARE(Category(Category::entertainment).allowedTypes(),
             (QList<T>{T::livePerformance, T::parade, T::nightTimeSpectacular}));
    // These four categories take no type at all, so allows() is false for them whatever type is
    // given.
    for (Category category : {Category::transportation, Category::shop, Category::animal, Category::activity})
        QVERIFY(category.allowedTypes().isEmpty());

    // Each type is allowed in exactly one category, and allows() agrees with
    // the table.
    for (CategoryType type : CategoryType::allCases()) {
        for (Category category : Category::allCases())
            QCOMPARE(category.allows(type), category.allowedTypes().contains(type));
        // begin() and end() come from two separate calls, so this needs allCases() to return the
        // same container both times. The count of 1 rules out both a type that no category takes
        // and one that two categories share.
        const auto count = std::count_if(Category::allCases().begin(), Category::allCases().end(),
                                         [&](Category c) { return c.allowedTypes().contains(type); });
        QCOMPARE(count, 1);
    }
}

// The icon rule behind the rows: a type that the category allows supplies its own icon; with a
// type that is not allowed, or with none, the category's icon is used.
void TestCatalog::typeRules_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("type"); // -1: no type
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("icon");

    QTest::newRow("attraction gentleRide") << int(Category::attraction) << int(CategoryType::gentleRide) << true
                                           << "Icon/GentleRide";
    // The type is allowed, so its own icon is used; that happens to have the same name as the
    // category's icon.
    QTest::newRow("attraction exhibit") << int(Category::attraction) << int(CategoryType::exhibit) << true
                                        << "Icon/Attraction";
    QTest::newRow("attraction walkthrough") << int(Category::attraction) << int(CategoryType::walkthrough) << true
                                            << "Icon/Attraction";
    // A missing type does not count as valid, not even in a category that has allowed types.
    QTest::newRow("attraction without type") << int(Category::attraction) << -1 << false << "Icon/Attraction";
    // A gentle ride is not a dining type, so its Icon/GentleRide is passed over and the result is
    // the dining icon.
    QTest::newRow("dining gentleRide") << int(Category::dining) << int(CategoryType::gentleRide) << false
                                       << "Icon/Restaurant";
    QTest::newRow("dining tableService") << int(Category::dining) << int(CategoryType::tableService) << true
                                         << "Icon/Restaurant";
    QTest::newRow("dining bar") << int(Category::dining) << int(CategoryType::bar) << true << "Icon/FoodAndWine";
    QTest::newRow("dining without type") << int(Category::dining) << -1 << false << "Icon/Restaurant";
    // Show belongs to attraction and not to entertainment, so the result is Icon/Star and not the
    // type's Icon/MusicShow.
    QTest::newRow("entertainment show") << int(Category::entertainment) << int(CategoryType::show) << false
                                        << "Icon/Star";
    QTest::newRow("entertainment livePerformance") << int(Category::entertainment)
                                                   << int(CategoryType::livePerformance) << true << "Icon/MusicShow";
    // Here the two candidates differ: the category's icon would be Icon/Star, so Icon/Attraction
    // shows that the allowed type's icon wins.
    QTest::newRow("entertainment nightTimeSpectacular") << int(Category::entertainment)
                                                        << int(CategoryType::nightTimeSpectacular) << true
                                                        << "Icon/Attraction";
    QTest::newRow("transportation gentleRide") << int(Category::transportation) << int(CategoryType::gentleRide)
                                               << false << "Icon/Transportation";
    QTest::newRow("shop bar") << int(Category::shop) << int(CategoryType::bar) << false << "Icon/Shopping";
    QTest::newRow("animal parade") << int(Category::animal) << int(CategoryType::parade) << false << "Icon/Paw";
    QTest::newRow("activity without type") << int(Category::activity) << -1 << false << "Icon/Star";
}

void TestCatalog::typeRules()
{
    QFETCH(int, category);
    QFETCH(int, type);
    QFETCH(bool, valid);
    QFETCH(QString, icon);
    // The number from the row is turned back into a case by position, which works as long as the
    // enum's numbers and the order of allCases() agree.
    const Category c = Category::allCases().at(category);
    // A negative number stands for "no type" and must not reach at(), which requires a valid
    // index.
    const std::optional<CategoryType> t =
        type < 0 ? std::nullopt : std::optional<CategoryType>(CategoryType::allCases().at(type));
    QCOMPARE(c.allows(t), valid);
    QCOMPARE(c.defaultIcon(t), icon);
}

void TestCatalog::itemColorAssets()
{
    QCOMPARE(Theme::ItemColor(Theme::ItemColor::teal).color().name(), "Theme/Item/Teal");
    QCOMPARE(Theme::ItemColor(Theme::ItemColor::violet).color().name(), "Theme/Item/Violet");
    QCOMPARE(Theme::ItemColor(Theme::ItemColor::purple).color().name(), "Theme/Item/Purple");
    QCOMPARE(ColorResource::themeInterface().name(), "Theme/Interface");
    // A default-constructed colour is the interface colour, so it is usable without a name.
    QCOMPARE(AssetColor().name(), "Theme/Interface");

    // The expected list is the interface colour followed by the twelve item colours in case order,
    // so a new item colour has to be added to the asset names at the same position.
    QStringList names{"Theme/Interface"};
    for (Theme::ItemColor color : Theme::ItemColor::allCases())
        names.append(color.color().name());
    QCOMPARE(AssetColor::allNames(), names);
}

void TestCatalog::assetColorValues()
{
    // Thirteen distinct opaque colours in each appearance, and the two
    // appearances differ.
    QSet<quint32> light, dark;
    for (const QString &name : AssetColor::allNames()) {
        const AssetColor color(name);
        // Shifting right by 24 bits leaves the top byte, the alpha value; 0xFF means fully opaque.
        // The argument selects the appearance: false for light, true for dark.
        QCOMPARE(color.rgba(false) >> 24, 0xFFu);
        QCOMPARE(color.rgba(true) >> 24, 0xFFu);
        QVERIFY2(color.rgba(false) != color.rgba(true), qPrintable(name));
        light.insert(color.rgba(false));
        dark.insert(color.rgba(true));
    }
    // A set drops repeated values, so a size of 13, the interface colour and twelve item colours,
    // shows that no two of them are equal in this appearance.
    QCOMPARE(light.size(), 13);
    QCOMPARE(dark.size(), 13);

    // A name the catalog does not hold is drawn in the interface colour.
    QCOMPARE(AssetColor("Theme/Item/Mauve").rgba(false), ColorResource::themeInterface().rgba(false));
    // The lookup is case-sensitive: "theme/item/red" is not the name of the red asset and gets the
    // fallback colour.
    QCOMPARE(AssetColor("theme/item/red").rgba(true), ColorResource::themeInterface().rgba(true));
}

void TestCatalog::iconCatalog()
{
    const QStringList &icons = ImageAsset::allIcons();
    // The catalog's size is fixed here and again in the duplicate check below, so adding or
    // removing an icon means changing both numbers.
    QCOMPARE(icons.size(), 563);
    QCOMPARE(icons.first(), "Icon/1901");
    QCOMPARE(icons.last(), "Icon/Zoetrope");
    QCOMPARE(QSet<QString>(icons.begin(), icons.end()).size(), 563);

    // After the prefix a name may hold ASCII letters, digits and hyphens, so there is no second
    // slash and no blank. The expression is static so that it is built once.
    static const QRegularExpression shape(QStringLiteral("^Icon/[A-Za-z0-9-]+$"));
    for (const QString &name : icons)
        QVERIFY2(shape.match(name).hasMatch(), qPrintable(name));

    // Ordered by the bytes of each name followed by a full stop.
    QStringList sorted = icons;
    // The added full stop decides where a name goes that is the start of another one. A hyphen
    // sorts before a full stop and letters sort after it, so Circle-Vision comes before Circle,
    // and Circle before CircleAdd. Without it Circle would come first.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return (a + u'.').toUtf8() < (b + u'.').toUtf8(); });
    QCOMPARE(icons, sorted);
    QCOMPARE(&ImageAsset::allIcons(), &icons); // one constant list

    // shortName() removes the folder prefix and leaves the rest as it is, including a hyphen.
    QCOMPARE(ImageAsset::shortName("Icon/Park"), "Park");
    QCOMPARE(ImageAsset::shortName("Icon/Ant-Man"), "Ant-Man");
}

// Where adjacent is false, the row asks just for the order; other icons may stand between the two.
void TestCatalog::iconCatalogNeighbours_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("adjacent");

    QTest::newRow("Circle-Vision, Circle") << "Icon/Circle-Vision" << "Icon/Circle" << true;
    QTest::newRow("Circle, CircleAdd") << "Icon/Circle" << "Icon/CircleAdd" << true;
    QTest::newRow("ATLAS, ATM") << "Icon/ATLAS" << "Icon/ATM" << true;
    // Bytes are compared, so capitals come before small letters: the T in ATM sorts before the
    // first c in Accessories.
    QTest::newRow("ATM, Accessories") << "Icon/ATM" << "Icon/Accessories" << true;
    QTest::newRow("Ant-Man, Anteater") << "Icon/Ant-Man" << "Icon/Anteater" << true;
    // These two are in order but not neighbours, since TTC sorts between them; the next row pins
    // down that TTC is directly before Tamarin.
    QTest::newRow("TIEFighter, Tamarin") << "Icon/TIEFighter" << "Icon/Tamarin" << false;
    QTest::newRow("TTC, Tamarin") << "Icon/TTC" << "Icon/Tamarin" << true;
    QTest::newRow("SHIELD, Sandwich") << "Icon/SHIELD" << "Icon/Sandwich" << false;
    QTest::newRow("SSColumbia, Sandwich") << "Icon/SSColumbia" << "Icon/Sandwich" << true;
    // Digits sort before letters, which puts the last name starting with a digit directly before
    // the first one starting with A.
    QTest::newRow("3DGlasses, ATLAS") << "Icon/3DGlasses" << "Icon/ATLAS" << true;
}

void TestCatalog::iconCatalogNeighbours()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, adjacent);
    const QStringList &icons = ImageAsset::allIcons();
    const qsizetype first = icons.indexOf(before);
    const qsizetype second = icons.indexOf(after);
    // indexOf() gives -1 for a missing name. This has to be checked first, because -1 would pass
    // the order check below against any icon that is found.
    QVERIFY(first >= 0 && second >= 0);
    QVERIFY(first < second);
    if (adjacent)
        QCOMPARE(second, first + 1);
}

// Icon names that the program refers to in code have to exist in the catalog. Repeated names in
// the list, such as Icon/Star from two categories, do no harm, as they are just looked up twice.
void TestCatalog::catalogHoldsNamedIcons()
{
    const QStringList &icons = ImageAsset::allIcons();
    QStringList named{ImageResource::iconChevron(),      ImageResource::iconCircleAdd(),
                      ImageResource::iconCircleQuestion(), ImageResource::iconCircleRemove(),
                      ImageResource::iconHidden(),       ImageResource::iconSearch(),
                      "Icon/Icons",                      "Icon/Park"};
    for (Category category : Category::allCases())
        named.append(category.icon());
    for (CategoryType type : CategoryType::allCases())
        named.append(type.icon());
    // std::as_const keeps the range-based loop from calling the non-const begin(), which could
    // make the Qt list detach and copy its data.
    for (const QString &name : std::as_const(named))
        QVERIFY2(icons.contains(name), qPrintable(name));
}

// Generates a main() with a QCoreApplication and no GUI. The moc file included after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
