/*
 * Builds the documents that fill a ZEFA database, by computing them or by reading them from JSON,
 * and writes them out. generate() works from the top down because each level copies from the one
 * above: resorts, locations, areas, then points of interest, with icon categories added from a
 * table. fromJson() parses with PlainJsonReader and checks each document before taking it. Both
 * yield a SeedData, whose collections() pairs its lists with their collection names, and write()
 * hands those pairs to the database in that order.
 */
#include "SeedData.h"

#include "model/Area.h"
#include "model/DocumentLimits.h"
#include "model/IconCategory.h"
#include "model/ImageAsset.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordDocuments.h"
#include "model/Resort.h"
#include "platform/JsonScanner.h"
#include "platform/SqliteDatabase.h"

#include <algorithm>
#include <array>

namespace {

// Picks from a list by index, wrapping around; every choice of the generator is a
// function of the record's number, so a size always gives the same data.
template<typename List>
const auto &pick(const List &list, qsizetype index)
{
    // The list must not be empty and the index not negative. Index 13 in a list of 12 gives entry
    // 1. The result refers into the list, so the list has to outlive it.
    return list[size_t(index % qsizetype(std::size(list)))];
}

const std::array<const char *, 12> kResortPlaces = {
    "Harbor Bay", "Sunridge", "Cedar Falls", "Coral Cove", "Maple Hollow", "Silver Lake",
    "Pinecrest", "Starfall Bay", "Willow Creek", "Lantern Point", "Amber Valley", "Northwind"};
const std::array<const char *, 10> kParkNames = {
    "Adventure Park", "Kingdom of Wonders", "Discovery Gardens", "Studio Lot", "Ocean World",
    "Wild Frontier", "Future Harbor", "Legend Park", "Water Park", "Enchanted Forest"};
const std::array<const char *, 4> kDistrictNames = {"Boardwalk", "Marketplace", "Promenade", "Springs"};
const std::array<const char *, 8> kHotelNames = {
    "Grand Lodge", "Beach Club", "Garden Inn", "Royal Hotel", "Palm Resort Hotel", "Mountain Lodge",
    "Lakeside Cabins", "Riverside Suites"};
const std::array<const char *, 16> kAreaNames = {
    "Main Street", "Pirate Cove", "Frontier Town", "Fairy Tale Village", "Space Port", "Jungle Landing",
    "Toy Town", "Dino Valley", "Castle Court", "Harbor Front", "Polar Point", "Desert Oasis", "Lagoon",
    "Lantern Square", "Sky Gardens", "Old Mill Row"};
const std::array<const char *, 16> kAdjectives = {
    "Grand", "Whispering", "Golden", "Hidden", "Wild", "Starlight", "Crystal", "Sunset",
    "Enchanted", "Thunder", "Misty", "Royal", "Lucky", "Silver", "Jungle", "Polar"};
const std::array<const char *, 12> kAttractionNouns = {
    "Coaster", "Carousel", "Flyers", "Railway", "Expedition", "Rapids", "Tower", "Voyage", "Spinners",
    "Mine Train", "Mansion", "Safari"};
const std::array<const char *, 8> kDiningNouns = {
    "Café", "Grill", "Kitchen", "Bakery", "Tavern", "Noodle Bar", "Ice Cream Parlor", "Diner"};
const std::array<const char *, 6> kShowNouns = {"Revue", "Parade", "Spectacular", "Jamboree", "Theater", "Lights"};
const std::array<const char *, 6> kShopNouns = {"Emporium", "Outfitters", "Trading Post", "Gift Shop", "Mercantile",
                                                "Boutique"};
const std::array<const char *, 5> kTransportNouns = {"Ferry", "Monorail Station", "Steam Train", "Skyway",
                                                     "Tram Stop"};
const std::array<const char *, 5> kAnimalNouns = {"Aviary", "Reef", "Gorilla Trail", "Lagoon Encounter",
                                                  "Petting Farm"};
const std::array<const char *, 5> kActivityNouns = {"Mini Golf", "Treehouse", "Splash Pad", "Climbing Wall",
                                                    "Archery Range"};
const std::array<const char *, 12> kAreaIcons = {
    "Icon/Park", "Icon/Carousel", "Icon/Fountain", "Icon/Flower", "Icon/Globe", "Icon/Chateau",
    "Icon/Canoe", "Icon/Star", "Icon/Heart", "Icon/Golf", "Icon/Camera", "Icon/Fireworks"};
// Weighted like a real guide: more attractions and dining than animals.
const std::array<Category::Value, 12> kCategoryMix = {
    Category::attraction, Category::dining, Category::attraction, Category::shop,
    Category::entertainment, Category::dining, Category::attraction, Category::transportation,
    Category::dining, Category::animal, Category::shop, Category::activity};

QString text(const char *value)
{
    // The names hold UTF-8, such as the é in "Café", which a Latin-1 conversion would garble.
    return QString::fromUtf8(value);
}

QString poiTitle(Category category, qsizetype number)
{
    // The adjective changes with each number, the noun only after 16 of them. Number 37 as dining
    // has adjective 5 and variant 2, which gives "Starlight Kitchen".
    const QString adjective = text(pick(kAdjectives, number));
    const qsizetype variant = number / qsizetype(kAdjectives.size());
    QString noun;
    // A new category needs a case here; without one the noun stays empty.
    switch (category) {
    case Category::attraction: noun = text(pick(kAttractionNouns, variant)); break;
    case Category::dining: noun = text(pick(kDiningNouns, variant)); break;
    case Category::entertainment: noun = text(pick(kShowNouns, variant)); break;
    case Category::shop: noun = text(pick(kShopNouns, variant)); break;
    case Category::transportation: noun = text(pick(kTransportNouns, variant)); break;
    case Category::animal: noun = text(pick(kAnimalNouns, variant)); break;
    case Category::activity: noun = text(pick(kActivityNouns, variant)); break;
    }
    QString title = adjective + u' ' + noun;
    // Varies the length and punctuation of titles. Number 0 meets this test and the next, so as an
    // attraction it becomes "The Grand Coaster: The Ride’s Return".
    if (number % 5 == 0)
        title = QStringLiteral("The ") + title;
    if (number % 23 == 0)
        title += QStringLiteral(": The Ride’s Return");
    return title;
}

QStringList catalogIcons(std::initializer_list<const char *> words)
{
    QStringList icons;
    for (const char *word : words) {
        const QString name = QStringLiteral("Icon/") + text(word);
        // Words that are not in the catalog are dropped, so a category does not refer to an icon
        // that is not there. The result may be empty.
        if (ImageAsset::allIcons().contains(name))
            icons.append(name);
    }
    return icons;
}

QList<Document> iconCategoryDocuments()
{
    struct Definition
    {
        const char *id;
        const char *title;
        QStringList icons;
        QList<IconCategoryUsage> usage;
        bool restricted;
    };
    const QList<Definition> definitions = {
        {"rides", "Rides", catalogIcons({"GentleRide", "ThrillRide", "BoatRide", "Carousel", "Attraction", "Canoe"}),
         {IconCategoryUsage::pois}, false},
        {"food", "Food & Drink",
         catalogIcons({"Restaurant", "SnacksDrinks", "QuickService", "FoodAndWine", "Coffee", "Drink", "Beer",
                       "Cocktail", "Donut", "Churro", "Fries", "Candy"}),
         {IconCategoryUsage::pois}, false},
        {"shows", "Shows", catalogIcons({"MusicShow", "Parade", "Fireworks", "Star", "Character"}),
         {IconCategoryUsage::pois}, false},
        {"shopping", "Shopping", catalogIcons({"Shopping", "Gifts", "Hat", "Camera"}), {IconCategoryUsage::pois},
         false},
        {"animals", "Animals", catalogIcons({"Paw"}), {IconCategoryUsage::pois}, false},
        {"places", "Places",
         catalogIcons({"Park", "Globe", "Chateau", "Pool", "Fountain", "CruiseLine", "Golf", "Flower", "Transportation"}),
         {IconCategoryUsage::resorts, IconCategoryUsage::locations, IconCategoryUsage::areas}, false},
        {"services", "Services", catalogIcons({"FirstAid", "Guest", "Guide", "Calendar"}),
         {IconCategoryUsage::userInterface}, false},
        {"interface", "Interface", catalogIcons({"Icons", "Heart", "Art", "Arcade"}),
         {IconCategoryUsage::userInterface}, true},
    };
    QList<Document> documents;
    qint64 order = 0;
    for (const Definition &definition : definitions) {
        IconCategory category = IconCategory::makeNew();
        // A fixed id from the table, so every run names the same documents.
        category.id = text(definition.id);
        category.title = text(definition.title);
        category.order = order++;
        // Taken from the list because the set on the next line keeps no order. If the catalog had
        // none of the words, the default icon stands in.
        category.icon = definition.icons.value(0, IconCategory::defaultIcon());
        category.icons = QSet<QString>(definition.icons.begin(), definition.icons.end());
        category.usage = QSet<IconCategoryUsage>(definition.usage.begin(), definition.usage.end());
        category.restricted = definition.restricted;
        documents.append({category.id, RecordDocuments::writeIconCategoryDocument(category)});
    }
    return documents;
}

// A JSON reader that keeps what QJsonDocument does not: whether a number was written
// as a whole number (an integer) or with a fraction or exponent (a double), and the
// order of an object's keys.
class PlainJsonReader
{
public:
    explicit PlainJsonReader(const QByteArray &text) : m_scanner(text) {}

