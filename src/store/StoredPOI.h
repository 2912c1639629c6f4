#pragma once

#include "model/POI.h"
#include "model/RecordDocuments.h"

#include <QByteArrayView>

#include <optional>

// A point of interest made straight from the stored text of its document (the
// embedded database's form, see DocumentJson), without decoding the fields first: a
// start reads every document once, and the fields would only be let go of again.
//
// It takes only documents as every writer stores them: all of the record's fields,
// each once and of its type, no other field, a resort and places that name loaded
// records. Anything else gives nullopt, and the document is decoded and read by
// RecordDocuments::poiFromDocument(), which has the last word on what it holds; for
// the documents it takes, the record is the one that would make.
std::optional<POI> poiFromStoredText(const Document &document, QByteArrayView text, const RecordLookup &lookup);
