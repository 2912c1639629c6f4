#pragma once

#include "platform/SignInService.h"

// Sign-in for the embedded database, which has no accounts: signing in always
// succeeds, and the one session serves the whole process.
class LocalSignIn final : public SignInService
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalSignIn)
public:
    explicit LocalSignIn(QObject *parent = nullptr);
    ~LocalSignIn() override;

    void signInAnonymously(Completion completion) override;
    bool isSignedIn() const override { return m_signedIn; }

private:
    bool m_signedIn = false;
};
