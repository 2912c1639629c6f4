/*
 * Builds template and placeholder resorts, and derives a resort's colour and hash. The placeholder
 * overload without an id forwards to the other, so both fill the same fields.
 */
#include "model/Resort.h"

#include "model/RecordHash.h"

AssetColor Resort::color() const
{
    return backgroundColor ? backgroundColor->color() : ColorResource::themeInterface();
}

Resort Resort::makeNew(qint64 openingYear)
{
    // The title stays empty and the optional fields stay unset.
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
    // Sorting by opening puts 0 ahead of any positive year.
    resort.opening = 0;
    return resort;
}

QString Resort::placeholderTitle()
{
    return QStringLiteral("Unknown Resort");
}

size_t qHash(const Resort &resort, size_t seed)
{
    // The revision is left out; equal resorts still hash alike, because equality also compares
    // every field listed here.
    return RecordHash::fields(seed,
                              resort.id, resort.title, resort.titlePrefix, resort.titleSuffix, resort.icon,
                              resort.backgroundColor, resort.type, resort.opening, resort.latitude,
                              resort.longitude);
}
