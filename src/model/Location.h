#pragma once

#include "model/AssetColor.h"
#include "model/DocumentRevision.h"
#include "model/LocationType.h"
#include "model/RecordDefaults.h"
#include "model/Resort.h"
#include "model/SharedValue.h"
#include "model/Theme.h"

#include <QList>
#include <QString>

#include <optional>

// A park, district or hotel of a resort. It holds a copy of its resort, shared
// with the other records that hold the same one.
struct Location
{
    QString id;
    QString title;
    std::optional<QString> titlePrefix;
    std::optional<QString> titleSuffix;
    QString icon;
    std::optional<Theme::ItemColor> backgroundColor;
    LocationType type;
    qint64 opening = 0;
    SharedValue<Resort> resort;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // The revision of the document it was read from (see ReadRevision).
    ReadRevision revision{};

    bool operator==(const Location &) const = default;

    // Own colour, else the resort's colour, else "Theme/Interface".
    AssetColor color() const;

    // The template of a new location: fresh id, empty title, "Icon/Park", park,
    // `openingYear`, the first of `resorts` (the store's sorted resorts) or a
    // placeholder resort when there is none.
    static Location makeNew(const QList<Resort> &resorts, qint64 openingYear = RecordDefaults::currentYear());

    // The stand-in "Unknown Location" with a placeholder resort. Without an
    // argument it gets a fresh id; with one it keeps that id (an unresolved
    // stored reference) and its resort gets an id derived from it, so two
    // readings of the same reference give equal placeholders.
    static Location placeholder();
    static Location placeholder(const QString &id);
    static QString placeholderTitle(); // "Unknown Location"
};

size_t qHash(const Location &location, size_t seed = 0);
