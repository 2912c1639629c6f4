#include "model/Location.h"

#include "model/RecordHash.h"

#include <QUuid>

AssetColor Location::color() const
{
    if (backgroundColor)
        return backgroundColor->color();
    return resort->color();
}

Location Location::makeNew(const QList<Resort> &resorts, qint64 openingYear)
{
    Location location;
    location.id = RecordDefaults::newIdentifier();
    location.icon = RecordDefaults::parkIcon();
    location.type = LocationType::park;
    location.opening = openingYear;
    location.resort = resorts.isEmpty() ? Resort::placeholder() : resorts.first();
    return location;
}

Location Location::placeholder()
{
    Location location;
    location.id = RecordDefaults::newIdentifier();
    location.title = placeholderTitle();
    location.icon = RecordDefaults::parkIcon();
    location.type = LocationType::park;
    location.resort = Resort::placeholder();
    return location;
}

Location Location::placeholder(const QString &id)
{
    // The resort of a location that could not be found is unknown as well; its
    // id only has to be stable, so it is derived from the location's.
    static const QUuid space = QUuid::fromString(u"7d6f3c52-2b8e-4c1a-9e0d-5a4b3c2d1e0f");
    // Made as placeholder() makes one, without the random identifiers it would
    // replace at once.
    Location location;
    location.id = id;
    location.title = placeholderTitle();
    location.icon = RecordDefaults::parkIcon();
    location.type = LocationType::park;
    location.resort = Resort::placeholder(QUuid::createUuidV5(space, id).toString(QUuid::WithoutBraces).toUpper());
    return location;
}

QString Location::placeholderTitle()
{
    return QStringLiteral("Unknown Location");
}

size_t qHash(const Location &location, size_t seed)
{
    return RecordHash::fields(seed,
                              location.id, location.title, location.titlePrefix, location.titleSuffix, location.icon,
                              location.backgroundColor, location.type, location.opening, location.resort,
                              location.latitude, location.longitude);
}
