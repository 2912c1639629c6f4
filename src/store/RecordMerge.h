#pragma once

#include "model/DocumentRevision.h"
#include "model/DocumentValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One field that both the editor and someone else changed, to different values.
// A value is nullopt where that side has no such field.
struct FieldConflict
{
    QString field;
    std::optional<DocumentValue> mine;
    std::optional<DocumentValue> stored;
    bool operator==(const FieldConflict &) const = default;
};

// A save that found the same fields changed elsewhere: the conflicting fields, and
// the revision of the stored document they were compared with.
struct SaveConflict
{
    DocumentRevision storedRevision;
    QList<FieldConflict> fields;
    bool operator==(const SaveConflict &) const = default;
};

// The user's answer to a conflict. It holds only for the stored revision the
// conflict was found at: a document changed again meanwhile is compared anew.
struct ConflictResolution
{
    enum class Choice {
        keepMine,  // the conflicting fields take the editor's values
        useStored, // the conflicting fields keep the stored values; the rest of the edit is saved
    };
    Choice choice = Choice::keepMine;
    DocumentRevision storedRevision;
};

// How a save becomes one whole-document write that changes nothing but what the user
// changed. All maps are field maps of one document:
//
// - `base`: the record the editor started from, encoded by the kind's writer;
// - `edited`: the edited record, encoded the same way;
// - `stored`: the document as it is stored now, exactly;
// - `storedAsRead`: the stored document read into a record and encoded again, which
//   is what ZEFA makes of it (nullopt when it did not change since `base` was read).
//
// The user's changes are the fields whose value differs between `base` and `edited`;
// the other side's those that differ between `base` and `storedAsRead`. The write is
// `stored` with the user's changed fields replaced (or removed) and nothing else, so
// fields ZEFA does not model and values it could not read stay as they are. A field
// both sides changed to different values is a conflict, unless a resolution says
// which side wins.
namespace RecordMerge {

// The names of the fields whose values differ, a field missing on one side included:
// first those of `after` in its order, then those only `before` has.
QStringList changedFields(const DocumentFields &before, const DocumentFields &after);

struct Result
{
    enum class Outcome { write, unchanged, conflict };
    Outcome outcome = Outcome::unchanged;
    DocumentFields fields;            // write: the whole document to write
    QList<FieldConflict> conflicts;   // conflict: what both sides changed
};

Result merge(const DocumentFields &base, const DocumentFields &edited, const DocumentFields &stored,
             const std::optional<DocumentFields> &storedAsRead,
             std::optional<ConflictResolution::Choice> resolution = std::nullopt);

// `written` with the fields that `edited` changed against `saved` taken from `edited`:
// an edit made while a save of `saved` was under way, moved onto what was written.
DocumentFields rebase(const DocumentFields &saved, const DocumentFields &edited, const DocumentFields &written);

} // namespace RecordMerge
