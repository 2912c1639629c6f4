#pragma once

#include "model/AreaType.h"
#include "model/AssetColor.h"
#include "model/DocumentRevision.h"
#include "model/Location.h"
#include "model/Resort.h"
#include "model/SharedValue.h"
#include "model/Theme.h"

#include <QList>
#include <QString>

#include <optional>

// An area, area group or hidden area of a location. Group membership follows
// `type`; `isAreaGroup` is carried from the stored field but not consulted.
struct Area
{
    QString id;
    QString title;
    std::optional<QString> titlePrefix;
    std::optional<QString> titleSuffix;
    QString icon;
    std::optional<Theme::ItemColor> backgroundColor;
    qint64 order = 0;
    SharedValue<Resort> resort;
    SharedValue<Location> location;
    QString groupID = noAreaGroupAssigned();
    bool isAreaGroup = false;
    AreaType type;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // The revision of the document it was read from (see ReadRevision).
    ReadRevision revision{};

    bool operator==(const Area &) const = default;

    bool isGroup() const { return type == AreaType::areaGroup; }

    // Own colour, else "Theme/Interface"; an area never borrows a colour.
    AssetColor color() const;

    // The template of a new area: the first of `resorts` (a placeholder when
    // none), the first of `locations` whose resort equals it in every field (a
    // placeholder location when none), order 0, type area, no group.
    static Area makeNew(const QList<Resort> &resorts, const QList<Location> &locations);

    // The stand-in "Unknown Area" with a fresh id, a placeholder resort and a
    // placeholder location (which has a placeholder resort of its own).
    static Area placeholder();
    static QString placeholderTitle(); // "Unknown Area"

    // The groupID of an area that is in no group: "NoAreaGroupAssigned".
    static QString noAreaGroupAssigned();
};

size_t qHash(const Area &area, size_t seed = 0);
