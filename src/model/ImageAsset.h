#pragma once

#include <QString>
#include <QStringList>

// The built-in icon catalog: every icon name the application can draw.
namespace ImageAsset {

// The 563 icon names ("Icon/1901" ... "Icon/Zoetrope") in catalog order: by the
// bytes of the names, each compared as if it ended with a full stop.
const QStringList &allIcons();

// The short name of an icon: the name without "Icon/" ("Icon/Park" -> "Park").
QString shortName(const QString &iconName);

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
