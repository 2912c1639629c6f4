#pragma once

#include "model/EditingContext.h"
#include "model/SidebarItem.h"
#include "platform/DocumentDatabase.h"
#include "store/RecordMerge.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FirestoreManager;
class SelectionManager;

// What went wrong with a write: which operation, on which record, the store's own
// message and what the database service said about it.
struct WriteFailure
{
    enum class Operation { save, remove, create };

    Operation operation = Operation::save;
    QString itemTypeLabel; // "Resort", "Location", ...
    QString recordTitle;
    QString recordID;
    QString message;
    QString details;

    // "The resort “Harbor Bay” (harbor-bay) could not be saved."
    QString text() const;
    // The message, and for a save or a creation where the edit went: "The database
    // could not be reached within 60 seconds. Your changes were not saved; they are
    // kept in the editor."
    QString explanation() const;
    // "resort “Harbor Bay” (harbor-bay)"
    QString recordName() const;
};

// The widget-free half of every record editor: the lifecycle that the resort,
// location, area, point-of-interest and icon-category editors share. The record
// kind lives in RecordSession<Record> (RecordSession.h); this base holds what the
// action bar, the command channel and the frame need without knowing the kind:
// the flags, the save condition, the four actions and their outcomes.
//
// Flags and signals:
// - isModified: the edited copy differs from the given record (whole-record
//   inequality); isIDValid: the identifier field's verdict; isItemValid: a new
//   record may be created. An invalid entry (text in a field that cannot become a
//   value, such as coordinates that are no pair of numbers) holds back both saving
//   and creating until it is corrected. saveCondition = isIDValid && isModified, no
//   invalid entry and the record not deleted elsewhere; canCreate = isItemValid and
//   no invalid entry.
// - storeState: whether the shown record changed or was deleted elsewhere while
//   the editor keeps an unsaved edit of it (see RecordSession).
// - editedChanged(origin) after every change of the edited copy; `origin` tells the
//   fields whether the user's own edit caused it (then a field leaves the text under
//   the cursor alone) or the record was replaced (given, discarded, prepared).
// - storeDependentChanged when something the editor reads from the store beside
//   its record changed (the delete offer, picker entries); parentsChanged when it was
//   a collection other than the points of interest (picker entries list those only).
//
// Writes: save, remove and create call the store, wait for its outcome and report
// it. A failure keeps the edited copy (still modified), emits writeFailed and calls
// the failure reporter, which outlives the session (an editor may be gone by the
// time the store answers, the user still has to learn of the failure).
class EditorSession : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorSession)
public:
    enum class ChangeOrigin { userEdit, replaced };
    Q_ENUM(ChangeOrigin)
    using FailureReporter = std::function<void(const WriteFailure &failure)>;

    EditorSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                  QObject *parent = nullptr);
    ~EditorSession() override;

    FirestoreManager &store() const { return m_store; }
    SelectionManager &selection() const { return m_selection; }
    EditingContext context() const { return m_context; }

    // "Resort", "Location", "Area", "Point of Interest", "Icon Category".
    virtual QString itemTypeLabel() const = 0;

    virtual bool isModified() const = 0;
    bool isIDValid() const { return m_idValid; }
    bool isItemValid() const { return m_itemValid; }
    bool saveCondition() const;
    bool canCreate() const { return m_itemValid && m_invalidEntries.isEmpty(); }

    // Text a field holds that cannot become a value: `key` names the field, `reason`
    // says what is wrong (an empty reason withdraws the entry).
    void setInvalidEntry(const QString &key, const QString &reason);
    bool hasInvalidEntry() const { return !m_invalidEntries.isEmpty(); }
    // Why saving or creating is held back by an invalid entry (empty when it is not).
    QString invalidEntryReason() const;

    // The stored record compared with the one the editor started from.
    enum class StoreState {
        current,          // no change elsewhere that the editor does not show
        changedElsewhere, // changed elsewhere while an unsaved edit is kept
        deletedElsewhere, // deleted elsewhere: it can no longer be saved
    };
    Q_ENUM(StoreState)
    StoreState storeState() const { return m_storeState; }
    // The fields changed elsewhere (document field names), while changedElsewhere.
    QStringList changedElsewhereFields() const { return m_changedElsewhereFields; }
    // Whether the editor should stay although its record is gone: it holds an
    // unsaved edit of a record deleted elsewhere, which the user has not discarded.
    bool holdsEditOfDeletedRecord() const { return m_storeState == StoreState::deletedElsewhere && isModified(); }
    static QString changedElsewhereText(); // "This record was changed elsewhere."
    static QString deletedElsewhereText(); // "This record was deleted elsewhere."

    // Updating mode: shows the stored record of this identifier (a stand-in when the
    // store holds none). Another identifier replaces the record and drops unsaved
    // edits; the record already shown is only followed (see RecordSession).
    virtual void showStored(const QString &id) = 0;

    // Saves again after a conflict (conflictFound), as the user chose, for the stored
    // revision the conflict was found at.
    virtual void resolveConflict(const ConflictResolution &resolution) = 0;
    // Whether the action bar offers "Delete …" (each kind decides from the store).
    virtual bool showDeleteButton() const = 0;

    bool deletionPending() const { return m_deletionPending; }
    void setDeletionPending(bool pending);

    // The four actions of the action bar. save() does nothing unless the save
    // condition holds; create() nothing unless isItemValid.
    virtual void save() = 0;
    virtual void revert() = 0;
    virtual void remove() = 0;
    virtual void create() = 0;
    // Runs the kind's preparation of a creation window (a fresh template and the
    // defaults of the creation windows' selection). Nothing in updating mode.
    virtual void prepareForCreation() = 0;

    // Writes started and not yet answered.
    int pendingWrites() const { return m_pendingWrites; }
    void setFailureReporter(FailureReporter reporter) { m_reporter = std::move(reporter); }