    // Reads one value that has to fill the whole text. On failure the error receives the offset
    // the scanner had reached and the recorded fault; on success it is left untouched. A reader
    // serves for one call, since the scanner does not go back to the start.
    std::optional<DocumentValue> read(QString *error)
    {
        auto result = value(0);
        m_scanner.skipSpace();
        // Catches input such as "{} x", where a complete value is followed by something else.
        if (result && !m_scanner.atEnd())
            result = failed(QStringLiteral("unexpected text after the end"));
        if (!result)
            *error = QStringLiteral("not valid JSON at offset %1: %2").arg(m_scanner.position()).arg(m_error);
        return result;
    }

private:
    // The file's object, a collection and a document hold the fields; below them, maps
    // and arrays nest as deep as a stored document allows, and no deeper.
    static constexpr int kFieldDepth = 3;

    std::nullopt_t failed(const QString &message)
    {
        // A message already recorded stays. Returning nullopt lets the parse methods note a fault
        // and leave in one statement.
        if (m_error.isEmpty())
            m_error = message;
        return std::nullopt;
    }

    // The scanner's last fault in this reader's words.
    std::nullopt_t scanFailed()
    {
        using Error = JsonScanner::Error;
        // Meant to be called straight after a scanner method has failed. Errors without a case are
        // reported as an unterminated string, so a new kind of scanner error needs its own line
        // here.
        switch (m_scanner.error()) {
        case Error::ControlCharacter: return failed(QStringLiteral("control character in a string"));
        case Error::BadUnicodeEscape: return failed(QStringLiteral("bad \\u escape"));
        case Error::UnknownEscape: return failed(QStringLiteral("bad escape"));
        case Error::InvalidUtf8: return failed(QStringLiteral("invalid UTF-8"));
        case Error::LoneSurrogate: return failed(QStringLiteral("a \\u escape of half a surrogate pair"));
        case Error::ExpectedNumber: return failed(QStringLiteral("expected a value"));
        case Error::ExpectedFraction: return failed(QStringLiteral("expected digits after '.'"));
        case Error::ExpectedExponent: return failed(QStringLiteral("expected an exponent"));
        case Error::NumberOutOfRange: return failed(QStringLiteral("number out of range"));
        default: return failed(QStringLiteral("unterminated string"));
        }
    }

