// Feeds random documents to every record reader and checks what the document
// format promises: readers never fail, their records keep the model's
// invariants, and a written record reads back to the same written form.
//
// The input bytes are decoded into field maps of any shape: every stored value
// kind, nested arrays and maps, and keys and strings drawn mostly from the
// names and values the readers look for.

#include "FuzzSupport.h"

#include "model/RecordDocuments.h"
#include "model/RecordIndex.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using FuzzSupport::same;

const QStringList &words()
{
    static const QStringList list{
        // field names
        "title", "titlePrefix", "titleSuffix", "icon", "backgroundColor", "type", "opening", "latitude", "longitude",
        "resort", "location", "area", "order", "groupID", "isAreaGroup", "category", "categoryType", "status",
        "locations", "icons", "usage", "restricted", "id",
        // identifiers of the fixture and reserved ones
        "R1", "R2", "L1", "L2", "A1", "G1", "NoAreaGroupAssigned", "Unknown Resort", "",
        // enum values, in and out of case
        "themeParkResort", "cruiseLine", "Park", "Hotel", "hotel", "area", "areaGroup", "hiddenArea", "dining",
        "Dining", "entertainment", "parade", "show", "gentleRide", "bar", "retired", "pois", "userInterface",
        "Resorts", "teal", "Teal", "brown", "Icon/Park", "Icon/Star"};
    return list;
}

