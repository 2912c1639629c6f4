/*
 * Keeps a passphrase in memory and mirrors it to the credential store through asynchronous reads
 * and writes. Loading prefers the stored value and otherwise moves an older one over from the user
 * settings. Setting a value updates memory at once, while at most one chain of writes runs and
 * ends with the idle signal. Store callbacks hold a guarded pointer, so an answer arriving after
 * destruction is dropped.
 */
#include "app/KeptPassphrase.h"

#include "platform/CredentialStore.h"

#include <QEventLoop>
#include <QPointer>
#include <QSettings>
#include <QTimer>

const QString KeptPassphrase::key = QStringLiteral("zindlePassphrase");

KeptPassphrase::KeptPassphrase(CredentialStore &store, QSettings &userDefaults, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_userDefaults(userDefaults)
{
}

KeptPassphrase::~KeptPassphrase() = default;

void KeptPassphrase::load(std::function<void(const QString &)> completion)
{
    QPointer<KeptPassphrase> self(this);
    m_store.read(key, [self, completion = std::move(completion)](std::optional<QString> stored,
                                                                 std::optional<QString> error) {
        if (!self)
            return;
        // A stored empty string also counts as stored, so the user settings are consulted only
        // when the read gives no value.
        if (stored) {
            self->finishLoad(*stored, completion);
            return;
        }
        const QVariant legacy = self->m_userDefaults.value(key);
        if (!legacy.isValid()) {
            self->finishLoad(QString(), completion);
            return;
        }
        const QString legacyValue = legacy.toString();
        if (error) {
            // The secure store cannot be reached: use the old value for now and leave
            // it where it is, to be moved on a later launch.
            Q_EMIT self->storeFailed(*error);
            self->finishLoad(legacyValue, completion);
            return;
        }
        self->m_store.write(key, legacyValue, [self, legacyValue, completion](std::optional<QString> writeError) {
            if (!self)
                return;
            if (writeError) {
                Q_EMIT self->storeFailed(*writeError);
            } else {
                // The old entry goes only after the store has accepted the value; after a failed
                // write it stays for another attempt.
                self->m_userDefaults.remove(key);
                self->m_userDefaults.sync();
            }
            self->finishLoad(legacyValue, completion);
        });
    });
}

void KeptPassphrase::finishLoad(const QString &value, const std::function<void(const QString &)> &completion)
{
    // A value typed while the load was under way wins over the stored one.
    if (!m_writing)
        m_value = value;
    if (completion)
        completion(m_value);
}

// Values set during a write overwrite each other in m_pending. Setting "a", "b" and "c" while "a"
// is still being written stores "a", then "c".
void KeptPassphrase::setValue(const QString &value)
{
    m_value = value;
    if (m_writing)
        m_pending = value;
    else
        startWrite(value);
}

void KeptPassphrase::startWrite(const QString &value)
{
    m_writing = true;
    QPointer<KeptPassphrase> self(this);
    m_store.write(key, value, [self](std::optional<QString> error) {
        if (!self)
            return;
        if (error)
            Q_EMIT self->storeFailed(*error);
        if (self->m_pending) {
            // m_pending is emptied before the next write starts, so its callback sees only values
            // set since. m_writing stays true between the two writes.
            const QString next = *std::exchange(self->m_pending, std::nullopt);
            self->startWrite(next);
            return;
        }
        self->m_writing = false;
        Q_EMIT self->idle();
    });
}

bool KeptPassphrase::waitUntilWritten(int timeoutMs)
{
    if (!m_writing)
        return true;
    // The nested loop lets the store's callback arrive while the caller waits. On timeout the
    // result is false and the write carries on.
    QEventLoop loop;
    connect(this, &KeptPassphrase::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !m_writing;
}
