#pragma once

#include "model/Area.h"
#include "model/DocumentValue.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordLookup.h"
#include "model/Resort.h"

#include <QString>
#include <QStringList>

// The document format of the five collections: readers that turn a stored
// document into a record and writers that build the whole field map of a
// record, in the fixed key order.
//
// Readers never fail and never skip a document: a missing field, a field of
// another type, null or any nested value takes the record's default. References
// are resolved through `lookup`; a reference that names no loaded record
// becomes a placeholder that keeps the referenced id, so that writing the record
// again stores the same reference.
namespace RecordDocuments {

QString resortsCollection();        // "resorts"
QString locationsCollection();      // "locations"
QString areasCollection();          // "areas"
QString poisCollection();           // "pois"
QString iconCategoriesCollection(); // "iconCategories"

// The names of the fields the readers look up, as they look them up: a decoder that
// hands out these very strings for the keys it reads lets every look-up match at the
// first comparison, and copying them counts on no shared counter.
QStringList fieldNames();

Resort resortFromDocument(const Document &document);
DocumentFields writeResortDocument(const Resort &resort);

Location locationFromDocument(const Document &document, const RecordLookup &lookup);
DocumentFields writeLocationDocument(const Location &location);

Area areaFromDocument(const Document &document, const RecordLookup &lookup);
DocumentFields writeAreaDocument(const Area &area);

POI poiFromDocument(const Document &document, const RecordLookup &lookup);
// A stored number read as a coordinate: 0.0, NaN and the infinities are none.
std::optional<double> coordinateFromNumber(std::optional<double> number);
DocumentFields writePOIDocument(const POI &poi);

// Reads one element of a point of interest's "locations" array. A map whose
// "location" and "area" name loaded records becomes a place appended to
// `places`; anything else is appended unchanged to `unresolved`.
void poiLocationFromMap(const DocumentValue &element, const RecordLookup &lookup, POILocationSet &places,
                        QList<DocumentValue> &unresolved);

// The identifiers through which a reader looks records up in the store, by the
// array they are looked up in. A reader's result depends on the store only
// through the records these name (and on none for a missing or non-string
// reference), so a document whose references all still find the same records
// reads into the same record again.
struct References
{
    QStringList resorts;
    QStringList locations;
    QStringList areas;
};
References locationReferences(const Document &document);
References areaReferences(const Document &document);
References poiReferences(const Document &document);

// The record that reading `document` gives now, made from `previous`, a record read
// from the same fields: only what the references find is looked up again (new place
// identifiers included), the rest is taken over.
Location rebindLocation(Location previous, const Document &document, const RecordLookup &lookup);
Area rebindArea(Area previous, const Document &document, const RecordLookup &lookup);
POI rebindPOI(POI previous, const Document &document, const RecordLookup &lookup);

IconCategory iconCategoryFromDocument(const Document &document);
DocumentFields writeIconCategoryDocument(const IconCategory &iconCategory);

} // namespace RecordDocuments
