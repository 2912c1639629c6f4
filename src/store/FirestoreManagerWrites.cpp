// The store's saves and deletes: each one atomic step of the database that reads the
// stored document, decides and writes.

#include "model/DocumentLimits.h"
#include "model/RecordDocuments.h"
#include "store/ConsoleOutput.h"
#include "store/FirestoreManager.h"
#include "store/Identifiers.h"

#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace {

// What the store needs to know of each record kind to write it.
template<typename Record>
struct Kind;

// Each specialization gives the shared templates below the five things that differ by kind: the
// collection, the conversion to and from document fields, the two failure texts and the references
// that block a delete. Reading a resort leaves the lookup unused, as its document is converted
// without resolving other records.
template<>
struct Kind<Resort>
{
    static QString collection() { return RecordDocuments::resortsCollection(); }
    static DocumentFields write(const Resort &resort) { return RecordDocuments::writeResortDocument(resort); }
    static Resort read(const Document &document, const RecordLookup &) { return RecordDocuments::resortFromDocument(document); }
    static QString saveFailure() { return QStringLiteral("Error setting resort data: "); }
    static QString deleteFailure() { return QStringLiteral("Error deleting resort: "); }
    static QList<ReferenceGuard> guards(const Resort &)
    {
        // A resort can't be deleted while a location's document names it in the field "resort".
        return {{RecordDocuments::locationsCollection(), QStringLiteral("resort"), {}}};
    }
};

template<>
struct Kind<Location>
{
    static QString collection() { return RecordDocuments::locationsCollection(); }
    static DocumentFields write(const Location &location) { return RecordDocuments::writeLocationDocument(location); }
    static Location read(const Document &document, const RecordLookup &lookup)
    {
        return RecordDocuments::locationFromDocument(document, lookup);
    }
    static QString saveFailure() { return QStringLiteral("Error setting location data: "); }
    static QString deleteFailure() { return QStringLiteral("Error deleting location: "); }
    static QList<ReferenceGuard> guards(const Location &)
    {
        return {{RecordDocuments::areasCollection(), QStringLiteral("location"), {}}};
    }
};

template<>
struct Kind<Area>
{
    static QString collection() { return RecordDocuments::areasCollection(); }
    static DocumentFields write(const Area &area) { return RecordDocuments::writeAreaDocument(area); }
    static Area read(const Document &document, const RecordLookup &lookup)
    {
        return RecordDocuments::areaFromDocument(document, lookup);
    }
    static QString saveFailure() { return QStringLiteral("Error setting area data: "); }
    static QString deleteFailure() { return QStringLiteral("Error deleting area: "); }
    // The places of points of interest; the members of an area group.
    static QList<ReferenceGuard> guards(const Area &area)
    {
        // The guard on places must stay first in this list: isReferred for an area takes it with
        // first() and applies it to places that could not be resolved.
        QList<ReferenceGuard> guards = {
            {RecordDocuments::poisCollection(), QStringLiteral("locations"), QStringLiteral("area")}};
        // Only a group is checked for members, so for a plain area the delete looks at points of
        // interest alone.
        if (area.isGroup())
            guards.append({RecordDocuments::areasCollection(), QStringLiteral("groupID"), {}});
        return guards;
    }
};

template<>
struct Kind<POI>
{
    static QString collection() { return RecordDocuments::poisCollection(); }
    static DocumentFields write(const POI &poi) { return RecordDocuments::writePOIDocument(poi); }
    static POI read(const Document &document, const RecordLookup &lookup)
    {
        return RecordDocuments::poiFromDocument(document, lookup);
    }
    static QString saveFailure() { return QStringLiteral("Error setting POI data: "); }
    static QString deleteFailure() { return QStringLiteral("Error deleting POI: "); }
    // With no guards a point of interest is never held back by references; the same goes for icon
    // categories.
    static QList<ReferenceGuard> guards(const POI &) { return {}; }
};

