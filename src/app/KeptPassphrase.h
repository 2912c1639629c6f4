#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CredentialStore;
class QSettings;

// The passphrase the user last typed into the lock sheet, kept in the secure
// credential store under "zindlePassphrase" so that a correct entry stays valid
// for later launches. Its value is never logged or shown.
//
// A value that an earlier installation left under the same key in the user
// defaults is moved into the credential store on the first read, and removed
// from the user defaults only once the secure write has succeeded.
// Writes are serialised: while one is under way, later values wait, and only the
// latest of them is written next, so the last value set is the one kept.
class KeptPassphrase : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeptPassphrase)
public:
    static const QString key; // "zindlePassphrase"

    KeptPassphrase(CredentialStore &store, QSettings &userDefaults, QObject *parent = nullptr);
    ~KeptPassphrase() override;

    // Reads the kept value (with the move from the user defaults); the completion
    // gets it, or the empty text when nothing is kept.
    void load(std::function<void(const QString &value)> completion);

    const QString &value() const { return m_value; }
    // Keeps a new value: takes effect at once for value(), reaches the store in order.
    void setValue(const QString &value);

    bool isWriting() const { return m_writing; }
    // Runs the event loop until every queued write has finished, or at most
    // timeoutMs; true when nothing is left to write. On the way out of the
    // application, so that a passphrase typed just before quitting is kept.
    bool waitUntilWritten(int timeoutMs);

Q_SIGNALS:
    // The secure store refused a write; the message never contains the value.
    void storeFailed(const QString &message);
    // Every queued write has finished.
    void idle();

private:
    void startWrite(const QString &value);
    void finishLoad(const QString &value, const std::function<void(const QString &)> &completion);

    CredentialStore &m_store;
    QSettings &m_userDefaults;
    QString m_value;
    bool m_writing = false;
    std::optional<QString> m_pending;
};
