/*
 * Keeps the state an editor shows regardless of record kind, and reports how its writes end.
 * Setters store a value first and signal only when it differs from the old one. The modified flag
 * and save condition are derived instead, so publishFlags() compares them with the last published
 * values. Writes run through startWrite(), whose answer may arrive after the session is destroyed.
 */
#include "inspectors/sessions/EditorSession.h"

#include "model/Resort.h"
#include "navigation/core/SelectionManager.h"
#include "store/FirestoreManager.h"

QString WriteFailure::recordName() const
{
    const QString kind = itemTypeLabel.toLower();
    if (recordTitle.isEmpty())
        return QStringLiteral("%1 \u201C%2\u201D").arg(kind, recordID);
    return QStringLiteral("%1 \u201C%2\u201D (%3)").arg(kind, recordTitle, recordID);
}

QString WriteFailure::text() const
{
    switch (operation) {
    case Operation::save:
        return QObject::tr("The %1 could not be saved.").arg(recordName());
    case Operation::remove:
        return QObject::tr("The %1 could not be deleted.").arg(recordName());
    case Operation::create:
        return QObject::tr("The %1 could not be created.").arg(recordName());
    }
    return {};
}

QString WriteFailure::explanation() const
{
    // A failed deletion has no edit to keep, so the message stands alone.
    if (operation == Operation::remove)
        return message;
    // Closes the message as a sentence before the second one is joined on: "Timed out" becomes
    // "Timed out." and "Try again?" stays as it is. A blank message leaves only the second
    // sentence.
    QString said = message.trimmed();
    if (!said.isEmpty() && !said.endsWith(u'.') && !said.endsWith(u'!') && !said.endsWith(u'?'))
        said += u'.';
    const QString kept = QObject::tr("Your changes were not saved; they are kept in the editor.");
    return said.isEmpty() ? kept : said + u' ' + kept;
}

EditorSession::EditorSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                             QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_selection(selection)
    , m_context(context)
{
    // Registration lets these structs travel as signal arguments through queued connections.
    qRegisterMetaType<WriteFailure>();
    qRegisterMetaType<SaveConflict>();
    for (auto signal : {&FirestoreManager::resortsChanged, &FirestoreManager::locationsChanged,
                        &FirestoreManager::areasChanged, &FirestoreManager::iconCategoriesChanged}) {
        connect(&m_store, signal, this, &EditorSession::parentsChanged);
        connect(&m_store, signal, this, &EditorSession::storeDependentChanged);
    }
    // Points of interest are no picker entries, so parentsChanged is not raised for them.
    connect(&m_store, &FirestoreManager::poisChanged, this, &EditorSession::storeDependentChanged);
}

EditorSession::~EditorSession() = default;

bool EditorSession::saveCondition() const
{
    return m_idValid && isModified() && m_invalidEntries.isEmpty() && m_storeState != StoreState::deletedElsewhere;
}

void EditorSession::setInvalidEntry(const QString &key, const QString &reason)
{
    // The removal happens inside this test. Withdrawing an entry that does not exist, or repeating
    // the same reason, ends here without a signal.
    if (reason.isEmpty() ? m_invalidEntries.remove(key) == 0 : m_invalidEntries.value(key) == reason)
        return;
    if (!reason.isEmpty())
        m_invalidEntries.insert(key, reason);
    publishFlags();
    Q_EMIT invalidEntriesChanged();
}

QString EditorSession::invalidEntryReason() const
{
    // With several invalid entries, the one with the smallest key is given, as QMap sorts by key,
    // not by time of entry.
    return m_invalidEntries.isEmpty() ? QString() : m_invalidEntries.first();
}

QString EditorSession::changedElsewhereText()
{
    return tr("This record was changed elsewhere.");
}

QString EditorSession::deletedElsewhereText()
{
    return FirestoreManager::deletedElsewhereText();
}

void EditorSession::setStoreState(StoreState state, const QStringList &changedFields)
{
    // The field list is compared too: a further field changed elsewhere must be announced although
    // the state stays the same.
    if (state == m_storeState && changedFields == m_changedElsewhereFields)
        return;
    m_storeState = state;
    m_changedElsewhereFields = changedFields;
    // Entering or leaving deletedElsewhere can flip the save condition, so the flags are published
    // before the state signal.
    publishFlags();
    Q_EMIT storeStateChanged(state);
}

void EditorSession::setDeletionPending(bool pending)
{
    if (m_deletionPending == pending)
        return;
    m_deletionPending = pending;
    Q_EMIT deletionPendingChanged(pending);
}

void EditorSession::setIDValid(bool valid)
{
    if (m_idValid == valid)
        return;
    m_idValid = valid;
    Q_EMIT idValidChanged(valid);
}

void EditorSession::setItemValid(bool valid)
{
    if (m_itemValid == valid)
        return;
    m_itemValid = valid;
    Q_EMIT itemValidChanged(valid);
}

void EditorSession::publishFlags()
{
    const bool modified = isModified();
    if (modified != m_lastModified) {
        // The new value is stored before the signal, so a handler that calls back into
        // publishFlags() does not emit it again. The save condition is computed only afterwards
        // and includes whatever such handlers changed.
        m_lastModified = modified;
        Q_EMIT modifiedChanged(modified);
    }
    const bool condition = saveCondition();
    if (condition != m_lastSaveCondition) {
        m_lastSaveCondition = condition;
        Q_EMIT saveConditionChanged(condition);
    }
}

void EditorSession::startWrite(WriteFailure::Operation operation, const QString &title, const QString &id,
                               const std::function<void(WriteDone)> &run)
{
    // Counts until the answer arrives, so `run` must answer exactly once: a missing answer leaves
    // the count raised, a second one lowers it too far.
    ++m_pendingWrites;
    WriteFailure failure{operation, itemTypeLabel(), title, id, QString(), QString()};
    QPointer<EditorSession> self(this);
    // The answer holds its own copy of the reporter and only a guarded pointer to the session, so
    // a failure is reported even after the session is gone. A reporter set later does not affect
    // writes already started.
    FailureReporter reporter = m_reporter;
    run([self, failure, reporter](const WriteAnswer &answer) mutable {
        if (self)
            --self->m_pendingWrites;
        // A conflict is neither failure nor success: it takes precedence over an error, and the
        // reporter is not called.
        if (answer.conflict) {
            if (self)
                Q_EMIT self->conflictFound(*answer.conflict, failure.recordName());
            return;
        }
        if (!answer.error) {
            if (self)
                Q_EMIT self->writeSucceeded(failure.operation);
            return;
        }
        failure.message = answer.error->description;
        failure.details = answer.error->details;
        // The pointer is tested anew before each use, and the reporter runs last without needing
        // the session.
        if (self)
            Q_EMIT self->writeFailed(failure);
        if (reporter)
            reporter(failure);
    });
}

SidebarItem EditorSession::resortItem(const Resort &resort)
{
    return SidebarItem::forResort(resort);
}