class Input
{
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }

    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }

    template <typename T>
    T raw()
    {
        T value{};
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char &b : bytes)
            b = byte();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    QString string()
    {
        const uint8_t choice = byte();
        if (choice < 192)
            return words().at(choice % words().size());
        QString text;
        const int length = byte() % 12;
        for (int i = 0; i < length; ++i)
            text.append(QChar(raw<char16_t>())); // any UTF-16 unit, lone surrogates included
        return text;
    }

    double number()
    {
        switch (byte() % 8) {
        case 0: return 0.0;
        case 1: return -0.0;
        case 2: return std::nan("");
        case 3: return HUGE_VAL;
        case 4: return -HUGE_VAL;
        case 5: return 9223372036854775808.0;
        case 6: return double(int8_t(byte())) / 4.0;
        default: return raw<double>();
        }
    }

    DocumentValue value(int depth)
    {
        switch (byte() % 12) {
        case 0: return DocumentValue();
        case 1: return DocumentValue(bool(byte() & 1));
        case 2: return DocumentValue(qint64(int8_t(byte())) * 1000 + 1955);
        case 3: return DocumentValue(raw<qint64>());
        case 4: return DocumentValue(number());
        case 5: return DocumentValue(string());
        case 6: return DocumentValue(string());
        case 7: {
            DocumentValue::Array array;
            const int length = depth > 0 ? byte() % 6 : 0;
            for (int i = 0; i < length && !empty(); ++i)
                array.append(value(depth - 1));
            return DocumentValue(std::move(array));
        }
        case 8: return DocumentValue(depth > 0 ? fields(depth - 1) : DocumentFields());
        case 9: return DocumentValue(DocumentTimestamp{raw<qint64>(), raw<qint32>()});
        case 10: return DocumentValue(DocumentGeoPoint{number(), number()});
        default:
            return byte() & 1 ? DocumentValue(DocumentReference{string()})
                              : DocumentValue(DocumentBytes{string().toUtf8()});
        }
    }

    DocumentFields fields(int depth)
    {
        DocumentFields result;
        const int count = byte() % 16;
        for (int i = 0; i < count && !empty(); ++i)
            result.insert(string(), value(depth));
        return result;
    }

    Document document() { return {string(), fields(3)}; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Equality of stored values where NaN equals NaN and 0.0 differs from -0.0:
// what matters here is that the same bits are written again.
bool validCoordinate(const std::optional<double> &value)
{
    return !value || (*value != 0.0 && std::isfinite(*value));
}

bool validText(const std::optional<QString> &text)
{
    return !text || !text->isEmpty();
}

template <typename Record>
void checkTitles(const Record &record)
{
    FUZZ_CHECK(validText(record.titlePrefix));
    FUZZ_CHECK(validText(record.titleSuffix));
}

template <typename Record>
void checkCoordinates(const Record &record)
{
    FUZZ_CHECK(validCoordinate(record.latitude));
    FUZZ_CHECK(validCoordinate(record.longitude));
}

QStringList keysOf(const DocumentFields &fields)
{
    return fields.keys();
}

// Write, read back and write again: the second written form equals the first,
// and a record read from a written form reads back equal.
template <typename Read, typename Write>
void checkRoundTrip(const QString &id, const DocumentFields &firstWrite, Read read, Write write,
                    const QStringList &keys)
{
    FUZZ_CHECK(keysOf(firstWrite) == keys);
    const auto second = read(Document{id, firstWrite});
    const DocumentFields secondWrite = write(second);
    FUZZ_CHECK(same(secondWrite, firstWrite));
    const auto third = read(Document{id, secondWrite});
    FUZZ_CHECK(same(write(third), secondWrite));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace RecordDocuments;
    Input input(data, size);

    // The records the references resolve against: a fixed resort, location and
    // area, and, when the first byte asks for it, one of each read from the input.
    const bool readParents = input.byte() & 1;
    QList<Resort> resorts{Resort::placeholder("R1")};
    if (readParents)
        resorts.append(resortFromDocument(input.document()));
    RecordIndex index;
    index.setResorts(resorts);
    QList<Location> locations{Location::placeholder("L1")};
    if (readParents)
        locations.append(locationFromDocument(input.document(), index));
    index.setLocations(locations);
    QList<Area> areas{Area::placeholder(), Area::placeholder()};
    areas[0].id = QStringLiteral("A1");
    areas[1].id = QStringLiteral("G1");
    areas[1].type = AreaType::areaGroup;
    if (readParents)
        areas.append(areaFromDocument(input.document(), index));
    index.setAreas(areas);

    const auto readLocation = [&](const Document &d) { return locationFromDocument(d, index); };
    const auto readArea = [&](const Document &d) { return areaFromDocument(d, index); };
    const auto readPOI = [&](const Document &d) { return poiFromDocument(d, index); };

    while (!input.empty()) {
        const Document document = input.document();

        const Resort resort = resortFromDocument(document);
        FUZZ_CHECK(resort.id == document.id);
        checkTitles(resort);
        checkCoordinates(resort);
        checkRoundTrip(resort.id, writeResortDocument(resort), resortFromDocument, writeResortDocument,
                       {"title", "titlePrefix", "titleSuffix", "icon", "backgroundColor", "type", "opening",
                        "latitude", "longitude"});
        FUZZ_CHECK(resortFromDocument({resort.id, writeResortDocument(resort)}) == resort);

        const Location location = readLocation(document);
        checkTitles(location);
        checkCoordinates(location);
        checkRoundTrip(location.id, writeLocationDocument(location), readLocation, writeLocationDocument,
                       {"title", "titlePrefix", "titleSuffix", "icon", "backgroundColor", "type", "opening", "resort",
                        "latitude", "longitude"});
        FUZZ_CHECK(readLocation({location.id, writeLocationDocument(location)}) == location);

        const Area area = readArea(document);
        checkTitles(area);
        checkCoordinates(area);
        FUZZ_CHECK(!area.isAreaGroup || area.type == AreaType::areaGroup);
        checkRoundTrip(area.id, writeAreaDocument(area), readArea, writeAreaDocument,
                       {"title", "titlePrefix", "titleSuffix", "icon", "backgroundColor", "order", "resort",
                        "location", "groupID", "isAreaGroup", "type", "latitude", "longitude"});
        // A stored location reference reads back as an equal area; only a
        // missing one gives a fresh placeholder each time.
        if (const DocumentValue *ref = document.fields.find(QStringLiteral("location")); ref && ref->isString())
            FUZZ_CHECK(readArea({area.id, writeAreaDocument(area)}) == area);

        const POI poi = readPOI(document);
        checkTitles(poi);
        FUZZ_CHECK(poi.type.has_value());
        for (const POILocation &place : poi.locations)
            checkCoordinates(place);
        const DocumentValue *stored = document.fields.find(QStringLiteral("locations"));
        const qsizetype storedCount = stored && stored->toArray() ? stored->toArray()->size() : 0;
        FUZZ_CHECK(poi.locations.size() + poi.unresolvedLocations.size() == storedCount);
        checkRoundTrip(poi.id, writePOIDocument(poi), readPOI, writePOIDocument,
                       {"title", "titlePrefix", "titleSuffix", "icon", "category", "categoryType", "status",
                        "opening", "resort", "locations"});

        const IconCategory category = iconCategoryFromDocument(document);
        checkRoundTrip(category.id, writeIconCategoryDocument(category), iconCategoryFromDocument,
                       writeIconCategoryDocument, {"title", "order", "icon", "icons", "usage", "restricted"});
        FUZZ_CHECK(iconCategoryFromDocument({category.id, writeIconCategoryDocument(category)}) == category);

        // Items and colours of whatever was read.
        (void)location.color();
        (void)poi.color();
        (void)poi.searchableString();
    }
    return 0;
}
