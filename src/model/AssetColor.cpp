#include "model/AssetColor.h"

#include <QStringList>

namespace {

struct Swatch
{
    const char *name;
    quint32 light; // 0xAARRGGBB
    quint32 dark;
};

// The colour catalog. The interface colour first, then the record colours in
// their case order; the dark variants are a little lighter and more saturated
// so that white icon shapes stay readable on a dark window.
constexpr Swatch swatches[] = {
    {"Theme/Interface", 0xFF8A8D93, 0xFF5E6168},
    {"Theme/Item/Red", 0xFFE5483E, 0xFFF0584D},
    {"Theme/Item/Orange", 0xFFF08C21, 0xFFF79A32},
    {"Theme/Item/Yellow", 0xFFE9B823, 0xFFF2C83A},
    {"Theme/Item/Lime", 0xFF8DC03C, 0xFF9CCD4C},
    {"Theme/Item/Green", 0xFF3AAE5C, 0xFF45BF69},
    {"Theme/Item/Teal", 0xFF2BA39B, 0xFF36B5AC},
    {"Theme/Item/Aqua", 0xFF33A9DC, 0xFF4ABBEA},
    {"Theme/Item/Blue", 0xFF2F74E0, 0xFF4586EE},
    {"Theme/Item/Violet", 0xFF6A5ACD, 0xFF7C6DDB},
    {"Theme/Item/Purple", 0xFFA54CC9, 0xFFB55ED8},
    {"Theme/Item/Pink", 0xFFE8457A, 0xFFF1598B},
    {"Theme/Item/Brown", 0xFF9A7452, 0xFFAA8462},
};

} // namespace

quint32 AssetColor::rgbaFor(QStringView name, bool dark)
{
    for (const Swatch &swatch : swatches) {
        if (name == QLatin1String(swatch.name))
            return dark ? swatch.dark : swatch.light;
    }
    return dark ? swatches[0].dark : swatches[0].light;
}

QStringList AssetColor::allNames()
{
    QStringList names;
    for (const Swatch &swatch : swatches)
        names.append(QString::fromLatin1(swatch.name));
    return names;
}
