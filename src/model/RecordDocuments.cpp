/*
 * Translates between stored documents, which are maps of loosely typed fields, and the typed
 * records of the model. Reading does not fail: a missing or mistyped field takes a default, and a
 * reference that the lookup cannot resolve becomes a placeholder or is set aside. Since records
 * hold their parents, resorts are read first, then locations, areas and points of interest, each
 * with a lookup over what is already loaded. Writing turns the parents back into ids. The
 * reference functions list the ids a document names, and the rebind functions renew only the
 * parents of a record read earlier.
 */
#include "model/RecordDocuments.h"

#include "model/ImageAsset.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace RecordDocuments {

namespace {

// Field names shared by several collections.
const QString kTitle = QStringLiteral("title");
// These spellings are the stored format: after a change to one, existing documents read as if that
// field were missing.
const QString kTitlePrefix = QStringLiteral("titlePrefix");
const QString kTitleSuffix = QStringLiteral("titleSuffix");
const QString kIcon = QStringLiteral("icon");
const QString kBackgroundColor = QStringLiteral("backgroundColor");
// Resorts, locations and areas each read this key with their own enum; a point of interest uses
// "categoryType" instead.
const QString kType = QStringLiteral("type");
const QString kOpening = QStringLiteral("opening");
const QString kOrder = QStringLiteral("order");
const QString kResort = QStringLiteral("resort");
const QString kLocation = QStringLiteral("location");
const QString kArea = QStringLiteral("area");
const QString kLatitude = QStringLiteral("latitude");
const QString kLongitude = QStringLiteral("longitude");
const QString kGroupID = QStringLiteral("groupID");
const QString kIsAreaGroup = QStringLiteral("isAreaGroup");
const QString kCategory = QStringLiteral("category");
const QString kCategoryType = QStringLiteral("categoryType");
const QString kStatus = QStringLiteral("status");
const QString kLocations = QStringLiteral("locations");
const QString kIcons = QStringLiteral("icons");
const QString kUsage = QStringLiteral("usage");
const QString kRestricted = QStringLiteral("restricted");

// Null means either a missing key or a value that is not a string; callers treat both alike. The
// pointer is borrowed, so callers copy the text they keep.
const QString *stringField(const DocumentFields &fields, const QString &key)
{
    const DocumentValue *value = fields.find(key);
    return value ? value->toString() : nullptr;
}

// An empty stored string is a value and does not bring in the fallback: a title of "" stays "",
// while a missing one becomes, for example, "Untitled Area".
QString readString(const DocumentFields &fields, const QString &key, const QString &fallback)
{
    const QString *text = stringField(fields, key);
    return text ? *text : fallback;
}

// A non-empty string; the empty string and anything else read as absent.
std::optional<QString> readOptionalText(const DocumentFields &fields, const QString &key)
{
    const QString *text = stringField(fields, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return *text;
}

// Text that names no colour gives nullopt rather than a default, which lets Location::color() go
// on to the resort's colour.
std::optional<Theme::ItemColor> readColor(const DocumentFields &fields)
{
    const QString *text = stringField(fields, kBackgroundColor);
    return text ? Theme::ItemColor::fromString(*text) : std::nullopt;
}

// A missing field, a non-string and an unknown text all give nullopt. The caller picks the default
// with value_or(), and a later save then stores that default.
template <typename E>
std::optional<E> readEnum(const DocumentFields &fields, const QString &key)
{
    const QString *text = stringField(fields, key);
    return text ? E::fromString(*text) : std::nullopt;
}

// The integer value of any stored number (cut toward zero, saturating); 0 otherwise.
qint64 readInteger(const DocumentFields &fields, const QString &key)
{
    const DocumentValue *value = fields.find(key);
    return value ? value->integerValue().value_or(0) : 0;
}

// Anything but a stored true reads as false.
bool readBool(const DocumentFields &fields, const QString &key)
{
    const DocumentValue *value = fields.find(key);
    return value ? value->toBool().value_or(false) : false;
}

// A stored number as a double. 0.0 is the stored form of an absent coordinate;
// NaN and infinities are no coordinate either.
std::optional<double> readCoordinate(const DocumentFields &fields, const QString &key)
{
    const DocumentValue *value = fields.find(key);
    return coordinateFromNumber(value ? value->toNumber() : std::nullopt);
}

// A reference that names no loaded record becomes a placeholder keeping the
// referenced id, so that saving the referring record stores the same reference
// again; a missing or non-string field has nothing to keep and gets a fresh one.
SharedValue<Resort> resolveResort(const DocumentFields &fields, const RecordLookup &lookup)
{
    const QString *id = stringField(fields, kResort);
    if (!id)
        return Resort::placeholder();
    // Copies the lookup's shared value, so the records of one resort hold the same one instead of
    // a separate resort each.
    if (const SharedValue<Resort> *resort = lookup.findResort(*id))
        return *resort;
    return Resort::placeholder(*id);
}

// Works as resolveResort() does. A placeholder made from an id also derives its resort's id from
// it, so two areas that name the same unknown location get equal placeholders.
SharedValue<Location> resolveLocation(const DocumentFields &fields, const RecordLookup &lookup)
{
    const QString *id = stringField(fields, kLocation);
    if (!id)
        return Location::placeholder();
    if (const SharedValue<Location> *location = lookup.findLocation(*id))
        return *location;
    return Location::placeholder(*id);
}

DocumentValue coordinate(const std::optional<double> &value)
{
    return value.value_or(0.0);
}

// The fields every titled record starts with: title, prefix, suffix and icon,
// then for resorts, locations and areas the colour; and the two coordinates
// that close resorts, locations, areas and places.

template <typename Record>
void readHead(const DocumentFields &fields, Record &record, const QString &untitled, const QString &defaultIcon)
{
    record.title = readString(fields, kTitle, untitled);
    record.titlePrefix = readOptionalText(fields, kTitlePrefix);
    record.titleSuffix = readOptionalText(fields, kTitleSuffix);
    record.icon = readString(fields, kIcon, defaultIcon);
}

// For records with a backgroundColor member. A point of interest has none and calls readHead()
// directly.
template <typename Record>
void readColoredHead(const DocumentFields &fields, Record &record, const QString &untitled)
{
    readHead(fields, record, untitled, RecordDefaults::parkIcon());
    record.backgroundColor = readColor(fields);
}

template <typename Record>
void readCoordinates(const DocumentFields &fields, Record &record)
{
    // Each coordinate is judged by itself: a stored pair of 51.5 and 0.0 gives a latitude and no
    // longitude, and writing gives 51.5 and 0.0 again.
    record.latitude = readCoordinate(fields, kLatitude);
    record.longitude = readCoordinate(fields, kLongitude);
}

// Absent or empty prefix and suffix are written as the empty string.
template <typename Record>
DocumentFields writeHead(const Record &record)
{
    // All four keys are written whatever the record holds, so a saved document has them even if
    // the one read did not.
    return {
        {kTitle, record.title},
        {kTitlePrefix, record.titlePrefix.value_or(QString())},
        {kTitleSuffix, record.titleSuffix.value_or(QString())},
        {kIcon, record.icon},
    };
}

// An absent colour is written as the empty string.
template <typename Record>
DocumentFields writeColoredHead(const Record &record)
{
    DocumentFields fields = writeHead(record);
    fields.insert(kBackgroundColor, record.backgroundColor ? record.backgroundColor->stringValue() : QString());
    return fields;
}

// An absent coordinate is written as 0.0.
template <typename Record>
void writeCoordinates(DocumentFields &fields, const Record &record)
{
    // Adds to the caller's map instead of making one, because the map of a place has coordinates
    // but no title or icon.
    fields.insert(kLatitude, coordinate(record.latitude));
    fields.insert(kLongitude, coordinate(record.longitude));
}

} // namespace

QStringList fieldNames()
{
    // Holds each key constant declared above; a new constant has to be added here too.
    return {kTitle,    kTitlePrefix, kTitleSuffix, kIcon,  kBackgroundColor, kType,   kOpening, kOrder,
            kResort,   kLocation,    kArea,        kLatitude, kLongitude,    kGroupID, kIsAreaGroup,
            kCategory, kCategoryType, kStatus,     kLocations, kIcons,       kUsage,  kRestricted};
}

QString resortsCollection()
{
    return QStringLiteral("resorts");
}

QString locationsCollection()
{
    return QStringLiteral("locations");
}

QString areasCollection()
{
    return QStringLiteral("areas");
}

QString poisCollection()
{
    return QStringLiteral("pois");
}

QString iconCategoriesCollection()
{
    return QStringLiteral("iconCategories");
}

// Resorts

Resort resortFromDocument(const Document &document)
{
    // No lookup is needed, as a resort refers to no other record. That is why resorts can be read
    // before everything else.
    const DocumentFields &fields = document.fields;
    Resort resort;
    resort.id = document.id;
    resort.revision = {document.revision};
    readColoredHead(fields, resort, QStringLiteral("Untitled Resort"));
    resort.type = readEnum<ResortType>(fields, kType).value_or(ResortType::themeParkResort);
    resort.opening = readInteger(fields, kOpening);
    readCoordinates(fields, resort);
    return resort;
}

DocumentFields writeResortDocument(const Resort &resort)
{
    // The id and the revision are left out of the fields here and in the other writers: reading
    // takes both from the document itself.
    DocumentFields fields = writeColoredHead(resort);
    fields.insert(kType, resort.type.stringValue());
    fields.insert(kOpening, resort.opening);
    writeCoordinates(fields, resort);
    return fields;
}

// Locations

Location locationFromDocument(const Document &document, const RecordLookup &lookup)
{
    const DocumentFields &fields = document.fields;
    Location location;
    location.id = document.id;
    location.revision = {document.revision};
    readColoredHead(fields, location, QStringLiteral("Untitled Location"));
    location.type = readEnum<LocationType>(fields, kType).value_or(LocationType::park);
    location.opening = readInteger(fields, kOpening);
    // The resort is set even when nothing resolves, since resolveResort() then gives a
    // placeholder. Location::color() relies on this and follows the resort without a check.
    location.resort = resolveResort(fields, lookup);
    readCoordinates(fields, location);
    return location;
}

DocumentFields writeLocationDocument(const Location &location)
{
    DocumentFields fields = writeColoredHead(location);
    fields.insert(kType, location.type.stringValue());
    fields.insert(kOpening, location.opening);
    // Only the parent's id is stored, so changes to the held resort are not saved by writing the
    // location.
    fields.insert(kResort, location.resort->id);
    writeCoordinates(fields, location);
    return fields;
}

// Areas

Area areaFromDocument(const Document &document, const RecordLookup &lookup)
{
    const DocumentFields &fields = document.fields;
    Area area;
    area.id = document.id;
    area.revision = {document.revision};
    readColoredHead(fields, area, QStringLiteral("Untitled Area"));
    area.order = readInteger(fields, kOrder);
    // Resort and location are resolved independently, so an area's resort can differ from the
    // resort of its location.
    area.resort = resolveResort(fields, lookup);
    area.location = resolveLocation(fields, lookup);
    area.groupID = readString(fields, kGroupID, Area::noAreaGroupAssigned());
    // Has to be read before the type, which depends on it. The reverse does not hold: with the
    // flag false, "type" can still name a group and the flag stays false.
    area.isAreaGroup = readBool(fields, kIsAreaGroup);
    // A stored group flag makes the record a group, whatever "type" holds.
    area.type = area.isAreaGroup ? AreaType(AreaType::areaGroup)
                                 : readEnum<AreaType>(fields, kType).value_or(AreaType::area);
    readCoordinates(fields, area);
    return area;
}

DocumentFields writeAreaDocument(const Area &area)
{
    DocumentFields fields = writeColoredHead(area);
    fields.insert(kOrder, area.order);
    fields.insert(kResort, area.resort->id);
    fields.insert(kLocation, area.location->id);
    fields.insert(kGroupID, area.groupID);
    // Flag and type are written as they stand. Because a true flag wins on reading, turning a
    // group into a plain area means clearing the flag as well as changing the type.
    fields.insert(kIsAreaGroup, area.isAreaGroup);
    fields.insert(kType, area.type.stringValue());
    writeCoordinates(fields, area);
    return fields;
}

// Points of interest

void poiLocationFromMap(const DocumentValue &element, const RecordLookup &lookup, POILocationSet &places,
                        QList<DocumentValue> &unresolved)
{
    // Each step gives null once an earlier one has failed, so the single test below covers an
    // element that is no map, an id that is missing or no string, and a record that is not loaded.
    const DocumentFields *map = element.toMap();
    const QString *locationID = map ? stringField(*map, kLocation) : nullptr;
    const QString *areaID = map ? stringField(*map, kArea) : nullptr;
    const SharedValue<Location> *location = locationID ? lookup.findLocation(*locationID) : nullptr;
    const SharedValue<Area> *area = areaID && location ? lookup.findArea(*areaID) : nullptr;
    if (!location || !area) {
        // The element is kept whole even if its location was found and only the area is unknown.
        unresolved.append(element);
        return;
    }
    // Built in place and moved in: every copy of a shared parent counts on one
    // counter that the reading threads all share.
    POILocation place;
    place.location = *location;
    place.area = *area;
    // The map cannot be null here, since the location was found through it.
    readCoordinates(*map, place);
    // The place has a fresh random id, and equality includes the id. Two identical stored maps
    // therefore become two places, and neither is refused as a duplicate.
    places.append(std::move(place));
}

namespace {

// What a point of interest takes from other records: its resort and its places.
void resolvePOIReferences(const DocumentFields &fields, const RecordLookup &lookup, POI &poi)
{
    poi.resort = resolveResort(fields, lookup);
    // rebindPOI() passes a record that already has places; without clearing, the old ones would
    // stay beside those read now.
    poi.locations.clear();
    poi.unresolvedLocations.clear();
    const DocumentValue *places = fields.find(kLocations);
    if (const DocumentValue::Array *array = places ? places->toArray() : nullptr) {
        // An upper bound, as some elements may go to the unresolved list.
        poi.locations.reserve(array->size());
        for (const DocumentValue &element : *array)
            poiLocationFromMap(element, lookup, poi.locations, poi.unresolvedLocations);
    }
}

} // namespace

std::optional<double> coordinateFromNumber(std::optional<double> number)
{
    // The test for a value comes first because the others dereference it. Negative zero equals 0.0
    // and so counts as absent too, while 51.5 passes unchanged.
    if (!number || *number == 0.0 || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

POI poiFromDocument(const Document &document, const RecordLookup &lookup)
{
    const DocumentFields &fields = document.fields;
    POI poi;
    poi.id = document.id;
    poi.revision = {document.revision};
    // The default icon follows the category and type, so those come first.
    poi.category = readEnum<Category>(fields, kCategory).value_or(Category::attraction);
    // The type is set even when the field is missing, whether or not the category allows
    // gentleRide. If it does not, defaultIcon() uses the category's icon.
    poi.type = readEnum<CategoryType>(fields, kCategoryType).value_or(CategoryType::gentleRide);
    readHead(fields, poi, QStringLiteral("Untitled Point of Interest"), poi.defaultIcon());
    poi.status = readEnum<POIStatus>(fields, kStatus).value_or(POIStatus::available);
    poi.opening = readInteger(fields, kOpening);
    // Shared with rebindPOI(), so a first reading and a later change of parents resolve references
    // by the same rules.
    resolvePOIReferences(fields, lookup, poi);
    return poi;
}

DocumentFields writePOIDocument(const POI &poi)
{
    DocumentValue::Array places;
    // Both lists keep their own order but not the order between them: stored places A, X, B, of
    // which X does not resolve, are written as A, B, X.
    places.reserve(poi.locations.size() + poi.unresolvedLocations.size());
    for (const POILocation &place : poi.locations) {
        DocumentFields map{{kLocation, place.location->id}, {kArea, place.area->id}};
        writeCoordinates(map, place);
        places.append(std::move(map));
    }
    // Entries that did not resolve when read go back after the shown places.
    places.append(poi.unresolvedLocations);

    DocumentFields fields = writeHead(poi);
    fields.insert(kCategory, poi.category.stringValue());
    // An unset type is stored as gentleRide and therefore comes back set at the next reading.
    fields.insert(kCategoryType, poi.type.value_or(CategoryType::gentleRide).stringValue());
    fields.insert(kStatus, poi.status.stringValue());
    fields.insert(kOpening, poi.opening);
    fields.insert(kResort, poi.resort->id);
    fields.insert(kLocations, std::move(places));
    return fields;
}

// References

namespace {

// Takes the id as stored, without asking whether such a record is loaded. Repeats are kept: three
// places in one area list that area three times.
void addReference(QStringList &ids, const DocumentFields &fields, const QString &key)
{
    if (const QString *id = stringField(fields, key))
        ids.append(*id);
}

} // namespace

References locationReferences(const Document &document)
{
    // The keys listed here must stay the same as those locationFromDocument() resolves; likewise
    // for the two functions below and their readers.
    References references;
    addReference(references.resorts, document.fields, kResort);
    return references;
}

References areaReferences(const Document &document)
{
    // Only direct references count; the resort of the named location is not followed.
    References references;
    addReference(references.resorts, document.fields, kResort);
    addReference(references.locations, document.fields, kLocation);
    return references;
}

References poiReferences(const Document &document)
{
    References references;
    addReference(references.resorts, document.fields, kResort);
    const DocumentValue *places = document.fields.find(kLocations);
    if (const DocumentValue::Array *array = places ? places->toArray() : nullptr) {
        for (const DocumentValue &element : *array) {
            // Location and area are listed separately. An element with only an area id gives no
            // place when read, yet its id is still reported.
            if (const DocumentFields *map = element.toMap()) {
                addReference(references.locations, *map, kLocation);
                addReference(references.areas, *map, kArea);
            }
        }
    }
    return references;
}

// Records read again against other parents

Location rebindLocation(Location previous, const Document &document, const RecordLookup &lookup)
{
    // The record comes in by value, so the caller's own stays as it was. Only the revision and the
    // resort are renewed: a title changed in the document would go unnoticed, so the other fields
    // must be the same as when the record was read.
    previous.revision = {document.revision};
    previous.resort = resolveResort(document.fields, lookup);
    return previous;
}

Area rebindArea(Area previous, const Document &document, const RecordLookup &lookup)
{
    previous.revision = {document.revision};
    previous.resort = resolveResort(document.fields, lookup);
    // This location brings its own resort along. After a change to a resort, the lookup must
    // therefore already hold the rebound location, which means rebinding locations before areas
    // and both before points of interest.
    previous.location = resolveLocation(document.fields, lookup);
    return previous;
}

POI rebindPOI(POI previous, const Document &document, const RecordLookup &lookup)
{
    previous.revision = {document.revision};
    // The places are built anew with new random ids, so a place id remembered from before no
    // longer matches. Entries that were unresolved become places if the lookup now knows their
    // records.
    resolvePOIReferences(document.fields, lookup, previous);
    return previous;
}

// Icon categories

IconCategory iconCategoryFromDocument(const Document &document)
{
    const DocumentFields &fields = document.fields;
    IconCategory category;
    category.id = document.id;
    category.revision = {document.revision};
    category.title = readString(fields, kTitle, QStringLiteral("Untitled Icon Category"));
    category.order = readInteger(fields, kOrder);
    category.icon = readString(fields, kIcon, IconCategory::defaultIcon());

    // A non-string element is kept aside on its own (and written back); the rest of
    // the set stays, so that the next save does not erase the category's icons. Canonically
    // equivalent names are one name: a catalog name is kept in the catalog's
    // spelling, any other in the spelling met first.
    const DocumentValue *icons = fields.find(kIcons);
    if (const DocumentValue::Array *array = icons ? icons->toArray() : nullptr) {
        QSet<QString> seen;
        for (const DocumentValue &element : *array) {
            const QString *name = element.toString();
            if (!name) {
                category.otherIcons.append(element);
                continue;
            }
            const QString composed = ImageAsset::composedName(*name);
            if (seen.contains(composed))
                continue;
            seen.insert(composed);
            // A name outside the catalog is kept as it is spelled, which may not be its composed
            // form. For that reason duplicates are looked for in `seen` and not in the icons
            // themselves.
            category.icons.insert(ImageAsset::catalogName(*name).value_or(*name));
        }
    }
    const DocumentValue *usage = fields.find(kUsage);
    if (const DocumentValue::Array *array = usage ? usage->toArray() : nullptr) {
        for (const DocumentValue &element : *array) {
            const QString *text = element.toString();
            // Text that names no known usage is passed over and not kept aside, unlike the icon
            // elements above.
            if (const auto value = text ? IconCategoryUsage::fromString(*text) : std::nullopt)
                category.usage.insert(*value);
        }
    }
    category.restricted = readBool(fields, kRestricted);
    return category;
}

DocumentFields writeIconCategoryDocument(const IconCategory &iconCategory)
{
    // Sets have no order; the arrays are written sorted so that an unchanged
    // category is written the same way every time.
    QStringList names(iconCategory.icons.cbegin(), iconCategory.icons.cend());
    // QString compares by code units and not by locale, so the order is the same under each
    // language setting.
    std::sort(names.begin(), names.end());
    DocumentValue::Array icons;
    icons.reserve(names.size());
    for (const QString &name : std::as_const(names))
        icons.append(name);
    // Elements that are not strings have no name to sort by and follow in the order they were
    // read.
    icons.append(iconCategory.otherIcons);

    DocumentValue::Array usage;
    // Going through the cases in their fixed order gives a stable array without sorting.
    for (IconCategoryUsage value : IconCategoryUsage::allCases()) {
        if (iconCategory.usage.contains(value))
            usage.append(value.stringValue());
    }

    return {
        {kTitle, iconCategory.title},
        {kOrder, iconCategory.order},
        {kIcon, iconCategory.icon},
        {kIcons, std::move(icons)},
        {kUsage, std::move(usage)},
        {kRestricted, iconCategory.restricted},
    };
}

} // namespace RecordDocuments
