#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Why the signed-in session's token cannot be renewed: what happened in words
// ("Can't renew the sign-in: …") and what the sign-in service or the network said.
struct SignInProblem
{
    QString description;
    QString details;
    bool operator==(const SignInProblem &) const = default;
};

// Anonymous sign-in to the database service. One signed-in session serves the
// whole process: signing in again while signed in (or while a sign-in is under
// way) reuses that session. The completion runs on the GUI thread.
class SignInService : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInService)
public:
    using Completion = std::function<void(std::optional<QString> error)>;

    explicit SignInService(QObject *parent = nullptr) : QObject(parent) {}
    ~SignInService() override = default;

    virtual void signInAnonymously(Completion completion) = 0;
    virtual bool isSignedIn() const = 0;

    // Set while the session has no valid token and renewing it fails; a service whose
    // sessions need no renewal never has one.
    virtual std::optional<SignInProblem> renewalProblem() const { return std::nullopt; }

Q_SIGNALS:
    // renewalProblem() changed.
    void renewalProblemChanged();
};
