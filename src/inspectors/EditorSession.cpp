/*
 * Words failed writes for the user and runs the state that record editors share. The setters stay
 * silent when a flag keeps its value, and publishFlags() compares the derived flags with those
 * last announced. startWrite() counts a write, hands its runner a completion and, once answered,
 * lets the session act on the outcome before the signals go out. That completion owns copies of
 * what it needs, so a failure can still be reported after the session is gone.
 */
#include "inspectors/EditorSession.h"

#include "model/Resort.h"
#include "navigation/SelectionManager.h"
#include "store/FirestoreManager.h"

QString WriteFailure::text() const
{
    const QString kind = itemTypeLabel.toLower();
    // The two-argument arg() fills both places in one pass, so a title that itself contains "%2"
    // stays as typed.
    QString record = recordTitle.isEmpty() ? QStringLiteral("\u201C%1\u201D").arg(recordID)
                                           : QStringLiteral("\u201C%1\u201D (%2)").arg(recordTitle, recordID);
    switch (operation) {
    case Operation::save:
        return QObject::tr("The %1 %2 could not be saved.").arg(kind, record);
    case Operation::remove:
        return QObject::tr("The %1 %2 could not be deleted.").arg(kind, record);
    case Operation::create:
        return QObject::tr("The %1 %2 could not be created.").arg(kind, record);
    }
    return {};
}

QString WriteFailure::explanation() const
{
    // A deletion has no edit to keep, so its message is returned untouched, without the closing
    // sentence added below.
    if (operation == Operation::remove)
        return message;
    QString said = message.trimmed();
    // "Timed out" becomes "Timed out. Your changes…", while "Timed out!" keeps its own mark. A
    // blank message leaves just the closing sentence.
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
    qRegisterMetaType<WriteFailure>();
    for (auto signal : {&FirestoreManager::resortsChanged, &FirestoreManager::locationsChanged,
                        &FirestoreManager::areasChanged, &FirestoreManager::poisChanged,
                        &FirestoreManager::iconCategoriesChanged})
        connect(&m_store, signal, this, &EditorSession::storeDependentChanged);
}

EditorSession::~EditorSession() = default;

void EditorSession::setDeletionPending(bool pending)
{
    if (m_deletionPending == pending)
        return;
    m_deletionPending = pending;
    Q_EMIT deletionPendingChanged(pending);
}

void EditorSession::setIDValid(bool valid)
{
    // The save condition also depends on this flag, but saveConditionChanged is emitted by
    // publishFlags(), so a new verdict needs that call as well.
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
        m_lastModified = modified;
        Q_EMIT modifiedChanged(modified);
    }
    // Read after modifiedChanged has gone out, so it takes in whatever directly connected
    // receivers changed.
    const bool condition = saveCondition();
    if (condition != m_lastSaveCondition) {
        m_lastSaveCondition = condition;
        Q_EMIT saveConditionChanged(condition);
    }
}

void EditorSession::startWrite(WriteFailure::Operation operation, const QString &title, const QString &id,
                               const std::function<void(std::function<void(std::optional<DatabaseError>)>)> &run,
                               std::function<void(bool ok)> onOutcome)
{
    // Counted before run(), because a store that answers at once would otherwise lower the count
    // before it was raised.
    ++m_pendingWrites;
    WriteFailure failure{operation, itemTypeLabel(), title, id, QString(), QString()};
    QPointer<EditorSession> self(this);
    FailureReporter reporter = m_reporter;
    run([self, failure, reporter, onOutcome = std::move(onOutcome)](std::optional<DatabaseError> error) mutable {
        if (self) {
            --self->m_pendingWrites;
            if (onOutcome)
                onOutcome(!error);
        }
        if (!error) {
            // Checked again because onOutcome may have led to the session's deletion.
            if (self)
                Q_EMIT self->writeSucceeded(failure.operation);
            return;
        }
        failure.message = error->description;
        failure.details = error->details;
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
