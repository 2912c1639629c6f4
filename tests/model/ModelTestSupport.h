/*
 * Turns model values and records into text for failure messages and builds a linked set of
 * resorts, locations and areas for the model tests. The describe() overloads call one another: a
 * record's text nests the text of the records it refers to, and its optional fields go through the
 * overloads for optionals. The toString() overloads pass that text to QTest, which prints it when
 * a QCOMPARE fails. RecordFixture creates its records from resorts down to areas, because a
 * location is built from its resort and an area from its location, and then loads the three lists
 * into the index that the readers resolve references with.
 */
#pragma once

// Readable failure output for the model's values in QCOMPARE, and a small
// fixture of linked records.

#include "support/RecordBuilders.h"

#include "model/Area.h"
#include "model/DocumentValue.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordDocuments.h"
#include "model/RecordIndex.h"
#include "model/Resort.h"

#include <QStringList>
#include <QTest>

#include <cmath>

// Maps contain values and values can contain maps, so two overloads call each other. This
// declaration lets the one for fields, which is defined first, find the one for values.
inline QString describe(const DocumentValue &value);

inline QString describe(const DocumentFields &fields)
{
    QStringList parts;
    for (const auto &[key, value] : fields)
        parts.append(key + QStringLiteral(": ") + describe(value));
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

inline QString describe(const DocumentValue &value)
{
    switch (value.type()) {
    case DocumentValue::Type::Null: return QStringLiteral("null");
    case DocumentValue::Type::Boolean: return *value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case DocumentValue::Type::Integer: return QString::number(*value.toInteger());
    // Seventeen significant digits tell any two different doubles apart, and the trailing "d"
    // separates the types: an Integer 2 prints as 2, a Double 2 as 2d.
    case DocumentValue::Type::Double: return QString::number(*value.toDouble(), 'g', 17) + QStringLiteral("d");
    case DocumentValue::Type::String: return u'"' + *value.toString() + u'"';
    case DocumentValue::Type::Array: {
        QStringList parts;
        for (const DocumentValue &element : *value.toArray())
            parts.append(describe(element));
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    case DocumentValue::Type::Map: return describe(*value.toMap());
    // This kind and the three below print their type name without the content, so two different
    // timestamps give the same text.
    case DocumentValue::Type::Timestamp: return QStringLiteral("timestamp");
    case DocumentValue::Type::GeoPoint: return QStringLiteral("geopoint");
    case DocumentValue::Type::Reference: return QStringLiteral("reference");
    case DocumentValue::Type::Bytes: return QStringLiteral("bytes");
    }
    return {};
}

// QTest::toString() returns a newly allocated char array, which the caller has to release with
// delete[]; the test framework does that after printing.
inline char *toString(const DocumentValue &value)
{
    return QTest::toString(describe(value));
}

inline char *toString(const DocumentFields &fields)
{
    return QTest::toString(describe(fields));
}

// Quotes mark a present text, so an empty string prints as "" and cannot be mistaken for an absent
// one, which prints as none.
inline QString describe(const std::optional<QString> &text)
{
    return text ? u'"' + *text + u'"' : QStringLiteral("none");
}

inline QString describe(const std::optional<double> &number)
{
    return number ? QString::number(*number, 'g', 17) : QStringLiteral("none");
}

// Takes the optional enums, such as a colour or a category type, which provide stringValue().
// Optional strings and doubles match the non-template overloads above exactly, so those are
// preferred.
template <typename E>
QString describe(const std::optional<E> &value)
{
    return value ? value->stringValue() : QStringLiteral("none");
}

inline QString describe(const Resort &r)
{
    // The first arg() call fills %1 to %9 together and the next one starts at the lowest marker
    // left, %10, so the arguments have to stay in the order of the markers.
    return QStringLiteral("Resort(%1, \"%2\", %3, %4, %5, %6, %7, %8, %9, %10)")
        .arg(r.id, r.title, describe(r.titlePrefix), describe(r.titleSuffix), r.icon, describe(r.backgroundColor),
             r.type.stringValue(), QString::number(r.opening), describe(r.latitude))
        .arg(describe(r.longitude));
}

inline QString describe(const Location &l)
{
    return QStringLiteral("Location(%1, \"%2\", %3, %4, %5, %6, %7, %8, %9, %10, %11)")
        .arg(l.id, l.title, describe(l.titlePrefix), describe(l.titleSuffix), l.icon, describe(l.backgroundColor),
             l.type.stringValue(), QString::number(l.opening), describe(l.resort))
        .arg(describe(l.latitude), describe(l.longitude));
}

inline QString describe(const Area &a)
{
    return QStringLiteral("Area(%1, \"%2\", %3, %4, %5, %6, %7, %8, %9, group %10, flag %11, %12, %13, %14)")
        .arg(a.id, a.title, describe(a.titlePrefix), describe(a.titleSuffix), a.icon, describe(a.backgroundColor),
             QString::number(a.order), describe(a.resort), describe(a.location))
        .arg(a.groupID, a.isAreaGroup ? QStringLiteral("true") : QStringLiteral("false"), a.type.stringValue(),
             describe(a.latitude), describe(a.longitude));
}

inline QString describe(const POI &p)
{
    QStringList places;
    for (const POILocation &place : p.locations)
        places.append(QStringLiteral("(%1, %2, %3, %4)")
                          .arg(place.location->id, place.area->id, describe(place.latitude), describe(place.longitude)));
    QStringList kept;
    for (const DocumentValue &value : p.unresolvedLocations)
        kept.append(describe(value));
    // Place identifiers are left out of the text, so two records that differ just in those print
    // alike.
    return QStringLiteral("POI(%1, \"%2\", %3, %4, %5, %6, %7, %8, %9, %10, places [%11], kept [%12])")
        .arg(p.id, p.title, describe(p.titlePrefix), describe(p.titleSuffix), p.icon, p.category.stringValue(),
             describe(p.type), p.status.stringValue(), QString::number(p.opening))
        .arg(describe(p.resort), places.join(u' '), kept.join(u' '));
}

inline char *toString(const Resort &resort)
{
    return QTest::toString(describe(resort));
}

inline char *toString(const Location &location)
{
    return QTest::toString(describe(location));
}

inline char *toString(const Area &area)
{
    return QTest::toString(describe(area));
}

inline char *toString(const POI &poi)
{
    return QTest::toString(describe(poi));
}

inline char *toString(const IconCategory &category)
{
    // The written document does not contain the id, so it is put in front. Going through the
    // writer also lists the icons, which are held in a set, in sorted order.
    return QTest::toString(category.id + u' ' + describe(RecordDocuments::writeIconCategoryDocument(category)));
}

// Resorts R1 and R2; locations L1 (of R2) and L2 (of R1); area A1 (teal, in L1)
// and area group G1 (in L2), in store order.
struct RecordFixture
{
    // Tests pick records from these lists by position: resorts.at(0) is R1, while locations.at(0)
    // is L1, which belongs to R2.
    QList<Resort> resorts;
    QList<Location> locations;
    QList<Area> areas;
    RecordIndex index;

    RecordFixture()
    {
        using namespace Fixture;
        const Resort r1 = colored(titled(resort(QStringLiteral("R1"), 1971), QStringLiteral("Walt Resort")),
                                  Theme::ItemColor::blue);
        const Resort r2 = titled(resort(QStringLiteral("R2"), 1983), QStringLiteral("Bay Resort"));
        resorts = {r1, r2};

        const Location l1 =
            titled(location(QStringLiteral("L1"), r2, LocationType::park, 1983), QStringLiteral("Harbor Park"));
        const Location l2 =
            titled(location(QStringLiteral("L2"), r1, LocationType::district, 1971), QStringLiteral("Kingdom Park"));
        locations = {l1, l2};

        const Area a1 = colored(titled(area(QStringLiteral("A1"), l1, AreaType::area, Area::noAreaGroupAssigned(), 2),
                                       QStringLiteral("Lagoon")),
                                Theme::ItemColor::teal);
        const Area g1 = titled(area(QStringLiteral("G1"), l2, AreaType::areaGroup), QStringLiteral("Frontier Group"));
        areas = {a1, g1};

        index.setResorts(resorts);
        index.setLocations(locations);
        index.setAreas(areas);
    }
};

// The keys are in the order in which the writer stores a place. The default coordinates of 0.0 are
// the stored form of an absent coordinate.
inline DocumentValue placeMap(const QString &location, const QString &area, double latitude = 0.0,
                              double longitude = 0.0)
{
    return DocumentFields{{QStringLiteral("location"), location},
                          {QStringLiteral("area"), area},
                          {QStringLiteral("latitude"), latitude},
                          {QStringLiteral("longitude"), longitude}};
}

inline const double NaN = std::nan("");
inline const double Inf = HUGE_VAL;
