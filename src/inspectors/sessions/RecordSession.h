#pragma once

#include "inspectors/sessions/EditorSession.h"
#include "navigation/core/SelectionManager.h"
#include "store/FirestoreManager.h"
#include "store/Identifiers.h"

#include <utility>

// The editing lifecycle of one record kind, written once for all five editors.
//
//   given record ──setGiven──▶ edited copy ◀──setEdited── the editor's fields
//
// - showStored(id) (updating mode): the frame hands the selected identifier. The
//   store's record of it becomes the given record, or, when the store holds none,
//   the kind's stand-in (the same one for as long as that identifier stays). The
//   record already shown is not handed again: it is followed (below).
// - setGiven(record): the record the editor edits (another record selected, a
//   creation window's fresh template). The edited copy becomes that record, unsaved
//   edits are dropped; in creating mode the kind then applies its creation defaults.
//   An equal record changes nothing.
// - Following the store (updating mode): at every change of the store, the shown
//   record is looked up again. Without an unsaved edit a changed record is shown at
//   once. With one, the edit stays and storeState says "changed elsewhere" with the
//   changed fields; a record deleted elsewhere makes it "deleted elsewhere", which
//   holds back saving until the edit is discarded. The editor never drops an edit
//   on its own.
// - setEdited(next): every user edit. The kind's edit rules run on `next` (in one
//   place, in their order), then the identifier check (when the id changed), the
//   validity check, and the signals.
// - isModified: edited != given, the whole record.
// - save: the store merges the edit into the record as stored now (the given record
//   is the base), or reports a conflict (conflictFound; resolveConflict saves again).
//   After a successful save the editor shows the record as written, unmodified, also
//   when it was saved under a new identifier.
// - revert: the record as stored now (the given one when there is none).
// - remove / create: one store call each, their outcome reported (see EditorSession).
//
// A kind plugs in by deriving from RecordSession<Record> and overriding the hooks
// below; nothing else of the flow is repeated. Widgets then bind to the session:
// they write through setEdited() and refresh from edited() on editedChanged. See
// ResortSession, LocationSession and AreaSession for complete kinds.
template<typename Record>
class RecordSession : public EditorSession
{
public:
    RecordSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                  Record initialEdited, QObject *parent = nullptr)
        : EditorSession(store, selection, context, parent)
        , m_given(initialEdited)
        , m_edited(std::move(initialEdited))
    {
        if (context == EditingContext::updating)
            connect(this, &EditorSession::storeDependentChanged, this, [this] { followStore(); });
    }

    const Record &given() const { return m_given; }
    const Record &edited() const { return m_edited; }
    bool hasGiven() const { return m_hasGiven; }

    bool isModified() const override { return m_edited != m_given; }

    void showStored(const QString &id) override
    {
        if (m_hasGiven && Identifiers::same(id, m_given.id)) {
            followStore();
            return;
        }
        m_waitingForStore = false;
        if (const std::optional<Record> stored = store().template find<Record>(id)) {
            m_givenStored = true;
            setGiven(*stored);
        } else {
            if (!m_standIn || m_standIn->id != id)
                m_standIn = makeStandIn(id);
            m_givenStored = false;
            setGiven(*m_standIn);
        }
        setStoreState(StoreState::current);
    }

    void setGiven(const Record &given)
    {
        if (m_hasGiven && given == m_given) {
            m_given.revision = given.revision;
            return;
        }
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

    void revert() override
    {
        if (context() == EditingContext::updating && m_hasGiven) {
            if (const std::optional<Record> stored = store().template find<Record>(m_given.id)) {
                m_given = *stored;
                m_givenStored = true;
                setStoreState(StoreState::current);
            }
        }
        replaceEdited(m_given);
    }

    void save() override { saveResolving(std::nullopt); }

    void resolveConflict(const ConflictResolution &resolution) override { saveResolving(resolution); }

    void remove() override
    {
        if (context() != EditingContext::updating)
            return;
        const Record deleted = m_given;
        startWrite(WriteFailure::Operation::remove, deleted.title, deleted.id, [this, deleted](WriteDone done) {
            store().template remove<Record>(deleted, [done](std::optional<DatabaseError> error) { done({error, std::nullopt}); });
        });
        selectAfterDelete(deleted);
    }

    void create() override
    {
        if (context() != EditingContext::creating || !canCreate())
            return;
        const Record created = m_edited;
        QPointer<EditorSession> self(this);
        startWrite(WriteFailure::Operation::create, created.title, created.id, [this, self, created](WriteDone done) {
            store().template create<Record>(created, [self, done](const SaveOutcome<Record> &outcome) {
                done({outcome.error, std::nullopt});
                if (self && outcome.written)
                    Q_EMIT self->created();
            });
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
    // The record shown for an identifier the store does not hold (a placeholder
    // under that identifier).
    virtual Record makeStandIn(const QString &id) const = 0;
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
    // The selection changes after the actions (made right after the store call
    // started, without waiting for it).
    virtual void selectAfterSave(const Record &saved) { Q_UNUSED(saved) }
    virtual void selectAfterDelete(const Record &deleted) { Q_UNUSED(deleted) }
    virtual void selectAfterCreate(const Record &given, const Record &created)
    {
        Q_UNUSED(given)
        Q_UNUSED(created)
    }

    // For kinds whose rules need the edited copy adjusted outside a user edit.
    void replaceEdited(Record next)
    {
        const Record previous = m_edited;
        applyReplacementRules(previous, next);
        assignEdited(std::move(next), previous, ChangeOrigin::replaced);
    }

private:
    void saveResolving(const std::optional<ConflictResolution> &resolution)
    {
        if (!saveCondition())
            return;
        const Record saved = m_edited;
        const Record base = m_given;
        QPointer<EditorSession> self(this);
        startWrite(WriteFailure::Operation::save, saved.title, saved.id,
                   [this, self, saved, base, resolution](WriteDone done) {
                       store().template save<Record>(saved, base, resolution, [this, self, saved, done](const SaveOutcome<Record> &outcome) {
                           if (self) {
                               if (outcome.written)
                                   adoptWritten(saved, *outcome.written);
                               else if (outcome.deletedElsewhere)
                                   setStoreState(StoreState::deletedElsewhere);
                           }
                           done({outcome.error, outcome.conflict});
                       });
                   });
        selectAfterSave(saved);
    }

    // After a save: the record as written becomes the given one and is shown, with
    // whatever was typed since the save started on top of it.
    void adoptWritten(const Record &saved, const Record &written)
    {
        const bool typedMeanwhile = m_edited != saved;
        // The store still holds its earlier record (or none) until its listener
        // delivers: that is not a change elsewhere.
        m_waitingForStore = true;
        m_storeBeforeDelivery = store().template find<Record>(written.id);
        m_given = written;
        m_givenStored = true;
        setStoreState(StoreState::current);
        replaceEdited(typedMeanwhile ? store().template rebase<Record>(saved, m_edited, written) : written);
    }

    void followStore()
    {
        if (context() != EditingContext::updating || !m_hasGiven)
            return;
        const std::optional<Record> stored = store().template find<Record>(m_given.id);
        if (m_waitingForStore) {
            const bool same = stored.has_value() == m_storeBeforeDelivery.has_value()
                && (!stored || (*stored == *m_storeBeforeDelivery && stored->revision == m_storeBeforeDelivery->revision));
            if (same)
                return;
            m_waitingForStore = false;
            m_storeBeforeDelivery.reset();
        }
        if (!stored) {
            if (m_givenStored)
                setStoreState(StoreState::deletedElsewhere);
            return;
        }
        if (*stored == m_given) {
            m_given.revision = stored->revision;
            m_givenStored = true;
            setStoreState(StoreState::current);
            publishFlags();
            return;
        }
        if (!isModified()) {
            m_givenStored = true;
            m_given = *stored;
            setStoreState(StoreState::current);
            replaceEdited(*stored);
            return;
        }
        setStoreState(StoreState::changedElsewhere, store().changedFields(m_given, *stored));
    }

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
    // Whether the given record is one the store held (not a stand-in or template).
    bool m_givenStored = false;
    std::optional<Record> m_standIn;
    // After a save, until the store's record is no longer the one it held then.
    bool m_waitingForStore = false;
    std::optional<Record> m_storeBeforeDelivery;
};
