#include "platform/firestore/IdentityToolkitSignIn.h"

#include "platform/CredentialStore.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

const QString identityToolkitHost = QStringLiteral("identitytoolkit.googleapis.com");
const QString secureTokenHost = QStringLiteral("securetoken.googleapis.com");
constexpr int refreshMargin = 5 * 60; // seconds before expiry
constexpr int refreshRetry = 60;      // seconds after a failed refresh

// The service's own words for a failed request, without the address (which carries
// the API key) or any token.
QString describeFailure(QNetworkReply *reply, const QByteArray &body)
{
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toObject();
    QString message = error.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        message = QJsonDocument::fromJson(body).object().value(QStringLiteral("error_description")).toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0)
        return QStringLiteral("Sign-in request failed with HTTP status %1%2")
            .arg(status)
            .arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message);
    return QStringLiteral("Sign-in request failed (network error %1)").arg(int(reply->error()));
}

} // namespace

const QString IdentityToolkitSignIn::refreshTokenKey = QStringLiteral("firestoreRefreshToken");

// The current ID token, shared with the database client's threads.
class IdentityToolkitSignIn::TokenCell final : public AccessTokenProvider
{
public:
    void set(const QString &token)
    {
        {
            std::lock_guard lock(m_mutex);
            m_token = token;
        }
        m_changed.notify_all();
    }

    std::optional<QString> waitForToken(std::stop_token stop, std::chrono::milliseconds timeout) override
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, stop, timeout, [this] { return m_token.has_value(); });
        return m_token;
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<QString> m_token;
};

IdentityToolkitSignIn::IdentityToolkitSignIn(const FirestoreSettings &settings, CredentialStore *credentials,
                                             QObject *parent)
    : SignInService(parent)
    , m_settings(settings)
    , m_credentials(credentials)
    , m_token(std::make_shared<TokenCell>())
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &IdentityToolkitSignIn::refreshNow);
}

IdentityToolkitSignIn::~IdentityToolkitSignIn() = default;

std::shared_ptr<AccessTokenProvider> IdentityToolkitSignIn::tokenProvider() const
{
    return m_token;
}

void IdentityToolkitSignIn::signInAnonymously(Completion completion)
{
    if (m_signedIn) {
        QMetaObject::invokeMethod(
            this,
            [completion = std::move(completion)] {
                if (completion)
                    completion(std::nullopt);
            },
            Qt::QueuedConnection);
        return;
    }
    m_waiting.push_back(std::move(completion));
    if (m_signingIn)
        return;
    m_signingIn = true;

    if (!m_credentials) {
        QMetaObject::invokeMethod(this, [this] { signUp(); }, Qt::QueuedConnection);
        return;
    }
    // Resume the kept session; a missing or rejected refresh token means a new user.
    m_credentials->read(refreshTokenKey, [this, guard = QPointer(this)](std::optional<QString> value,
                                                                         std::optional<QString>) {
        if (!guard)
            return;
        if (!value || value->isEmpty()) {
            signUp();
            return;
        }
        refresh(*value, [this](std::optional<QString> error) {
            if (error)
                signUp();
            else
                finishSignIn(std::nullopt);
        });
    });
}

QUrl IdentityToolkitSignIn::endpoint(const QString &host, const QString &path) const
{
    QUrl url;
    if (m_settings.authEmulatorHost.isEmpty()) {
        url = QUrl(QStringLiteral("https://") + host + path);
    } else {
        url = QUrl(QStringLiteral("http://") + m_settings.authEmulatorHost + QLatin1Char('/') + host + path);
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), m_settings.apiKey);
    url.setQuery(query);
    return url;
}

void IdentityToolkitSignIn::post(const QUrl &url, const QByteArray &contentType, const QByteArray &body,
                                 ReplyHandler handler)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network.post(request, body);
    connect(reply, &QNetworkReply::finished, this, [reply, handler = std::move(handler)] {
        reply->deleteLater();
        const QByteArray answer = reply->readAll();
        if (reply->error() != QNetworkReply::NoError) {
            handler(std::nullopt, describeFailure(reply, answer));
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument json = QJsonDocument::fromJson(answer, &parseError);
        if (!json.isObject()) {
            handler(std::nullopt, QStringLiteral("Sign-in answer is not a JSON object"));
            return;
        }
        handler(json.object(), std::nullopt);
    });
}

bool IdentityToolkitSignIn::accept(const QJsonObject &body, const QString &idKey, const QString &refreshKey,
                                   const QString &expiresKey, const QString &userKey)
{
    const QString idToken = body.value(idKey).toString();
    const QString refreshToken = body.value(refreshKey).toString();
    if (idToken.isEmpty() || refreshToken.isEmpty())
        return false;
    bool ok = false;
    int expiresIn = body.value(expiresKey).toString().toInt(&ok);
    if (!ok || expiresIn <= 0)
        expiresIn = 3600;

    m_token->set(idToken);
    if (const QString user = body.value(userKey).toString(); !user.isEmpty())
        m_userID = user;
    if (refreshToken != m_refreshToken) {
        m_refreshToken = refreshToken;
        if (m_credentials)
            m_credentials->write(refreshTokenKey, refreshToken, [](std::optional<QString>) {});
    }
    const int refreshIn = std::max(expiresIn - refreshMargin, expiresIn / 2);
    m_refreshTimer.start(std::chrono::seconds(refreshIn));
    Q_EMIT idTokenChanged();
    return true;
}

void IdentityToolkitSignIn::signUp()
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("returnSecureToken"), true}}).toJson(
        QJsonDocument::Compact);
    post(endpoint(identityToolkitHost, QStringLiteral("/v1/accounts:signUp")), "application/json", body,
         [this](std::optional<QJsonObject> answer, std::optional<QString> error) {
             if (!answer) {
                 finishSignIn(error);
                 return;
             }
             if (!accept(*answer, QStringLiteral("idToken"), QStringLiteral("refreshToken"),
                         QStringLiteral("expiresIn"), QStringLiteral("localId"))) {
                 finishSignIn(QStringLiteral("Sign-up answer carries no tokens"));
                 return;
             }
             finishSignIn(std::nullopt);
         });
}

void IdentityToolkitSignIn::refresh(const QString &refreshToken, std::function<void(std::optional<QString>)> done)
{
    const QByteArray form = "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refreshToken);
    post(endpoint(secureTokenHost, QStringLiteral("/v1/token")), "application/x-www-form-urlencoded", form,
         [this, done = std::move(done)](std::optional<QJsonObject> answer, std::optional<QString> error) {
             if (!answer) {
                 done(error);
                 return;
             }
             if (!accept(*answer, QStringLiteral("id_token"), QStringLiteral("refresh_token"),
                         QStringLiteral("expires_in"), QStringLiteral("user_id"))) {
                 done(QStringLiteral("Token refresh answer carries no tokens"));
                 return;
             }
             done(std::nullopt);
         });
}

void IdentityToolkitSignIn::refreshNow()
{
    if (m_refreshToken.isEmpty())
        return;
    refresh(m_refreshToken, [this](std::optional<QString> error) {
        if (!error)
            return;
        m_refreshTimer.start(std::chrono::seconds(refreshRetry));
        Q_EMIT refreshFailed(*error);
    });
}

void IdentityToolkitSignIn::finishSignIn(std::optional<QString> error)
{
    m_signingIn = false;
    m_signedIn = !error;
    std::vector<Completion> waiting;
    waiting.swap(m_waiting);
    for (Completion &completion : waiting) {
        if (completion)
            completion(error);
    }
}