    std::optional<DocumentValue> value(int depth)
    {
        // Depth is 0 for the file's object, 1 for a collection, 2 for a document and 3 for a
        // field's value, so the limit counts from the field downwards. The test also bounds the
        // recursion through object() and array().
        if (depth > kFieldDepth + DocumentLimits::maxNestingDepth) {
            return failed(QStringLiteral("a document nests maps and arrays more than %1 deep")
                              .arg(DocumentLimits::maxNestingDepth));
        }
        m_scanner.skipSpace();
        if (m_scanner.atEnd())
            return failed(QStringLiteral("unexpected end"));
        const char c = m_scanner.peek();
        if (c == '{')
            return object(depth);
        if (c == '[')
            return array(depth);
        if (c == '"') {
            auto text = m_scanner.string();
            if (!text)
                return scanFailed();
            return DocumentValue(*text);
        }
        if (m_scanner.takeWord("true"))
            return DocumentValue(true);
        if (m_scanner.takeWord("false"))
            return DocumentValue(false);
        if (m_scanner.takeWord("null"))
            return DocumentValue();
        // Whatever is left must be a number, so a stray word ends up here and is reported as a
        // missing value.
        auto number = m_scanner.number();
        if (!number)
            return scanFailed();
        // The visitor passes on the type the scanner chose, so 2 stays an integer and 2.0 a
        // double.
        return std::visit([](auto n) { return DocumentValue(n); }, *number);
    }

