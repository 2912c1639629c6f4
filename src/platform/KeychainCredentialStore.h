#pragma once

#include "platform/CredentialStore.h"

// The credential store of the desktop session: the Secret Service (GNOME Keyring,
// KWallet) through QtKeychain. Secrets never fall back to a plain-text file: when
// no secure store is reachable, every operation reports an error instead.
class KeychainCredentialStore final : public CredentialStore
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeychainCredentialStore)
public:
    // service names the entries of this application in the keyring.
    explicit KeychainCredentialStore(const QString &service, QObject *parent = nullptr);
    ~KeychainCredentialStore() override;

    void read(const QString &key, ReadCompletion completion) override;
    void write(const QString &key, const QString &value, WriteCompletion completion) override;
    void remove(const QString &key, WriteCompletion completion) override;

private:
    QString m_service;
};