template<>
struct Kind<IconCategory>
{
    static QString collection() { return RecordDocuments::iconCategoriesCollection(); }
    static DocumentFields write(const IconCategory &category)
    {
        return RecordDocuments::writeIconCategoryDocument(category);
    }
    static IconCategory read(const Document &document, const RecordLookup &)
    {
        return RecordDocuments::iconCategoryFromDocument(document);
    }
    static QString saveFailure() { return QStringLiteral("Error setting icon category data: "); }
    static QString deleteFailure() { return QStringLiteral("Error deleting icon category: "); }
    static QList<ReferenceGuard> guards(const IconCategory &) { return {}; }
};

// A whole document to write, unless it is beyond what either database can keep.
UpdateDecision checkedWrite(const QString &collection, const QString &id, DocumentFields fields)
{
    // The check runs on the whole document before the fields are moved into the decision. A
    // problem turns into a refusal carrying its text, so the step ends without writing.
    if (std::optional<QString> problem = DocumentLimits::check(collection, id, fields))
        return UpdateDecision::refuse(DatabaseError{*problem});
    return UpdateDecision::write(std::move(fields));
}

// Joins the names of the conflicting fields into one sentence: conflicts in "title" and "groupID"
// are shown as "(title, groupID)".
QString conflictText(const SaveConflict &conflict)
{
    QStringList fields;
    for (const FieldConflict &field : conflict.fields)
        fields.append(field.field);
    return QObject::tr("This record was changed elsewhere in the same fields (%1), so nothing was written.")
        .arg(fields.join(QStringLiteral(", ")));
}

} // namespace

QString FirestoreManager::deletedElsewhereText()
{
    return tr("This record was deleted elsewhere.");
}

// Passes the answer through the living store's own order of steps. When the store is gone the step
// runs at once instead, so the caller still gets its answer; such a step must therefore not rely
// on the store.
void FirestoreManager::answerInOrder(const QPointer<FirestoreManager> &store, std::function<void()> step)
{
    if (store)
        store->runInOrder(std::move(step));
    else
        step();
}

// An empty result means that the save or delete may go on. Both callers ask this before they use
// m_store, so the test for a missing database has to stay here. For a bad identifier the text
// comes from the limits check, run with no fields so that only the target matters.
std::optional<QString> FirestoreManager::unusableTarget(const QString &collection, const QString &id) const
{
    if (!m_store)
        return tr("The database is not available");
    if (!DocumentLimits::isValidDocumentID(id))
        return DocumentLimits::check(collection, id, {});
    return std::nullopt;
}

