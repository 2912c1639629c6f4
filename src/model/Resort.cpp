#include "model/Resort.h"

#include "model/RecordHash.h"

AssetColor Resort::color() const
{
    return backgroundColor ? backgroundColor->color() : ColorResource::themeInterface();
}

Resort Resort::makeNew(qint64 openingYear)
{
    Resort resort;
    resort.id = RecordDefaults::newIdentifier();
    resort.icon = RecordDefaults::parkIcon();
    resort.type = ResortType::themeParkResort;
    resort.opening = openingYear;
    return resort;
}

Resort Resort::placeholder()
{
    return placeholder(RecordDefaults::newIdentifier());
}

Resort Resort::placeholder(const QString &id)
{
    Resort resort;
    resort.id = id;
    resort.title = placeholderTitle();
    resort.icon = RecordDefaults::parkIcon();
    resort.type = ResortType::themeParkResort;
    resort.opening = 0;
    return resort;
}

QString Resort::placeholderTitle()
{
    return QStringLiteral("Unknown Resort");
}

size_t qHash(const Resort &resort, size_t seed)
{
    using namespace RecordHash;
    seed = combine(seed, qHash(resort.id));
    seed = combine(seed, qHash(resort.title));
    seed = combine(seed, ofOptional(resort.titlePrefix));
    seed = combine(seed, ofOptional(resort.titleSuffix));
    seed = combine(seed, qHash(resort.icon));
    seed = combine(seed, ofOptional(resort.backgroundColor));
    seed = combine(seed, qHash(resort.type));
    seed = combine(seed, qHash(resort.opening));
    seed = combine(seed, ofOptional(resort.latitude));
    seed = combine(seed, ofOptional(resort.longitude));
    return seed;
}