Q_SIGNALS:
    void editedChanged(EditorSession::ChangeOrigin origin);
    void modifiedChanged(bool modified);
    void idValidChanged(bool valid);
    void itemValidChanged(bool valid);
    void saveConditionChanged(bool canBeSaved);
    void deletionPendingChanged(bool pending);
    void storeDependentChanged();
    void parentsChanged();
    void storeStateChanged(EditorSession::StoreState state);
    void invalidEntriesChanged();
    // A save found fields changed both here and elsewhere: nothing was written. The
    // edit stays; resolveConflict saves again as the user chooses.
    // `recordName` as WriteFailure::recordName gives it.
    void conflictFound(const SaveConflict &conflict, const QString &recordName);
    void writeSucceeded(WriteFailure::Operation operation);
    void writeFailed(const WriteFailure &failure);
    // A create was stored: a creation window closes.
    void created();

protected:
    void setIDValid(bool valid);
    void setItemValid(bool valid);
    // Call after every change of the edited copy or of the given record: compares
    // the flags with their last values and emits what changed.
    void publishFlags();

    void setStoreState(StoreState state, const QStringList &changedFields = {});

    // How a write ended: failed with the store's message, held back by a conflict to
    // resolve, or done.
    struct WriteAnswer
    {
        std::optional<DatabaseError> error;
        std::optional<SaveConflict> conflict;
    };
    using WriteDone = std::function<void(const WriteAnswer &answer)>;
    // Starts a write. `run` calls the store and answers through the function it is
    // given; `title` and `id` name the record in a failure. A failure is reported
    // (writeFailed and the failure reporter), a conflict emits conflictFound, and
    // success writeSucceeded.
    void startWrite(WriteFailure::Operation operation, const QString &title, const QString &id,
                    const std::function<void(WriteDone)> &run);

    // The sidebar entry of a resort.
    static SidebarItem resortItem(const class Resort &resort);

private:
    FirestoreManager &m_store;
    SelectionManager &m_selection;
    const EditingContext m_context;
    bool m_idValid = true;
    bool m_itemValid = true;
    bool m_deletionPending = false;
    int m_pendingWrites = 0;
    QMap<QString, QString> m_invalidEntries;
    StoreState m_storeState = StoreState::current;
    QStringList m_changedElsewhereFields;
    FailureReporter m_reporter;
    // Last published values.
    bool m_lastModified = false;
    bool m_lastSaveCondition = false;
};

Q_DECLARE_METATYPE(WriteFailure)
Q_DECLARE_METATYPE(SaveConflict)
