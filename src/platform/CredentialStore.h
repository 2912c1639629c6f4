#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A small secure key-value store for secrets (the platform keyring in the app,
// an in-memory map in tests). Every completion runs on the GUI thread.
class CredentialStore : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CredentialStore)
public:
    // value is nullopt when nothing is stored under the key; error is set on failure.
    using ReadCompletion = std::function<void(std::optional<QString> value, std::optional<QString> error)>;
    using WriteCompletion = std::function<void(std::optional<QString> error)>;

    explicit CredentialStore(QObject *parent = nullptr) : QObject(parent) {}
    ~CredentialStore() override = default;

    virtual void read(const QString &key, ReadCompletion completion) = 0;
    virtual void write(const QString &key, const QString &value, WriteCompletion completion) = 0;
    virtual void remove(const QString &key, WriteCompletion completion) = 0;
};
