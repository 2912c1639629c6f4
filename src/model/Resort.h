#pragma once

#include "model/AssetColor.h"
#include "model/DocumentRevision.h"
#include "model/RecordDefaults.h"
#include "model/ResortType.h"
#include "model/Theme.h"

#include <QString>

#include <optional>

// A resort: the root of the content tree.
struct Resort
{
    QString id;
    QString title;
    std::optional<QString> titlePrefix;
    std::optional<QString> titleSuffix;
    QString icon;
    std::optional<Theme::ItemColor> backgroundColor;
    ResortType type;
    qint64 opening = 0;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // The revision of the document it was read from (see ReadRevision).
    ReadRevision revision{};

    bool operator==(const Resort &) const = default;

    // The colour of backgroundColor, else "Theme/Interface".
    AssetColor color() const;

    // The template of a new resort: fresh id, empty title, "Icon/Park",
    // themeParkResort, `openingYear` as opening.
    static Resort makeNew(qint64 openingYear = RecordDefaults::currentYear());

    // The stand-in for a resort that cannot be found, titled "Unknown Resort".
    // Without an argument it gets a fresh id; a reader that could not resolve a
    // stored reference passes that reference, so that saving the referring
    // record writes the same reference back.
    static Resort placeholder();
    static Resort placeholder(const QString &id);
    static QString placeholderTitle(); // "Unknown Resort"
};

size_t qHash(const Resort &resort, size_t seed = 0);
