#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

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
};
