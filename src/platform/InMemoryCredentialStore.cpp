/*
 * Holds credentials in a hash and answers later through queued calls. Each operation settles its
 * result and changes the hash during the call, and the queued step only reports it. Writes and
 * removals share finishWrite, which keeps the counters.
 */
#include "platform/InMemoryCredentialStore.h"

#include <QMetaObject>

InMemoryCredentialStore::InMemoryCredentialStore(QObject *parent)
    : CredentialStore(parent)
{
}

InMemoryCredentialStore::~InMemoryCredentialStore() = default;

void InMemoryCredentialStore::read(const QString &key, ReadCompletion completion)
{
    std::optional<QString> value;
    std::optional<QString> error;
    if (m_failReads)
        error = QStringLiteral("The credential store is not available");
    else if (m_entries.contains(key))
        value = m_entries.value(key);
    // The result was captured during the call, so a write made before the completion runs does not
    // alter it. An absent key gives neither value nor error.
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), value, error] { completion(value, error); },
        Qt::QueuedConnection);
}

void InMemoryCredentialStore::write(const QString &key, const QString &value, WriteCompletion completion)
{
    std::optional<QString> error;
    if (m_failWrites)
        error = QStringLiteral("The credential store refused the write");
    else
        m_entries.insert(key, value);
    finishWrite(std::move(completion), error);
}

void InMemoryCredentialStore::remove(const QString &key, WriteCompletion completion)
{
    std::optional<QString> error;
    if (m_failWrites)
        error = QStringLiteral("The credential store refused the removal");
    else
        m_entries.remove(key);
    finishWrite(std::move(completion), error);
}

void InMemoryCredentialStore::finishWrite(WriteCompletion completion, std::optional<QString> error)
{
    ++m_writeCount;
    // The count drops before the completion runs, so a write started from inside a completion
    // brings it from 0 to 1, not 2.
    m_maxInFlight = std::max(m_maxInFlight, ++m_inFlight);
    QMetaObject::invokeMethod(
        this,
        [this, completion = std::move(completion), error] {
            --m_inFlight;
            completion(error);
        },
        Qt::QueuedConnection);
}
