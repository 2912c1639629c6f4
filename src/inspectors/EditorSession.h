#pragma once

#include "model/EditingContext.h"
#include "model/SidebarItem.h"
#include "platform/DocumentDatabase.h"

#include <QObject>
#include <QPointer>
#include <QString>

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
//   record may be created. saveCondition = isIDValid && isModified.
// - editedChanged(origin) after every change of the edited copy; `origin` tells the
//   fields whether the user's own edit caused it (then a field leaves the text under
//   the cursor alone) or the record was replaced (given, discarded, prepared).
// - storeDependentChanged when something the editor reads from the store beside
//   its record changed (the delete offer, picker entries).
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
    bool saveCondition() const { return m_idValid && isModified(); }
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

    // Starts a write. `run` calls the store with the completion it is given; `title`
    // and `id` name the record in a failure. `onOutcome` runs on this session (when it
    // still exists) after the outcome, before the signals.
    void startWrite(WriteFailure::Operation operation, const QString &title, const QString &id,
                    const std::function<void(std::function<void(std::optional<DatabaseError>)>)> &run,
                    std::function<void(bool ok)> onOutcome = {});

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
    FailureReporter m_reporter;
    // Last published values.
    bool m_lastModified = false;
    bool m_lastSaveCondition = false;
};

Q_DECLARE_METATYPE(WriteFailure)