void FirestoreManager::saveFields(FieldsSave save, std::function<void(const FieldsSaveOutcome &)> completion)
{
    // The one way out for every save: it prints the error, if there is one, and then answers. A
    // conflict is not printed, because it arrives without an error. The completion is called
    // untested here, so callers must pass a callable one; save, create and savePlain each wrap the
    // user's completion and test it there.
    auto finish = [failure = save.failureMessage, completion = std::move(completion)](FieldsSaveOutcome outcome) {
        if (outcome.error)
            ConsoleOutput::printLine(failure + outcome.error->fullText());
        completion(outcome);
    };
    // An identifier the databases refuse is never sent.
    std::optional<QString> problem = unusableTarget(save.collection, save.id);
    // The answer is queued rather than given here, so the completion never runs before saveFields
    // has returned and callers see the same order as with a real database answer. Inside the
    // queued call it still goes through runInOrder, to keep its place among other answers.
    if (problem) {
        const DatabaseError error{*problem};
        QMetaObject::invokeMethod(
            this, [this, finish, error] { runInOrder([finish, error] { finish({{}, {}, error, false}); }); },
            Qt::QueuedConnection);
        return;
    }

    // What the step found, for its completion.
    struct Found
    {
        // Set only when the merge found fields changed on both sides; the completion hands it on
        // instead of the plain error text.
        std::optional<SaveConflict> conflict;
        bool deleted = false;
        DocumentFields fields; // the document as it is after the step
    };
    // Shared by the decision and the completion, which are separate callbacks that outlive this
    // call. The decision fills it in and the completion reads it afterwards.
    auto found = std::make_shared<Found>();
    // True only if the caller's base came from a stored document, which its revision shows. This
    // is what tells a record deleted elsewhere from one that was never stored.
    const bool baseStored = save.base && !save.baseRevision.isNone();
    // The decision keeps its own copy of the save and no pointer to the store. Only readBack
    // reaches the store, and it tests its own guard first.
    DocumentDatabase::Decide decide = [save, found, baseStored](const std::optional<Document> &stored) {
        // A creation demands that the identifier is free. Since the test and the write belong to
        // the same step, a record stored under that identifier in the meantime is refused, not
        // overwritten or merged.
        if (save.creating) {
            if (stored) {
                return UpdateDecision::refuse(DatabaseError{
                    tr("The identifier \u201C%1\u201D was taken by another record meanwhile, so nothing was written.")
                        .arg(save.id)});
            }
            found->fields = save.edited;
            return checkedWrite(save.collection, save.id, save.edited);
        }
        // No document is stored. With a base that had a revision, the record was deleted after it
        // was read, and the save is refused. Otherwise this is a first write, and the edited
        // fields go out whole with nothing to merge.
        if (!stored) {
            // A record that was stored and is gone now is not created again.
            if (baseStored) {
                found->deleted = true;
                return UpdateDecision::refuse(DatabaseError{deletedElsewhereText()});
            }
            found->fields = save.edited;
            return checkedWrite(save.collection, save.id, save.edited);
        }
        // Only a document written since the base was read needs reading back: one
        // still at the base's revision holds what the base holds. Without a base, what
        // is stored now is the base: every field the record holds otherwise is written.
        std::optional<DocumentFields> base = save.base;
        // Stays empty when the merge needs no second reading. For example, with a base at revision
        // r1 and the document still at r1 it is left empty; with the document at r2 it is read
        // back, so that the merge can see what the other writer changed. When the stored document
        // itself becomes the base, it is also left empty.
        std::optional<DocumentFields> storedAsRead;
        if (!base)
            base = save.readBack(*stored);
        else if (!baseStored || stored->revision != save.baseRevision)
            storedAsRead = save.readBack(*stored);
        // The user's choice counts only for the very revision it was made against. If it was made
        // at r5 and the document is now at r6, the choice is dropped and the merge decides afresh,
        // so that changes the user never saw are not settled by an old answer.
        std::optional<ConflictResolution::Choice> choice;
        if (save.resolution && save.resolution->storedRevision == stored->revision)
            choice = save.resolution->choice;
        const RecordMerge::Result merged = RecordMerge::merge(*base, save.edited, stored->fields, storedAsRead, choice);
        switch (merged.outcome) {
        case RecordMerge::Result::Outcome::conflict:
            // The stored revision travels with the conflict, because a later resolution must name
            // it to be accepted by the comparison above.
            found->conflict = SaveConflict{stored->revision, merged.conflicts};
            return UpdateDecision::refuse(DatabaseError{conflictText(*found->conflict)});
        case RecordMerge::Result::Outcome::unchanged:
            // Nothing is written, yet the fields are noted, so the caller still receives the
            // stored document as the result of a successful save.
            found->fields = stored->fields;
            return UpdateDecision::keep();
        case RecordMerge::Result::Outcome::write:
            break;
        }
        // The merged document is checked, not the edited one, because it is what will be stored
        // and may hold fields that the edited record lacks.
        found->fields = merged.fields;
        return checkedWrite(save.collection, save.id, merged.fields);
    };
    m_store->updateDocument(
        save.collection, save.id, std::move(decide),
        [guard = QPointer(this), found, id = save.id, finish](const WriteOutcome &outcome) {
            answerInOrder(guard, [found, id, finish, outcome] {
                FieldsSaveOutcome result;
                // A noted conflict counts only if the step really ended in a refusal; a failure of
                // another kind is reported as an error. With neither, the result is put together
                // from the noted fields and the revision the database returned.
                if (found->conflict && outcome.refused)
                    result.conflict = found->conflict;
                else if (outcome.error)
                    result.error = outcome.error;
                else
                    result.written = Document{id, found->fields, outcome.revision};
                // Set in addition to the error, so a caller can react to the deletion itself and
                // not just show its text.
                result.deletedElsewhere = found->deleted && outcome.refused;
                finish(result);
            });
        });
}

