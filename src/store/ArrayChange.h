#pragma once

#include <QList>
#include <QStringList>

// What the last replacement of one of the store's arrays changed, so that a view can
// redraw the rows of the records that changed instead of the whole list.
struct ArrayChange
{
    // The whole array may differ: a first load, a full reading, or a change the store
    // did not follow record by record. The lists below are then empty.
    bool whole = true;
    // Records replaced by a new version of themselves (identifiers), in their place or,
    // when the new version sorts elsewhere, at their new place.
    QStringList changed;
    // Records that were not in the array before.
    QStringList added;
    // Records that are no longer in the array.
    QStringList removed;
    // Where the records changed or removed stood in the array before, and where the
    // records changed or added stand now, each ascending; empty when not known (a view
    // then finds them by their identifiers).
    QList<qsizetype> from;
    QList<qsizetype> to;

    bool operator==(const ArrayChange &) const = default;
};