    // Called with the scanner at the opening brace. Reads a key, a colon and a value for as long
    // as a comma follows. In {"a":1,} the last comma calls for another key, so the text is
    // refused.
    std::optional<DocumentValue> object(int depth)
    {
        m_scanner.take('{');
        DocumentFields fields;
        if (m_scanner.take('}'))
            return DocumentValue(fields);
        do {
            m_scanner.skipSpace();
            if (m_scanner.atEnd() || m_scanner.peek() != '"')
                return failed(QStringLiteral("expected a key"));
            auto key = m_scanner.string();
            if (!key)
                return scanFailed();
            if (!m_scanner.take(':'))
                return failed(QStringLiteral("expected ':'"));
            // A fault inside the element has already left its message, so the failure is just
            // passed up.
            auto element = value(depth + 1);
            if (!element)
                return std::nullopt;
            fields.insert(*key, *element);
        } while (m_scanner.take(','));
        if (!m_scanner.take('}'))
            return failed(QStringLiteral("expected ',' or '}'"));
        return DocumentValue(fields);
    }

    // Has the same shape as object(). In [1,] the fault comes from value(), which finds the
    // bracket where an element should begin.
    std::optional<DocumentValue> array(int depth)
    {
        m_scanner.take('[');
        DocumentValue::Array elements;
        if (m_scanner.take(']'))
            return DocumentValue(elements);
        do {
            auto element = value(depth + 1);
            if (!element)
                return std::nullopt;
            elements.append(*element);
        } while (m_scanner.take(','));
        if (!m_scanner.take(']'))
            return failed(QStringLiteral("expected ',' or ']'"));
        return DocumentValue(elements);
    }

    JsonScanner m_scanner;
    QString m_error;
};

} // namespace

