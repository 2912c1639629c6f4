#pragma once

#include "model/Area.h"
#include "model/AssetColor.h"
#include "model/Category.h"
#include "model/CategoryType.h"
#include "model/DocumentRevision.h"
#include "model/DocumentValue.h"
#include "model/Location.h"
#include "model/POILocation.h"
#include "model/POIStatus.h"
#include "model/RecordDefaults.h"
#include "model/Resort.h"
#include "model/SharedValue.h"

#include <QList>
#include <QString>

#include <optional>

// A point of interest of a resort, standing at zero or more places.
struct POI
{
    QString id;
    QString title;
    std::optional<QString> titlePrefix;
    std::optional<QString> titleSuffix;
    QString icon;
    Category category;
    std::optional<CategoryType> type; // stored under "categoryType"
    POIStatus status;
    qint64 opening = 0;
    SharedValue<Resort> resort;
    POILocationSet locations;

    // Entries of the stored "locations" array that name no loaded location or
    // area (or are no place map at all), exactly as read. They are not shown,
    // but the writer stores them again after the shown places so that saving
    // never drops a place whose location or area is merely missing.
    QList<DocumentValue> unresolvedLocations;
    // The revision of the document it was read from (see ReadRevision).
    ReadRevision revision{};

    bool operator==(const POI &) const = default;

    // The area of the first place's colour, else "Theme/Interface".
    AssetColor color() const;

    // True when `type` is set and allowed in `category`.
    bool hasValidType() const { return category.allows(type); }
    // The type's icon when the type is valid, else the category's icon.
    QString defaultIcon() const { return category.defaultIcon(type); }

    // True when a place's location (resp. area) equals the argument in every field.
    bool hasLocation(const Location &location) const;
    bool hasArea(const Area &area) const;

    // Prefix (empty when absent), a blank, the title, a blank, the suffix.
    QString searchableString() const;

    // The stand-in "Unknown Point of Interest": fresh id, "Icon/GentleRide",
    // attraction, gentleRide, available, `openingYear`, a placeholder resort,
    // no places.
    static POI placeholder(qint64 openingYear = RecordDefaults::currentYear());
    static QString placeholderTitle(); // "Unknown Point of Interest"
};

size_t qHash(const POI &poi, size_t seed = 0);

// Every member moves as bytes (no member points into its own record), so arrays of
// records shift by moving memory when one is put in or taken out.
Q_DECLARE_TYPEINFO(POI, Q_RELOCATABLE_TYPE);
