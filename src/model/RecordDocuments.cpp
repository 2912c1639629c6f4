#include "model/RecordDocuments.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace RecordDocuments {

namespace {

// Field names shared by several collections.
const QString kTitle = QStringLiteral("title");
const QString kTitlePrefix = QStringLiteral("titlePrefix");
const QString kTitleSuffix = QStringLiteral("titleSuffix");
const QString kIcon = QStringLiteral("icon");
const QString kBackgroundColor = QStringLiteral("backgroundColor");
const QString kType = QStringLiteral("type");
const QString kOpening = QStringLiteral("opening");
const QString kOrder = QStringLiteral("order");
const QString kResort = QStringLiteral("resort");
const QString kLocation = QStringLiteral("location");
const QString kArea = QStringLiteral("area");
const QString kLatitude = QStringLiteral("latitude");
const QString kLongitude = QStringLiteral("longitude");

const QString *stringField(const DocumentFields &fields, const QString &key)
{
    const DocumentValue *value = fields.find(key);
    return value ? value->toString() : nullptr;
}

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

std::optional<Theme::ItemColor> readColor(const DocumentFields &fields)
{
    const QString *text = stringField(fields, kBackgroundColor);
    return text ? Theme::ItemColor::fromString(*text) : std::nullopt;
}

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
    const std::optional<double> number = value ? value->toNumber() : std::nullopt;
    if (!number || *number == 0.0 || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

Resort resolveResort(const DocumentFields &fields, const RecordLookup &lookup)
{
    const QString *id = stringField(fields, kResort);
    if (!id)
        return Resort::placeholder();
    if (const Resort *resort = lookup.findResort(*id))
        return *resort;
    return Resort::placeholder(*id);
}

Location resolveLocation(const DocumentFields &fields, const RecordLookup &lookup)
{
    const QString *id = stringField(fields, kLocation);
    if (!id)
        return Location::placeholder();
    if (const Location *location = lookup.findLocation(*id))
        return *location;
    return Location::placeholder(*id);
}

DocumentValue optionalText(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

DocumentValue colorValue(const std::optional<Theme::ItemColor> &color)
{
    return color ? color->stringValue() : QString();
}

DocumentValue coordinate(const std::optional<double> &value)
{
    return value.value_or(0.0);
}

} // namespace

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
    const DocumentFields &fields = document.fields;
    Resort resort;
    resort.id = document.id;
    resort.title = readString(fields, kTitle, QStringLiteral("Untitled Resort"));
    resort.titlePrefix = readOptionalText(fields, kTitlePrefix);
    resort.titleSuffix = readOptionalText(fields, kTitleSuffix);
    resort.icon = readString(fields, kIcon, RecordDefaults::parkIcon());
    resort.backgroundColor = readColor(fields);
    resort.type = readEnum<ResortType>(fields, kType).value_or(ResortType::themeParkResort);
    resort.opening = readInteger(fields, kOpening);
    resort.latitude = readCoordinate(fields, kLatitude);
    resort.longitude = readCoordinate(fields, kLongitude);
    return resort;
}

DocumentFields writeResortDocument(const Resort &resort)
{
    return {
        {kTitle, resort.title},
        {kTitlePrefix, optionalText(resort.titlePrefix)},
        {kTitleSuffix, optionalText(resort.titleSuffix)},
        {kIcon, resort.icon},
        {kBackgroundColor, colorValue(resort.backgroundColor)},
        {kType, resort.type.stringValue()},
        {kOpening, resort.opening},
        {kLatitude, coordinate(resort.latitude)},
        {kLongitude, coordinate(resort.longitude)},
    };
}

// Locations

Location locationFromDocument(const Document &document, const RecordLookup &lookup)
{
    const DocumentFields &fields = document.fields;
    Location location;
    location.id = document.id;
    location.title = readString(fields, kTitle, QStringLiteral("Untitled Location"));
    location.titlePrefix = readOptionalText(fields, kTitlePrefix);
    location.titleSuffix = readOptionalText(fields, kTitleSuffix);
    location.icon = readString(fields, kIcon, RecordDefaults::parkIcon());
    location.backgroundColor = readColor(fields);
    location.type = readEnum<LocationType>(fields, kType).value_or(LocationType::park);
    location.opening = readInteger(fields, kOpening);
    location.resort = resolveResort(fields, lookup);
    location.latitude = readCoordinate(fields, kLatitude);
    location.longitude = readCoordinate(fields, kLongitude);
    return location;
}

DocumentFields writeLocationDocument(const Location &location)
{
    return {
        {kTitle, location.title},
        {kTitlePrefix, optionalText(location.titlePrefix)},
        {kTitleSuffix, optionalText(location.titleSuffix)},
        {kIcon, location.icon},
        {kBackgroundColor, colorValue(location.backgroundColor)},
        {kType, location.type.stringValue()},
        {kOpening, location.opening},
        {kResort, location.resort.id},
        {kLatitude, coordinate(location.latitude)},
        {kLongitude, coordinate(location.longitude)},
    };
}

// Areas

Area areaFromDocument(const Document &document, const RecordLookup &lookup)
{
    const DocumentFields &fields = document.fields;
    Area area;
    area.id = document.id;
    area.title = readString(fields, kTitle, QStringLiteral("Untitled Area"));
    area.titlePrefix = readOptionalText(fields, kTitlePrefix);
    area.titleSuffix = readOptionalText(fields, kTitleSuffix);
    area.icon = readString(fields, kIcon, RecordDefaults::parkIcon());
    area.backgroundColor = readColor(fields);
    area.order = readInteger(fields, kOrder);
    area.resort = resolveResort(fields, lookup);
    area.location = resolveLocation(fields, lookup);
    area.groupID = readString(fields, QStringLiteral("groupID"), Area::noAreaGroupAssigned());
    area.isAreaGroup = readBool(fields, QStringLiteral("isAreaGroup"));
    // A stored group flag makes the record a group, whatever "type" holds.
    area.type = area.isAreaGroup ? AreaType(AreaType::areaGroup)
                                 : readEnum<AreaType>(fields, kType).value_or(AreaType::area);
    area.latitude = readCoordinate(fields, kLatitude);
    area.longitude = readCoordinate(fields, kLongitude);
    return area;
}

DocumentFields writeAreaDocument(const Area &area)
{
    return {
        {kTitle, area.title},
        {kTitlePrefix, optionalText(area.titlePrefix)},
        {kTitleSuffix, optionalText(area.titleSuffix)},
        {kIcon, area.icon},
        {kBackgroundColor, colorValue(area.backgroundColor)},
        {kOrder, area.order},
        {kResort, area.resort.id},
        {kLocation, area.location.id},
        {QStringLiteral("groupID"), area.groupID},
        {QStringLiteral("isAreaGroup"), area.isAreaGroup},
        {kType, area.type.stringValue()},
        {kLatitude, coordinate(area.latitude)},
        {kLongitude, coordinate(area.longitude)},
    };
}

// Points of interest

void poiLocationFromMap(const DocumentValue &element, const RecordLookup &lookup, POILocationSet &places,
                        QList<DocumentValue> &unresolved)
{
    const DocumentFields *map = element.toMap();
    const QString *locationID = map ? stringField(*map, kLocation) : nullptr;
    const QString *areaID = map ? stringField(*map, kArea) : nullptr;
    const Location *location = locationID ? lookup.findLocation(*locationID) : nullptr;
    const Area *area = areaID && location ? lookup.findArea(*areaID) : nullptr;
    if (!location || !area) {
        unresolved.append(element);
        return;
    }
    POILocation place;
    place.location = *location;
    place.area = *area;
    place.latitude = readCoordinate(*map, kLatitude);
    place.longitude = readCoordinate(*map, kLongitude);
    places.append(place);
}

POI poiFromDocument(const Document &document, const RecordLookup &lookup)
{
    const DocumentFields &fields = document.fields;
    POI poi;
    poi.id = document.id;
    poi.title = readString(fields, kTitle, QStringLiteral("Untitled Point of Interest"));
    poi.titlePrefix = readOptionalText(fields, kTitlePrefix);
    poi.titleSuffix = readOptionalText(fields, kTitleSuffix);
    poi.category = readEnum<Category>(fields, QStringLiteral("category")).value_or(Category::attraction);
    poi.type = readEnum<CategoryType>(fields, QStringLiteral("categoryType")).value_or(CategoryType::gentleRide);
    poi.icon = readString(fields, kIcon, poi.defaultIcon());
    poi.status = readEnum<POIStatus>(fields, QStringLiteral("status")).value_or(POIStatus::available);
    poi.opening = readInteger(fields, kOpening);
    poi.resort = resolveResort(fields, lookup);
    const DocumentValue *places = fields.find(QStringLiteral("locations"));
    if (const DocumentValue::Array *array = places ? places->toArray() : nullptr) {
        for (const DocumentValue &element : *array)
            poiLocationFromMap(element, lookup, poi.locations, poi.unresolvedLocations);
    }
    return poi;
}

DocumentFields writePOIDocument(const POI &poi)
{
    DocumentValue::Array places;
    places.reserve(poi.locations.size() + poi.unresolvedLocations.size());
    for (const POILocation &place : poi.locations) {
        places.append(DocumentFields{
            {kLocation, place.location.id},
            {kArea, place.area.id},
            {kLatitude, coordinate(place.latitude)},
            {kLongitude, coordinate(place.longitude)},
        });
    }
    places.append(poi.unresolvedLocations);

    const CategoryType type = poi.type.value_or(CategoryType::gentleRide);
    return {
        {kTitle, poi.title},
        {kTitlePrefix, optionalText(poi.titlePrefix)},
        {kTitleSuffix, optionalText(poi.titleSuffix)},
        {kIcon, poi.icon},
        {QStringLiteral("category"), poi.category.stringValue()},
        {QStringLiteral("categoryType"), type.stringValue()},
        {QStringLiteral("status"), poi.status.stringValue()},
        {kOpening, poi.opening},
        {kResort, poi.resort.id},
        {QStringLiteral("locations"), std::move(places)},
    };
}

// Icon categories

IconCategory iconCategoryFromDocument(const Document &document)
{
    const DocumentFields &fields = document.fields;
    IconCategory category;
    category.id = document.id;
    category.title = readString(fields, kTitle, QStringLiteral("Untitled Icon Category"));
    category.order = readInteger(fields, kOrder);
    category.icon = readString(fields, kIcon, IconCategory::defaultIcon());

    // A non-string element is dropped on its own; the rest of the set stays, so
    // that the next save does not erase the category's icons.
    const DocumentValue *icons = fields.find(QStringLiteral("icons"));
    if (const DocumentValue::Array *array = icons ? icons->toArray() : nullptr) {
        for (const DocumentValue &element : *array) {
            if (const QString *name = element.toString())
                category.icons.insert(*name);
        }
    }
    const DocumentValue *usage = fields.find(QStringLiteral("usage"));
    if (const DocumentValue::Array *array = usage ? usage->toArray() : nullptr) {
        for (const DocumentValue &element : *array) {
            const QString *text = element.toString();
            if (const auto value = text ? IconCategoryUsage::fromString(*text) : std::nullopt)
                category.usage.insert(*value);
        }
    }
    category.restricted = readBool(fields, QStringLiteral("restricted"));
    return category;
}

DocumentFields writeIconCategoryDocument(const IconCategory &iconCategory)
{
    // Sets have no order; the arrays are written sorted so that an unchanged
    // category is written the same way every time.
    QStringList names(iconCategory.icons.cbegin(), iconCategory.icons.cend());
    std::sort(names.begin(), names.end());
    DocumentValue::Array icons;
    icons.reserve(names.size());
    for (const QString &name : std::as_const(names))
        icons.append(name);

    DocumentValue::Array usage;
    for (IconCategoryUsage value : IconCategoryUsage::allCases()) {
        if (iconCategory.usage.contains(value))
            usage.append(value.stringValue());
    }

    return {
        {kTitle, iconCategory.title},
        {kOrder, iconCategory.order},
        {kIcon, iconCategory.icon},
        {QStringLiteral("icons"), std::move(icons)},
        {QStringLiteral("usage"), std::move(usage)},
        {QStringLiteral("restricted"), iconCategory.restricted},
    };
}

} // namespace RecordDocuments
