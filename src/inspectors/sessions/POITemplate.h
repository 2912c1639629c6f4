#pragma once

#include "model/POI.h"
#include "model/RecordDefaults.h"

class FirestoreManager;
class SelectionManager;

namespace POITemplate {

// The record a new point of interest starts from: an untitled attraction (gentle
// ride) opened this year, with the resort and at most one place taken from the
// selection and the store.
//
// Resort: the sidebar's resort; for another sidebar entry, the resort of the
// store's first plain or hidden area; without either, a placeholder resort.
// Place: the area of the second column when it is a plain or hidden area of the
// first column's location, else that location's first plain or hidden area, else
// the resort's first one; none when the resort has none. A place never pairs a
// location with another location's area.
POI makeNew(const SelectionManager &selection, const FirestoreManager &store,
            qint64 openingYear = RecordDefaults::currentYear());

} // namespace POITemplate