// Turns a stored document into a record and back into fields, so it is compared in the same form
// as the base and the edited record, which Kind also wrote. Differences that this program's own
// reading and writing would even out then don't look like changes. The const_cast is there only
// because QPointer needs a non-const pointer.
template<typename Record>
std::function<DocumentFields(const Document &)> FirestoreManager::readBack() const
{
    return [guard = QPointer(const_cast<FirestoreManager *>(this))](const Document &document) {
        // Without the store there is nothing to resolve references against: then the
        // document counts as what it holds.
        if (!guard)
            return document.fields;
        return Kind<Record>::write(Kind<Record>::read(document, guard->m_engine.lookup()));
    };
}

// Changes an outcome in fields into one in records. Conflict, error and deletion pass through
// unchanged; the written document needs the lookup to resolve its references. A null lookup means
// the store is gone, and the caller then gets an error in place of the record.
template<typename Record>
SaveOutcome<Record> FirestoreManager::readOutcome(const FieldsSaveOutcome &outcome, const RecordLookup *lookup)
{
    SaveOutcome<Record> result;
    result.conflict = outcome.conflict;
    result.error = outcome.error;
    result.deletedElsewhere = outcome.deletedElsewhere;
    if (outcome.written) {
        if (lookup)
            result.written = Kind<Record>::read(*outcome.written, *lookup);
        else
            result.error = DatabaseError{tr("The database is not available")};
    }
    return result;
}

// Saves an edit against the record the editor started from. The identifiers decide the kind of
// save: base "a1" with edited "a1" is merged into the stored document, while base "a1" with edited
// "b2" is a creation that fails if "b2" is taken. The record under "a1" is not touched here.
template<typename Record>
void FirestoreManager::save(const Record &edited, const Record &base, std::optional<ConflictResolution> resolution,
                            SaveCompletion<Record> completion)
{
    // The values are given by position, so their order must follow the members of FieldsSave.
    FieldsSave fields{Kind<Record>::collection(),
                      edited.id,
                      Kind<Record>::write(base),
                      Kind<Record>::write(edited),
                      base.revision.value,
                      !Identifiers::same(edited.id, base.id),
                      resolution,
                      readBack<Record>(),
                      Kind<Record>::saveFailure()};
    // The guard is tested before m_engine is touched, as the answer may come after the store has
    // been destroyed. Only the chosen side of the conditional is evaluated.
    saveFields(std::move(fields), [this, guard = QPointer(this), completion](const FieldsSaveOutcome &outcome) {
        if (completion)
            completion(readOutcome<Record>(outcome, guard ? &m_engine.lookup() : nullptr));
    });
}

template<typename Record>
void FirestoreManager::create(const Record &record, SaveCompletion<Record> completion)
{
    // Base, resolution and readBack are left unset: with creating set, the decision returns before
    // it would use them.
    FieldsSave fields;
    fields.collection = Kind<Record>::collection();
    fields.id = record.id;
    fields.edited = Kind<Record>::write(record);
    fields.creating = true;
    fields.failureMessage = Kind<Record>::saveFailure();
    saveFields(std::move(fields), [this, guard = QPointer(this), completion](const FieldsSaveOutcome &outcome) {
        if (completion)
            completion(readOutcome<Record>(outcome, guard ? &m_engine.lookup() : nullptr));
    });
}

