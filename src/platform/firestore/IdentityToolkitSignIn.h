#pragma once

#include "platform/SignInService.h"
#include "platform/firestore/AccessTokenProvider.h"
#include "platform/firestore/FirestoreSettings.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CredentialStore;
class QNetworkReply;

// Anonymous sign-in over the Identity Toolkit REST protocol.
//
// The first sign-in of the process resumes the session whose refresh token the
// credential store keeps, or signs up a new anonymous user; later calls reuse that
// one session. A kept session is resumed even when the service cannot be reached (the
// ID token then follows in the background once it can); a new anonymous user is made
// only when no session is kept or the service rejects the kept one.
//
// The ID token lives in memory only. Its expiry is measured on the wall clock, so that
// time spent asleep counts: it is refreshed shortly before it expires, before any call
// would use an expired one, and when the database rejects it. The refresh token is
// kept in the credential store. Once the session exists, a call that finds no valid
// token waits at most 5 seconds for its renewal and then fails with the reason
// (renewalProblem()); the session itself stays and resumes once the service answers.
// The settings' authEmulatorHost
// (FIREBASE_AUTH_EMULATOR_HOST through FirestoreSettings::withEnvironment()) sends
// every request to an emulator instead.
class IdentityToolkitSignIn final : public SignInService
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IdentityToolkitSignIn)
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // The credential store entry that holds the refresh token.
    static const QString refreshTokenKey;

    IdentityToolkitSignIn(const FirestoreSettings &settings, CredentialStore *credentials,
                          QObject *parent = nullptr);
    ~IdentityToolkitSignIn() override;

    void signInAnonymously(Completion completion) override;
    bool isSignedIn() const override { return m_signedIn; }
    // While the session has no valid token and its renewal fails (the service cannot
    // be reached, refuses, or keeps a call waiting longer than 5 seconds).
    std::optional<SignInProblem> renewalProblem() const override;

    // The ID token for the database client's calls, safe to ask from any thread.
    std::shared_ptr<AccessTokenProvider> tokenProvider() const;

    // The user the session belongs to; empty before sign-in, and while a session
    // resumed without network has not reached the service yet.
    QString userID() const { return m_userID; }
    // Milliseconds until the ID token is refreshed (by the wall clock); -1 when no
    // refresh is planned.
    qint64 msecondsToRefresh() const;

    // Refreshes the ID token now, unless a refresh is already under way.
    void refreshNow();

    // The clock that token expiry is measured on; the system's wall clock unless a
    // test sets another.
    void setWallClock(WallClock clock);

Q_SIGNALS:
    // A new ID token arrived (after sign-in or a refresh).
    void idTokenChanged();
    // A refresh of the ID token failed; it is tried again later.
    void refreshFailed(const QString &error);

private:
    class TokenCell;
    // How a request ended: the answer, or why there is none.
    struct Failure
    {
        QString message;
        // The service answered that the refresh token is no longer valid.
        bool rejectsSession = false;
        // The service could not be reached or was briefly unable to answer.
        bool transient = false;
        // What it means for the renewal of the session's token.
        SignInProblem problem;
    };
    using ReplyHandler = std::function<void(std::optional<QJsonObject> body, std::optional<Failure> failure)>;
    using RefreshDone = std::function<void(std::optional<Failure> failure)>;

    QUrl endpoint(const QString &host, const QString &path) const;
    void post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, ReplyHandler handler);
    void signUp(RefreshDone done);
    void refresh(const QString &refreshToken, RefreshDone done);
    bool accept(const QJsonObject &body, const QString &idKey, const QString &refreshKey, const QString &expiresKey,
                const QString &userKey);
    void finishSignIn(std::optional<QString> error);
    void scheduleRefreshCheck();
    void refreshFailedTransiently(const Failure &failure);
    void updateRenewalProblem();

    FirestoreSettings m_settings;
    QPointer<CredentialStore> m_credentials;
    QNetworkAccessManager m_network;
    std::shared_ptr<TokenCell> m_token;
    WallClock m_clock;
    // Wakes up to compare the wall clock with m_refreshAt; a plain timer alone would
    // not count the time the machine sleeps.
    QTimer m_refreshTimer;
    std::optional<std::chrono::system_clock::time_point> m_refreshAt;
    std::chrono::milliseconds m_retryDelay{0};
    QString m_refreshToken;
    QString m_userID;
    bool m_signedIn = false;
    bool m_signingIn = false;
    bool m_refreshing = false;
    std::vector<Completion> m_waiting;
    std::optional<SignInProblem> m_renewalProblem;
};
