#pragma once

#include "model/SharedValue.h"

#include <QString>

struct Area;
struct Location;
struct Resort;

// How the document readers resolve the references they meet: the first loaded
// record (in the store's order) whose id equals the given string exactly, or
// nullptr. The store answers from its arrays; each look-up is expected to be
// O(1). The answer is a shared copy of the record, which the reader copies into
// the records it builds (so they all share it); the pointer itself is only used
// during the read.
class RecordLookup
{
public:
    virtual ~RecordLookup() = default;

    virtual const SharedValue<Resort> *findResort(const QString &id) const = 0;
    virtual const SharedValue<Location> *findLocation(const QString &id) const = 0;
    virtual const SharedValue<Area> *findArea(const QString &id) const = 0;
};