template<typename Record>
void FirestoreManager::savePlain(const Record &record, Completion completion)
{
    // The base is the record the store holds at this moment, not one supplied by the caller. If
    // the store holds none, base and revision stay empty, and an existing document is then read
    // back and used as the base.
    const std::optional<Record> base = find<Record>(record.id);
    FieldsSave fields{Kind<Record>::collection(),
                      record.id,
                      base ? std::optional(Kind<Record>::write(*base)) : std::nullopt,
                      Kind<Record>::write(record),
                      base ? base->revision.value : DocumentRevision(),
                      false,
                      std::nullopt,
                      readBack<Record>(),
                      Kind<Record>::saveFailure()};
    saveFields(std::move(fields), [completion](const FieldsSaveOutcome &outcome) {
        if (!completion)
            return;
        // A conflict leaves the error empty, so passing the error on alone would look like
        // success. Plain saves can't offer a choice, hence the conflict becomes an error text.
        if (outcome.conflict)
            completion(DatabaseError{conflictText(*outcome.conflict)});
        else
            completion(outcome.error);
    });
}

// The guards are built from the record as passed in, so for an area its own isGroup() decides
// whether members are looked for.
template<typename Record>
void FirestoreManager::remove(const Record &record, Completion completion)
{
    removeDocument(Kind<Record>::collection(), record.id, Kind<Record>::guards(record), Kind<Record>::deleteFailure(),
                   std::move(completion));
}

void FirestoreManager::removeDocument(const QString &collection, const QString &id, const QList<ReferenceGuard> &guards,
                                     const QString &failureMessage, Completion completion)
{
    // Unlike in saveFields, the completion may be empty here, since remove passes the user's own
    // without wrapping it.
    auto finish = [failureMessage, completion = std::move(completion)](std::optional<DatabaseError> error) {
        if (error)
            ConsoleOutput::printLine(failureMessage + error->fullText());
        if (completion)
            completion(error);
    };
    if (std::optional<QString> problem = unusableTarget(collection, id)) {
        QMetaObject::invokeMethod(
            this, [this, finish, error = DatabaseError{*problem}] { runInOrder([finish, error] { finish(error); }); },
            Qt::QueuedConnection);
        return;
    }
    // The guards go along with the delete so that the database looks for referrers in the same
    // step. A check made beforehand could miss a reference added in between.
    m_store->deleteUnreferencedDocument(
        collection, id, guards, [guard = QPointer(this), finish](const WriteOutcome &outcome) {
            // The guard is captured again for the inner step, which may run later than this
            // callback and needs the store to describe the referrers.
            answerInOrder(guard, [guard, finish, outcome] {
                if (!outcome.error) {
                    finish(std::nullopt);
                    return;
                }
                // Only a refusal that lists referrers is reworded below; other errors, and all
                // errors once the store is gone, are passed on as they came.
                if (!outcome.refused || outcome.referrers.isEmpty() || !guard) {
                    finish(outcome.error);
                    return;
                }
                // Name what still refers to it, as the user knows it.
                constexpr qsizetype kNamed = 5;
                QStringList named;
                for (qsizetype i = 0; i < std::min(kNamed, outcome.referrers.size()); ++i)
                    named.append(guard->describeDocument(outcome.referrers.at(i)));
                QString list = named.join(QStringLiteral(", "));
                // With seven referrers the text names five and ends in "and 2 more"; with exactly
                // five there is no ending.
                if (outcome.referrers.size() > kNamed)
                    list = tr("%1 and %2 more").arg(list).arg(outcome.referrers.size() - kNamed);
                finish(DatabaseError{tr("Other records still refer to it: %1.").arg(list)});
            });
        });
}

