/*
 * Builds a POI directly from the stored text of its document. poiFromStoredText() splits the text
 * into named fields, converts them, and resolves the resort, location and area identifiers through
 * the lookup. It is strict: a top-level field that is missing, repeated, unknown or unreadable, or
 * a single place that cannot be built, gives nullopt for the whole record and not a partial POI.
 */
#include "store/StoredPOI.h"

#include "platform/DocumentJson.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using DocumentJson::StoredType;
using DocumentJson::StoredValue;

// The enumerators index both kFieldNames and the array byName() fills, so the two lists must keep
// the same order: Icon is 3, and kFieldNames[3] is "icon".
enum Field { Title, TitlePrefix, TitleSuffix, Icon, CategoryField, TypeField, Status, Opening, ResortField, Places };
constexpr std::array<std::string_view, 10> kFieldNames = {"title",    "titlePrefix",  "titleSuffix", "icon",
                                                          "category", "categoryType", "status",      "opening",
                                                          "resort",   "locations"};

// Paired by position with kPlaceFieldNames in the same way.
enum PlaceField { PlaceLocation, PlaceArea, Latitude, Longitude };
constexpr std::array<std::string_view, 4> kPlaceFieldNames = {"location", "area", "latitude", "longitude"};

// The fields of a field map by name, each once; false for a field not named or named twice.
template<size_t Count>
bool byName(const DocumentJson::StoredFields &fields, const std::array<std::string_view, Count> &names,
            std::array<const StoredValue *, Count> &found)
{
    // A name that does not occur stays nullptr and is no failure here; the callers decide which
    // fields are required. The pointers lead into `fields`, which must therefore outlive `found`
    // and stay unmodified.
    found.fill(nullptr);
    for (const auto &[key, value] : fields) {
        const std::string_view name(key.data(), size_t(key.size()));
        const auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end() || found[size_t(at - names.begin())])
            return false;
        found[size_t(at - names.begin())] = &value;
    }
    return true;
}

// An absent value and one that is not a string both give nullopt, the same result as a text
// without a matching enumerator.
template<typename Enum>
std::optional<Enum> storedEnum(const StoredValue *value)
{
    const std::optional<QString> text = value ? DocumentJson::storedString(*value) : std::nullopt;
    return text ? Enum::fromString(*text) : std::nullopt;
}

// A coordinate as a place map stores it: absent, or a number.
bool storedCoordinate(const StoredValue *value, std::optional<double> &coordinate)
{
    std::optional<double> number;
    if (value && value->type == StoredType::Double) {
        number = DocumentJson::storedDouble(*value);
    } else if (value && value->type == StoredType::Integer) {
        if (const std::optional<qint64> integer = DocumentJson::storedInteger(*value))
            number = double(*integer);
    }
    // `number` is empty both for an absent field and for an unreadable one; only the second has a
    // `value`, and it rejects the place. A stored integer 7 arrives here as 7.0.
    if (value && !number)
        return false;
    coordinate = RecordDocuments::coordinateFromNumber(number);
    return true;
}

bool storedPlace(const StoredValue &element, const RecordLookup &lookup, POILocationSet &places)
{
    DocumentJson::StoredFields fields;
    std::array<const StoredValue *, kPlaceFieldNames.size()> found;
    // The order of these tests matters: `found` holds no usable pointers until byName() has filled
    // it. Latitude and longitude are not required, as storedCoordinate() accepts nullptr.
    if (element.type != StoredType::Map || !DocumentJson::storedFields(element.text, fields)
        || !byName(fields, kPlaceFieldNames, found) || !found[PlaceLocation] || !found[PlaceArea]) {
        return false;
    }
    const std::optional<QString> locationID = DocumentJson::storedString(*found[PlaceLocation]);
    const std::optional<QString> areaID = DocumentJson::storedString(*found[PlaceArea]);
    const SharedValue<Location> *location = locationID ? lookup.findLocation(*locationID) : nullptr;
    const SharedValue<Area> *area = areaID && location ? lookup.findArea(*areaID) : nullptr;
    if (!location || !area)
        return false; // kept as an unresolved entry, as read from its decoded fields
    POILocation place;
    place.location = *location;
    place.area = *area;
    if (!storedCoordinate(found[Latitude], place.latitude) || !storedCoordinate(found[Longitude], place.longitude))
        return false;
    // Appended only after both coordinates were read, so a rejected element adds nothing to
    // `places`.
    places.append(std::move(place));
    return true;
}

} // namespace

std::optional<POI> poiFromStoredText(const Document &document, QByteArrayView text, const RecordLookup &lookup)
{
    DocumentJson::StoredFields fields;
    std::array<const StoredValue *, kFieldNames.size()> found;
    // Every one of the ten fields must be present, which is why the entries of `found` are
    // dereferenced below without another check.
    if (!DocumentJson::storedFields(text, fields) || !byName(fields, kFieldNames, found)
        || std::find(found.begin(), found.end(), nullptr) != found.end()) {
        return std::nullopt;
    }
    POI poi;
    poi.id = document.id;
    poi.revision = {document.revision};
    const std::optional<Category> category = storedEnum<Category>(found[CategoryField]);
    const std::optional<CategoryType> type = storedEnum<CategoryType>(found[TypeField]);
    const std::optional<POIStatus> status = storedEnum<POIStatus>(found[Status]);
    // These four are not const so that their text can be moved into the record.
    std::optional<QString> title = DocumentJson::storedString(*found[Title]);
    std::optional<QString> prefix = DocumentJson::storedString(*found[TitlePrefix]);
    std::optional<QString> suffix = DocumentJson::storedString(*found[TitleSuffix]);
    std::optional<QString> icon = DocumentJson::storedString(*found[Icon]);
    const std::optional<qint64> opening = DocumentJson::storedInteger(*found[Opening]);
    const std::optional<QString> resortID = DocumentJson::storedString(*found[ResortField]);
    const SharedValue<Resort> *resort = resortID ? lookup.findResort(*resortID) : nullptr;
    // Tested together before any of the values is dereferenced or moved from.
    if (!category || !type || !status || !title || !prefix || !suffix || !icon || !opening || !resort)
        return std::nullopt;
    poi.title = std::move(*title);
    // An empty prefix or suffix is not assigned, so the member keeps the value a new POI has.
    if (!prefix->isEmpty())
        poi.titlePrefix = std::move(*prefix);
    if (!suffix->isEmpty())
        poi.titleSuffix = std::move(*suffix);
    poi.icon = std::move(*icon);
    poi.category = *category;
    poi.type = *type;
    poi.status = *status;
    poi.opening = *opening;
    poi.resort = *resort;

    DocumentJson::StoredElements places;
    if (!DocumentJson::storedElements(*found[Places], places))
        return std::nullopt;
    poi.locations.reserve(places.size());
    for (const StoredValue &place : places) {
        // One unusable place discards the POI, so a place is not silently lost from it; an empty
        // list is accepted.
        if (!storedPlace(place, lookup, poi.locations))
            return std::nullopt;
    }
    return poi;
}
