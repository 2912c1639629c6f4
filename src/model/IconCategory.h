#pragma once

#include "model/AssetColor.h"
#include "model/DocumentRevision.h"
#include "model/DocumentValue.h"
#include "model/IconCategoryUsage.h"

#include <QSet>
#include <QString>

// A named group of icon names and the uses for which they are offered.
struct IconCategory
{
    QString id;
    QString title;
    qint64 order = 0;
    QString icon = defaultIcon();
    QSet<QString> icons;
    QSet<IconCategoryUsage> usage;
    bool restricted = false;
    // Entries of the stored "icons" array that are no icon name (not a string), exactly
    // as read: not shown, but written again after the names, so that changing the
    // category's icons never drops what another program keeps there.
    QList<DocumentValue> otherIcons;
    // The revision of the document it was read from (see ReadRevision).
    ReadRevision revision{};

    bool operator==(const IconCategory &) const = default;

    // Always "Theme/Interface".
    AssetColor color() const { return ColorResource::themeInterface(); }

    // A blank category: fresh id, empty title, order 0, "Icon/Icons", no icons,
    // no usage, not restricted.
    static IconCategory makeNew();
    static QString defaultIcon(); // "Icon/Icons"
};