// Titles come from the records the store holds. A location "l1" titled "North" reads as the
// location “North” (l1); if it is unknown or untitled, only the identifier is quoted. A collection
// without a case here is shown under its own name.
QString FirestoreManager::describeDocument(const DocumentKey &key) const
{
    auto named = [&key](const QString &kind, const std::optional<QString> &title) {
        if (!title || title->isEmpty())
            return tr("the %1 \u201C%2\u201D").arg(kind, key.id);
        return tr("the %1 \u201C%2\u201D (%3)").arg(kind, *title, key.id);
    };
    // Works for whatever the find methods return, as long as it can be tested and has a title
    // behind the arrow; a failed look-up gives no title.
    auto titleOf = [](const auto &record) { return record ? std::optional(record->title) : std::nullopt; };
    if (key.collection == RecordDocuments::locationsCollection())
        return named(tr("location"), titleOf(findLocation(key.id)));
    if (key.collection == RecordDocuments::areasCollection())
        return named(tr("area"), titleOf(findArea(key.id)));
    if (key.collection == RecordDocuments::poisCollection())
        return named(tr("point of interest"), titleOf(findPOI(key.id)));
    return named(key.collection, std::nullopt);
}

// Look-ups and comparisons by kind

// The parents are taken from their arrays rather than from the copies the records
// share: an array assigned again with equal records (the same fields written again)
// holds their new revisions.
template<>
std::optional<Resort> FirestoreManager::find<Resort>(const QString &id) const
{
    // The index gives a position in m_resorts, so index and array must be kept in step. A negative
    // position means the identifier is unknown, and a hit is returned as a copy.
    const qsizetype index = m_engine.resortIndex().indexOf(id);
    return index < 0 ? std::nullopt : std::optional(m_resorts.at(index));
}

template<>
std::optional<Location> FirestoreManager::find<Location>(const QString &id) const
{
    const qsizetype index = m_engine.locationIndex().indexOf(id);
    return index < 0 ? std::nullopt : std::optional(m_locations.at(index));
}

template<>
std::optional<Area> FirestoreManager::find<Area>(const QString &id) const
{
    const qsizetype index = m_engine.areaIndex().indexOf(id);
    return index < 0 ? std::nullopt : std::optional(m_areas.at(index));
}

template<>
std::optional<POI> FirestoreManager::find<POI>(const QString &id) const
{
    return findPOI(id);
}

template<>
std::optional<IconCategory> FirestoreManager::find<IconCategory>(const QString &id) const
{
    return findIconCategory(id);
}

// Answers from the arrays in memory, without asking the database, so it can differ from what the
// guards find at the delete. Every location in the array must have its resort set, as it is
// dereferenced untested.
template<>
bool FirestoreManager::isReferred<Resort>(const Resort &resort) const
{
    return std::any_of(m_locations.begin(), m_locations.end(),
                       [&](const Location &location) { return Identifiers::same(location.resort->id, resort.id); });
}

template<>
bool FirestoreManager::isReferred<Location>(const Location &location) const
{
    return std::any_of(m_areas.begin(), m_areas.end(),
                       [&](const Area &area) { return Identifiers::same(area.location->id, location.id); });
}

// Looks in three places and stops at the first hit: members of a group, resolved places of points
// of interest, then places that could not be resolved.
template<>
bool FirestoreManager::isReferred<Area>(const Area &area) const
{
    if (area.isGroup()) {
        const bool hasMembers = std::any_of(m_areas.begin(), m_areas.end(), [&](const Area &other) {
            // An area whose groupID names itself does not count as its own member.
            return !Identifiers::same(other.id, area.id) && Identifiers::same(other.groupID, area.id);
        });
        if (hasMembers)
            return true;
    }
    // Built from m_pois when first asked for and reused while it remains built, so repeated
    // questions don't go through every point of interest again.
    if (!m_areaReferences.isBuilt())
        m_areaReferences.build(m_pois);
    if (m_areaReferences.hasPlacesIn(area.id))
        return true;
    // Places the store could not resolve still name their area in the document.
    const ReferenceGuard places = Kind<Area>::guards(area).first();
    const QSet<QString> &unresolved = m_areaReferences.withUnresolvedPlaces();
    // Each identifier is turned into a position in m_pois, and one no longer in the index is
    // skipped. The unresolved places are then wrapped as a document with a single field, the form
    // that refersTo reads.
    return std::any_of(unresolved.begin(), unresolved.end(), [&](const QString &id) {
        const qsizetype position = m_engine.poiIndex().indexOf(id);
        return position >= 0
            && places.refersTo(DocumentFields{{places.field, DocumentValue(m_pois.at(position).unresolvedLocations)}},
                               area.id);
    });
}

