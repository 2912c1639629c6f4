/*
 * Works out what a save has to write by comparing field maps key by key. merge() lists the user's
 * changes with changedFields(), looks among them for fields the other side changed too, and then
 * either stops with the conflicts or copies the remaining changes onto the stored document through
 * take(). rebase() uses the same two helpers but looks for no conflicts.
 */
#include "store/RecordMerge.h"

namespace {

std::optional<DocumentValue> valueOf(const DocumentFields &fields, const QString &key)
{
    if (const DocumentValue *value = fields.find(key))
        return *value;
    return std::nullopt;
}

// `target` with `key` set as `source` has it (removed when `source` has no such field).
void take(DocumentFields &target, const DocumentFields &source, const QString &key)
{
    if (const DocumentValue *value = source.find(key))
        target.insert(key, *value);
    else
        target.remove(key);
}

} // namespace

namespace RecordMerge {

QStringList changedFields(const DocumentFields &before, const DocumentFields &after)
{
    QStringList changed;
    for (const auto &[key, value] : after) {
        const DocumentValue *earlier = before.find(key);
        if (!earlier || !(*earlier == value))
            changed.append(key);
    }
    for (const auto &[key, value] : before) {
        Q_UNUSED(value)
        if (!after.contains(key))
            changed.append(key);
    }
    return changed;
}

Result merge(const DocumentFields &base, const DocumentFields &edited, const DocumentFields &stored,
             const std::optional<DocumentFields> &storedAsRead, std::optional<ConflictResolution::Choice> resolution)
{
    Result result;
    const QStringList mine = changedFields(base, edited);
    QStringList written = mine;
    if (storedAsRead) {
        const QStringList theirs = changedFields(base, *storedAsRead);
        for (const QString &key : mine) {
            if (!theirs.contains(key))
                continue;
            // A removed field is nullopt here, so two removals agree, while a removal against a
            // new value is a conflict.
            const std::optional<DocumentValue> myValue = valueOf(edited, key);
            const std::optional<DocumentValue> storedValue = valueOf(*storedAsRead, key);
            if (myValue == storedValue)
                continue; // both made the same change
            result.conflicts.append({key, myValue, storedValue});
        }
    }
    if (!result.conflicts.isEmpty()) {
        if (!resolution) {
            result.outcome = Result::Outcome::conflict;
            return result;
        }
        // Dropping a name from `written` keeps the stored value, because the result starts as a
        // copy of `stored`. With title and icon edited and a conflict on title, only icon is
        // written.
        if (*resolution == ConflictResolution::Choice::useStored) {
            for (const FieldConflict &conflict : std::as_const(result.conflicts))
                written.removeOne(conflict.field);
        }
        result.conflicts.clear();
    }

    result.fields = stored;
    for (const QString &key : std::as_const(written))
        take(result.fields, edited, key);
    // Compared with the document exactly as stored, so an edit that only repeats what is already
    // there ends as unchanged.
    result.outcome = result.fields == stored ? Result::Outcome::unchanged : Result::Outcome::write;
    return result;
}

DocumentFields rebase(const DocumentFields &saved, const DocumentFields &edited, const DocumentFields &written)
{
    DocumentFields result = written;
    for (const QString &key : changedFields(saved, edited))
        take(result, edited, key);
    return result;
}

} // namespace RecordMerge
