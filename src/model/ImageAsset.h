#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The built-in icon catalog: every icon name the application can draw.
namespace ImageAsset {

// The 563 icon names ("Icon/1901" ... "Icon/Zoetrope") in catalog order: by the
// bytes of the names, each compared as if it ended with a full stop.
const QStringList &allIcons();

// The short name of an icon: the name without "Icon/" ("Icon/Park" -> "Park").
QString shortName(const QString &iconName);

// Icon names compare by canonical equivalence: this is the form under which they
// compare, their composed (NFC) spelling.
QString composedName(const QString &iconName);
// The catalog's own spelling of a name canonically equivalent to a catalog name
// ("Icon/\u212Aennel", with a Kelvin sign, -> "Icon/Kennel"); nullopt outside the catalog.
std::optional<QString> catalogName(const QString &iconName);

} // namespace ImageAsset

// The interface images the views draw by fixed name; all are catalog entries.
namespace ImageResource {

inline QString iconChevron() { return QStringLiteral("Icon/Chevron"); }
inline QString iconCircleAdd() { return QStringLiteral("Icon/CircleAdd"); }
inline QString iconCircleQuestion() { return QStringLiteral("Icon/CircleQuestion"); }
inline QString iconCircleRemove() { return QStringLiteral("Icon/CircleRemove"); }
inline QString iconHidden() { return QStringLiteral("Icon/Hidden"); }
inline QString iconSearch() { return QStringLiteral("Icon/Search"); }

} // namespace ImageResource
