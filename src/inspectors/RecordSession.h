#pragma once

#include "inspectors/EditorSession.h"
#include "navigation/SelectionManager.h"
#include "store/FirestoreManager.h"

#include <utility>

// The editing lifecycle of one record kind, written once for all five editors.
//
//   given record ──setGiven──▶ edited copy ◀──setEdited── the editor's fields
//
// - setGiven(record): the record the editor edits (the frame hands it when the
//   selection moves to another record, the resort editor at every store change; a
//   creation window hands a fresh template). The edited copy becomes that record;
//   in creating mode the kind then applies its creation defaults. An equal record
//   changes nothing, so a store update that does not touch the record keeps the edits.
// - setEdited(next): every user edit. The kind's edit rules run on `next` (in one
//   place, in their order), then the identifier check (when the id changed), the
//   validity check, and the signals.
// - isModified: edited != given, the whole record.
// - save / remove / create: one store call each, its outcome reported (see
//   EditorSession). After a successful save the saved record becomes the given one
//   (unless the kind follows the store, as the resort editor does), so the editor
//   shows "unmodified" only for data that was stored.
//
// A kind plugs in by deriving from RecordSession<Record> and overriding the hooks
// below; nothing else of the flow is repeated. Widgets then bind to the session:
// they write through setEdited() and refresh from edited() on editedChanged. See
// ResortSession, LocationSession and AreaSession for complete kinds.
template<typename Record>
class RecordSession : public EditorSession
{
public:
    using Completion = FirestoreManager::Completion;

    RecordSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                  Record initialEdited, QObject *parent = nullptr)
        : EditorSession(store, selection, context, parent)
        , m_given(initialEdited)
        , m_edited(std::move(initialEdited))
    {
    }

    const Record &given() const { return m_given; }
    const Record &edited() const { return m_edited; }
    bool hasGiven() const { return m_hasGiven; }

    bool isModified() const override { return m_edited != m_given; }

    void setGiven(const Record &given)
    {
        if (m_hasGiven && given == m_given)
            return;
        m_hasGiven = true;
        m_given = given;
        Record next = given;
        if (context() == EditingContext::creating)
            applyCreationDefaults(next);
        replaceEdited(std::move(next));
    }

    void setEdited(Record next)
    {
        if (next == m_edited)
            return;
        const Record previous = m_edited;
        applyEditRules(previous, next);
        assignEdited(std::move(next), previous, ChangeOrigin::userEdit);
    }

    void revert() override { replaceEdited(m_given); }

    void save() override
    {
        if (!saveCondition())
            return;
        const Record saved = m_edited;
        const QString givenID = m_given.id;
        startWrite(
            WriteFailure::Operation::save, saved.title, saved.id,
            [this, saved](auto done) { storeWrite(saved, std::move(done)); },
            [this, saved, givenID](bool ok) {
                // The editor still shows the record it saved: the stored record is now
                // the reference, and further typing stays modified against it.
                if (ok && adoptsSavedRecord() && m_given.id == givenID) {
                    m_given = saved;
                    publishFlags();
                }
            });
        selectAfterSave(saved);
    }

    void remove() override
    {
        if (context() != EditingContext::updating)
            return;
        const Record deleted = m_given;
        startWrite(WriteFailure::Operation::remove, deleted.title, deleted.id,
                   [this, deleted](auto done) { storeDelete(deleted, std::move(done)); });
        selectAfterDelete(deleted);
    }

    void create() override
    {
        if (context() != EditingContext::creating || !isItemValid())
            return;
        const Record created = m_edited;
        startWrite(
            WriteFailure::Operation::create, created.title, created.id,
            [this, created](auto done) { storeWrite(created, std::move(done)); },
            [this](bool ok) {
                if (ok)
                    Q_EMIT this->created();
            });
        selectAfterCreate(m_given, created);
    }

    void prepareForCreation() override
    {
        if (context() != EditingContext::creating)
            return;
        m_hasGiven = false;
        setGiven(makeTemplate());
    }

protected:
    // Hooks of a kind.

    // The template of a creation window (Resort::makeNew, ...).
    virtual Record makeTemplate() const = 0;
    // Creating mode, after the edited copy became the given record: the defaults
    // taken from the creation windows' selection.
    virtual void applyCreationDefaults(Record &edited) const { Q_UNUSED(edited) }
    // A user edit from `previous` to `next`; may adjust `next`.
    virtual void applyEditRules(const Record &previous, Record &next) const
    {
        Q_UNUSED(previous)
        Q_UNUSED(next)
    }
    // A replacement of the edited copy from `previous` to `next` (another record
    // given, discard, a template); may adjust `next`. Kinds whose rules follow every
    // change of the copy, not only the user's, run them here too.
    virtual void applyReplacementRules(const Record &previous, Record &next) const
    {
        Q_UNUSED(previous)
        Q_UNUSED(next)
    }
    // Whether a new record may be created from `edited`: a free identifier (nothing
    // exempt, so a stored record's own identifier counts as taken) and a title.
    virtual bool itemValidFor(const Record &edited) const
    {
        return store().isIDAvailable(edited.id, QString()) && !edited.title.isEmpty();
    }
    virtual void storeWrite(const Record &record, Completion completion) = 0;
    virtual void storeDelete(const Record &record, Completion completion) = 0;
    // The selection changes after the actions (made right after the store call
    // started, without waiting for it).
    virtual void selectAfterSave(const Record &saved) { Q_UNUSED(saved) }
    virtual void selectAfterDelete(const Record &deleted) { Q_UNUSED(deleted) }
    virtual void selectAfterCreate(const Record &given, const Record &created)
    {
        Q_UNUSED(given)
        Q_UNUSED(created)
    }
    // Whether a successful save makes the saved record the given one. The resort
    // editor is handed the store's record at every change instead.
    virtual bool adoptsSavedRecord() const { return true; }

    // For kinds whose rules need the edited copy adjusted outside a user edit.
    void replaceEdited(Record next)
    {
        const Record previous = m_edited;
        applyReplacementRules(previous, next);
        assignEdited(std::move(next), previous, ChangeOrigin::replaced);
    }

private:
    void assignEdited(Record next, const Record &previous, ChangeOrigin origin)
    {
        const bool changed = next != previous;
        m_edited = std::move(next);
        if (changed) {
            if (m_edited.id != previous.id)
                setIDValid(store().isIDAvailable(m_edited.id, m_given.id));
            setItemValid(itemValidFor(m_edited));
        }
        publishFlags();
        Q_EMIT editedChanged(origin);
    }

    Record m_given;
    Record m_edited;
    bool m_hasGiven = false;
};
