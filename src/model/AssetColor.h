#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// A named colour of the application's asset catalog ("Theme/Interface",
// "Theme/Item/Orange", ...). The model only names colours; the concrete value
// for the light or dark appearance comes from rgba(), in the 0xAARRGGBB layout
// of QRgb, and the views turn it into a QColor.
class AssetColor
{
public:
    AssetColor() = default; // "Theme/Interface"
    explicit AssetColor(QString name) : m_name(std::move(name)) {}

    const QString &name() const { return m_name; }

    // The colour of this asset in the light or dark appearance. A name that the
    // catalog does not hold gives the interface colour.
    quint32 rgba(bool dark) const { return rgbaFor(m_name, dark); }
    static quint32 rgbaFor(QStringView name, bool dark);

    // Every asset colour name the catalog holds: "Theme/Interface", then the
    // twelve record colours in their case order.
    static QStringList allNames();

    bool operator==(const AssetColor &) const = default;

private:
    QString m_name = QStringLiteral("Theme/Interface");
};

inline size_t qHash(const AssetColor &color, size_t seed = 0)
{
    return qHash(color.name(), seed);
}

// The asset colours the program names directly.
namespace ColorResource {

// "Theme/Interface": the tile colour of records without a colour of their own.
inline AssetColor themeInterface()
{
    return AssetColor();
}

} // namespace ColorResource
