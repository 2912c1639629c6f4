#pragma once

#include "platform/CredentialStore.h"

#include <QHash>

// A credential store held in memory, for tests. Completions are posted to the
// event loop like those of a real store; writes and reads can be made to fail.
class InMemoryCredentialStore final : public CredentialStore
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InMemoryCredentialStore)
public:
    explicit InMemoryCredentialStore(QObject *parent = nullptr);
    ~InMemoryCredentialStore() override;

    void read(const QString &key, ReadCompletion completion) override;
    void write(const QString &key, const QString &value, WriteCompletion completion) override;
    void remove(const QString &key, WriteCompletion completion) override;

    // What the store holds now (set at once by write/remove, before their completion runs).
    const QHash<QString, QString> &entries() const { return m_entries; }
    void setEntry(const QString &key, const QString &value) { m_entries.insert(key, value); }

    void setFailReads(bool fail) { m_failReads = fail; }
    void setFailWrites(bool fail) { m_failWrites = fail; }

    // Number of writes and removals asked for, and the most that were unfinished at once.
    int writeCount() const { return m_writeCount; }
    int maxWritesInFlight() const { return m_maxInFlight; }

private:
    void finishWrite(WriteCompletion completion, std::optional<QString> error);

    QHash<QString, QString> m_entries;
    bool m_failReads = false;
    bool m_failWrites = false;
    int m_writeCount = 0;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
};