namespace SeedGenerator {

SeedData generate(int poiCount)
{
    // A negative count is taken as 0; resorts, locations and areas are made even then.
    poiCount = std::max(poiCount, 0);
    // One resort for every 750 points, rounded up, but at least 3; then 5 locations to a resort
    // and at least 6 areas to a location. 150 points give 3 resorts, 15 locations and 90 areas;
    // 10000 points give 14, 70 and 1000.
    const qsizetype resortCount = std::max<qsizetype>(3, (poiCount + 749) / 750);
    const qsizetype locationCount = resortCount * 5;
    const qsizetype areaCount = std::max<qsizetype>(locationCount * 6, poiCount / 10);

    SeedData data;
    QList<Resort> resorts;
    for (qsizetype r = 0; r < resortCount; ++r) {
        Resort resort = Resort::makeNew(1955 + (r * 7) % 60);
        // Padded with zeros so that ids sort as text in the order of their numbers, here up to
        // 999.
        resort.id = QStringLiteral("resort-%1").arg(r + 1, 3, 10, QLatin1Char('0'));
        const QString place = text(pick(kResortPlaces, r));
        // After twelve resorts the places come round again with a number: r = 12 gives "Harbor Bay
        // 2".
        const qsizetype round = r / qsizetype(kResortPlaces.size());
        resort.title = round == 0 ? place : place + QStringLiteral(" %1").arg(round + 1);
        // Of every six resorts the fifth is a beach resort and the sixth a cruise line, so a size
        // with four resorts or fewer has theme parks only.
        resort.type = r % 6 == 4 ? ResortType::beachResort : r % 6 == 5 ? ResortType::cruiseLine
                                                                         : ResortType::themeParkResort;
        resort.titleSuffix = resort.type == ResortType::themeParkResort ? std::optional(QStringLiteral("Resort"))
                                                                        : std::nullopt;
        resort.icon = resort.type == ResortType::cruiseLine ? QStringLiteral("Icon/CruiseLine")
                                                            : QStringLiteral("Icon/Park");
        // Relies on at least 12 colours in allCases(), as the index is not wrapped by the list's
        // own size.
        resort.backgroundColor = Theme::ItemColor::allCases()[size_t(r % 12)];
        resort.latitude = 28.0 + double(r) * 0.5;
        resort.longitude = -81.0 - double(r) * 0.5;
        resorts.append(resort);
        data.resorts.append({resort.id, RecordDocuments::writeResortDocument(resort)});
    }

    QList<Location> locations;
    for (qsizetype l = 0; l < locationCount; ++l) {
        // Five locations in a row belong to one resort, and l % 5 settles the type: two parks, a
        // district, two hotels. So l = 7 is the district of resort 1, "Sunridge Marketplace".
        const Resort &resort = resorts.at(l / 5);
        Location location = Location::makeNew({resort}, resort.opening + (l % 5) * 3);
        location.id = QStringLiteral("location-%1").arg(l + 1, 4, 10, QLatin1Char('0'));
        switch (l % 5) {
        case 0:
        case 1:
            location.type = LocationType::park;
            location.title = text(pick(kParkNames, l));
            location.icon = QStringLiteral("Icon/Park");
            break;
        case 2:
            location.type = LocationType::district;
            location.title = resort.title + u' ' + text(pick(kDistrictNames, l / 5));
            location.icon = QStringLiteral("Icon/Shopping");
            break;
        default:
            location.type = LocationType::hotel;
            location.title = text(pick(kHotelNames, l));
            location.icon = QStringLiteral("Icon/Pool");
            break;
        }
        // Every third location gets a colour from the list; the others keep what makeNew() gave
        // them.
        if (l % 3 == 0)
            location.backgroundColor = Theme::ItemColor::allCases()[size_t((l / 3) % 12)];
        // Dereferenced without a test because the loop above sets both coordinates for every
        // resort.
        location.latitude = *resort.latitude + double(l % 5) * 0.01;
        location.longitude = *resort.longitude + double(l % 5) * 0.01;
        locations.append(location);
        data.locations.append({location.id, RecordDocuments::writeLocationDocument(location)});
    }

    // Areas go round the locations; within a location, every sixth area opens a group
    // that the next two join as areas and the third as a hidden area.
    QList<Area> areas;
    QList<qsizetype> areasSeen(locationCount, 0);
    QList<QString> currentGroup(locationCount);
    for (qsizetype a = 0; a < areaCount; ++a) {
        // With 15 locations, a = 17 falls to location 2 and is its second area, k = 1. Each
        // location has at least 6 areas and so goes through the whole switch below at least once.
        const qsizetype l = a % locationCount;
        const Location &location = locations.at(l);
        const qsizetype k = areasSeen[l]++;
        Area area = Area::makeNew({location.resort}, {location});
        area.id = QStringLiteral("area-%1").arg(a + 1, 5, 10, QLatin1Char('0'));
        area.title = text(pick(kAreaNames, k + l));
        area.icon = text(pick(kAreaIcons, a));
        area.order = k;
        area.backgroundColor = Theme::ItemColor::allCases()[size_t((k + l) % 12)];
        switch (k % 6) {
        case 0:
            area.type = AreaType::areaGroup;
            area.isAreaGroup = true;
            area.title = area.title + QStringLiteral(" District");
            // As k counts up from 0 in each location, the group is noted here before cases 1 to 3
            // read it. Areas with a remainder of 4 or 5 stay outside any group.
            currentGroup[l] = area.id;
            break;
        case 1:
        case 2:
            area.groupID = currentGroup[l];
            break;
        case 3:
            area.type = AreaType::hiddenArea;
            area.groupID = currentGroup[l];
            area.title = area.title + QStringLiteral(" Backstage");
            break;
        default:
            break;
        }
        area.latitude = location.latitude;
        area.longitude = location.longitude;
        areas.append(area);
        data.areas.append({area.id, RecordDocuments::writeAreaDocument(area)});
    }

    // Points of interest stand in plain areas; every tenth has a second place in
    // another area of the same location.
    QList<qsizetype> placeable;
    for (qsizetype a = 0; a < areas.size(); ++a) {
        // Leaves out the groups only; hidden areas stay in. The list holds indexes into the areas
        // and is never empty, since every location has areas that are not groups, so the
        // remainders taken below have a divisor.
        if (areas.at(a).type != AreaType::areaGroup)
            placeable.append(a);
    }
    for (qsizetype p = 0; p < poiCount; ++p) {
        // Steps of 7 spread neighbouring points over the areas. With 75 placeable areas, p = 11
        // gives 77 % 75 = 2, the third entry.
        const Area &area = areas.at(placeable.at((p * 7) % placeable.size()));
        POI poi = POI::placeholder(1955 + (p * 37) % 70);
        poi.id = QStringLiteral("poi-%1").arg(p + 1, 6, 10, QLatin1Char('0'));
        poi.category = pick(kCategoryMix, p);
        const QList<CategoryType> types = poi.category.allowedTypes();
        // A category without types leaves the type unset, which also avoids a remainder by zero.
        poi.type = types.isEmpty() ? std::nullopt : std::optional(types.at(p % types.size()));
        // The first match wins: 221 is a multiple of both 17 and 13 and becomes retired.
        poi.status = p % 17 == 0 ? POIStatus::retired : p % 13 == 0 ? POIStatus::seasonal : POIStatus::available;
        poi.title = poiTitle(poi.category, p);
        poi.icon = poi.defaultIcon();
        poi.resort = area.resort;
        POILocation place;
        place.location = area.location;
        place.area = area;
        // Small offsets keep points of one location apart. As 100 and 97 share no factor, a pair
        // of offsets comes back only after 9700 points.
        place.latitude = area.latitude.value_or(0) + double(p % 100) * 0.0001;
        place.longitude = area.longitude.value_or(0) + double(p % 97) * 0.0001;
        poi.locations.append(place);
        if (p % 10 == 9) {
            // One round of locations further on in the list is usually the same location. With 75
            // placeable areas and 15 locations, p = 9 takes entries 63 and 3, both in location 3.
            // Where the list's length is not a multiple of the location count, wrapping round can
            // land in another location, and the test below then leaves out the second place.
            const Area &other = areas.at(placeable.at((p * 7 + locationCount) % placeable.size()));
            if (other.location == area.location) {
                POILocation second;
                second.location = other.location;
                second.area = other;
                poi.locations.append(second);
            }
        }
        data.pois.append({poi.id, RecordDocuments::writePOIDocument(poi)});
    }

    data.iconCategories = iconCategoryDocuments();
    return data;
}

SeedData demo()
{
    // Comes to 3 resorts, 15 locations and 90 areas.
    return generate(150);
}

// Broken JSON, a top level that is not an object or an unknown collection ends the reading at
// once. Faults in single documents are gathered instead, so that one run reports them together.
// After any fault nothing is returned, not even the good documents. Collections absent from the
// file stay empty. The error must point to a string, as it is written without a test.
std::optional<SeedData> fromJson(const QByteArray &json, QString *error)
{
    const auto document = PlainJsonReader(json).read(error);
    if (!document)
        return std::nullopt;
    if (!document->isMap()) {
        *error = QStringLiteral("the file must hold one object of collections");
        return std::nullopt;
    }
    SeedData data;
    QStringList problems;
    for (const auto &[collection, documents] : *document->toMap()) {
        QList<Document> *target = nullptr;
        if (collection == RecordDocuments::resortsCollection())
            target = &data.resorts;
        else if (collection == RecordDocuments::locationsCollection())
            target = &data.locations;
        else if (collection == RecordDocuments::areasCollection())
            target = &data.areas;
        else if (collection == RecordDocuments::poisCollection())
            target = &data.pois;
        else if (collection == RecordDocuments::iconCategoriesCollection())
            target = &data.iconCategories;
        if (!target || !documents.isMap()) {
            *error = QStringLiteral("\u201C%1\u201D is not a collection of documents").arg(collection);
            return std::nullopt;
        }
        for (const auto &[id, fields] : *documents.toMap()) {
            if (!fields.isMap()) {
                problems.append(QStringLiteral("the document \u201C%1/%2\u201D is not an object of fields")
                                    .arg(collection, id));
                continue;
            }
            // What ZEFA could not save or delete later is refused now.
            if (auto problem = DocumentLimits::check(collection, id, *fields.toMap())) {
                problems.append(*problem);
                continue;
            }
            target->append({id, *fields.toMap()});
        }
    }
    if (!problems.isEmpty()) {
        constexpr qsizetype kShown = 20;
        // Keeps the message readable: with 25 faults it lists 20 and adds "and 5 more", while its
        // first line counts all 25.
        QStringList shown = problems.mid(0, kShown);
        if (problems.size() > kShown)
            shown.append(QStringLiteral("and %1 more").arg(problems.size() - kShown));
        *error = QStringLiteral("%1 document(s) cannot be stored:\n  ").arg(problems.size())
            + shown.join(QStringLiteral("\n  "));
        return std::nullopt;
    }
    return data;
}

// Stops at the first error and returns it. Each collection has its own call, so those before the
// failing one have been written by then.
std::optional<DatabaseError> write(SqliteDatabase &database, const SeedData &data)
{
    for (const auto &[collection, documents] : data.collections()) {
        if (documents->isEmpty())
            continue;
        if (auto error = database.writeDocuments(collection, *documents))
            return error;
    }
    return std::nullopt;
}

} // namespace SeedGenerator

// The pointers lead into this object, so the result is valid only while the object lives; do not
// call this on a temporary. The order here is the order in which write() stores the collections.
QList<std::pair<QString, const QList<Document> *>> SeedData::collections() const
{
    return {
        {RecordDocuments::resortsCollection(), &resorts},
        {RecordDocuments::locationsCollection(), &locations},
        {RecordDocuments::areasCollection(), &areas},
        {RecordDocuments::poisCollection(), &pois},
        {RecordDocuments::iconCategoriesCollection(), &iconCategories},
    };
}