template<>
bool FirestoreManager::isReferred<POI>(const POI &) const
{
    return false;
}

template<>
bool FirestoreManager::isReferred<IconCategory>(const IconCategory &) const
{
    return false;
}

// Compares the records as they would be written, so the names returned are document fields, and a
// difference that is not stored does not show up.
template<typename Record>
QStringList FirestoreManager::changedFields(const Record &before, const Record &after) const
{
    return RecordMerge::changedFields(Kind<Record>::write(before), Kind<Record>::write(after));
}

// Carries edits made since a save was sent over to what was written. The three records must keep
// their roles: saved is the state sent, edited the state now, written the result. The new record
// takes its identifier and revision from written, so it stands at the stored revision.
template<typename Record>
Record FirestoreManager::rebase(const Record &saved, const Record &edited, const Record &written) const
{
    const DocumentFields fields =
        RecordMerge::rebase(Kind<Record>::write(saved), Kind<Record>::write(edited), Kind<Record>::write(written));
    return Kind<Record>::read(Document{written.id, fields, written.revision.value}, m_engine.lookup());
}

// Plain saves and deletes

void FirestoreManager::saveResort(const Resort &resort, Completion completion)
{
    // These five calls are what instantiates savePlain; the list at the end of the file leaves it
    // out.
    savePlain(resort, std::move(completion));
}

void FirestoreManager::saveLocation(const Location &location, Completion completion)
{
    savePlain(location, std::move(completion));
}

void FirestoreManager::saveArea(const Area &area, Completion completion)
{
    savePlain(area, std::move(completion));
}

void FirestoreManager::savePOI(const POI &poi, Completion completion)
{
    savePlain(poi, std::move(completion));
}

void FirestoreManager::saveIconCategory(const IconCategory &iconCategory, Completion completion)
{
    savePlain(iconCategory, std::move(completion));
}

void FirestoreManager::deleteResort(const Resort &resort, Completion completion)
{
    remove(resort, std::move(completion));
}

void FirestoreManager::deleteLocation(const Location &location, Completion completion)
{
    remove(location, std::move(completion));
}

void FirestoreManager::deleteArea(const Area &area, Completion completion)
{
    remove(area, std::move(completion));
}

void FirestoreManager::deletePOI(const POI &poi, Completion completion)
{
    remove(poi, std::move(completion));
}

void FirestoreManager::deleteIconCategory(const IconCategory &iconCategory, Completion completion)
{
    remove(iconCategory, std::move(completion));
}

// Every kind's instances, for the editors.
#define ZEFA_RECORD_WRITES(Record)                                                                                   \
    template void FirestoreManager::save<Record>(const Record &, const Record &, std::optional<ConflictResolution>,  \
                                                 SaveCompletion<Record>);                                            \
    template void FirestoreManager::create<Record>(const Record &, SaveCompletion<Record>);                          \
    template void FirestoreManager::remove<Record>(const Record &, Completion);                                     \
    template QStringList FirestoreManager::changedFields<Record>(const Record &, const Record &) const;              \
    template Record FirestoreManager::rebase<Record>(const Record &, const Record &, const Record &) const;
// The template bodies live in this source file, so other files can link only against the instances
// made here. A further kind needs a Kind specialization, its own find and isReferred, and a line
// in this list.
ZEFA_RECORD_WRITES(Resort)
ZEFA_RECORD_WRITES(Location)
ZEFA_RECORD_WRITES(Area)
ZEFA_RECORD_WRITES(POI)
ZEFA_RECORD_WRITES(IconCategory)
#undef ZEFA_RECORD_WRITES
