#pragma once

#include "platform/SignInService.h"
#include "platform/firestore/AccessTokenProvider.h"
#include "platform/firestore/FirestoreSettings.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>
#include <QUrl>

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
// one session. The ID token lives in memory only and is refreshed before it expires;
// the refresh token is kept in the credential store. The settings' authEmulatorHost
// (FIREBASE_AUTH_EMULATOR_HOST through FirestoreSettings::withEnvironment()) sends
// every request to an emulator instead.
class IdentityToolkitSignIn final : public SignInService
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IdentityToolkitSignIn)
public:
    // The credential store entry that holds the refresh token.
    static const QString refreshTokenKey;

    IdentityToolkitSignIn(const FirestoreSettings &settings, CredentialStore *credentials,
                          QObject *parent = nullptr);
    ~IdentityToolkitSignIn() override;

    void signInAnonymously(Completion completion) override;
    bool isSignedIn() const override { return m_signedIn; }

    // The ID token for the database client's calls, safe to ask from any thread.
    std::shared_ptr<AccessTokenProvider> tokenProvider() const;

    // The user the session belongs to; empty before sign-in.
    QString userID() const { return m_userID; }
    // Milliseconds until the ID token is refreshed; -1 when no refresh is planned.
    int msecondsToRefresh() const { return m_refreshTimer.isActive() ? m_refreshTimer.remainingTime() : -1; }

    // Refreshes the ID token now (the timer does this before it expires).
    void refreshNow();

Q_SIGNALS:
    // A new ID token arrived (after sign-in or a refresh).
    void idTokenChanged();
    // A refresh of the ID token failed; it is tried again later.
    void refreshFailed(const QString &error);

private:
    class TokenCell;
    using ReplyHandler = std::function<void(std::optional<QJsonObject> body, std::optional<QString> error)>;

    QUrl endpoint(const QString &host, const QString &path) const;
    void post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, ReplyHandler handler);
    void signUp();
    void refresh(const QString &refreshToken, std::function<void(std::optional<QString> error)> done);
    bool accept(const QJsonObject &body, const QString &idKey, const QString &refreshKey, const QString &expiresKey,
                const QString &userKey);
    void finishSignIn(std::optional<QString> error);

    FirestoreSettings m_settings;
    QPointer<CredentialStore> m_credentials;
    QNetworkAccessManager m_network;
    std::shared_ptr<TokenCell> m_token;
    QTimer m_refreshTimer;
    QString m_refreshToken;
    QString m_userID;
    bool m_signedIn = false;
    bool m_signingIn = false;
    std::vector<Completion> m_waiting;
};
