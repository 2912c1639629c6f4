/*
 * Signs in anonymously over HTTP and keeps a short-lived ID token fresh for other threads. Sign-in
 * first tries the refresh token kept in the credential store, and signs up a new user when there
 * is none or the service rejects it. Both requests go through post and end in accept, which
 * publishes the ID token in the TokenCell, stores a changed refresh token and sets the next
 * renewal time. A timer, or a thread that finds no usable token, starts later renewals; their
 * failures wake the waiting threads and are retried with a back-off. The cell's mutex guards what
 * the threads share; the rest belongs to this object's thread.
 */
#include "platform/firestore/IdentityToolkitSignIn.h"

#include "platform/CredentialStore.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

const QString identityToolkitHost = QStringLiteral("identitytoolkit.googleapis.com");
const QString secureTokenHost = QStringLiteral("securetoken.googleapis.com");
constexpr auto refreshMargin = 5min;  // before expiry
// Smaller than refreshMargin, so a token of ordinary lifetime has about four minutes in which a
// failing renewal can be retried while calls still get the old token.
constexpr auto expiryMargin = 1min;   // a token closer to its expiry is not handed out
constexpr auto checkInterval = 30s;   // the longest the refresh timer sleeps between wall-clock checks
constexpr auto firstRetry = 1s;       // after a failed refresh, doubling up to maxRetry
constexpr auto maxRetry = 30s;
// A call whose session token needs renewing waits this long for it before it fails.
constexpr auto renewalWait = 5s;

const char *const cannotReachSource =
    QT_TRANSLATE_NOOP("IdentityToolkitSignIn", "Can't renew the sign-in: the sign-in service cannot be reached.");
const char *const refusedSource =
    QT_TRANSLATE_NOOP("IdentityToolkitSignIn", "Can't renew the sign-in: the sign-in service answered with an error.");
const char *const noAnswerSource = QT_TRANSLATE_NOOP(
    "IdentityToolkitSignIn", "Can't renew the sign-in: the sign-in service did not answer within 5 seconds.");

// The answers of the token service that mean the kept session is gone for good.
const QStringList sessionRejections{
    QStringLiteral("TOKEN_EXPIRED"),         QStringLiteral("USER_DISABLED"),
    QStringLiteral("USER_NOT_FOUND"),        QStringLiteral("INVALID_REFRESH_TOKEN"),
    QStringLiteral("INVALID_GRANT_TYPE"),    QStringLiteral("MISSING_REFRESH_TOKEN"),
};

// Reads both error shapes: a message inside an "error" object, or a top-level "error_description".
// A body that is not JSON gives an empty string, since each missing step yields an empty value.
QString serviceMessage(const QByteArray &body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    QString message = object.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        message = object.value(QStringLiteral("error_description")).toString();
    return message;
}

// What the network said about a request that got no answer, without the address
// (which carries the API key).
QString networkError(QNetworkReply *reply)
{
    QString text = reply->errorString();
    text.replace(reply->url().toString(), reply->url().host());
    // The key is removed on its own as well, in case the text quotes the address in a form the
    // replacement above did not match.
    const QString key = QUrlQuery(reply->url()).queryItemValue(QStringLiteral("key"));
    if (!key.isEmpty())
        text.replace(key, QStringLiteral("…"));
    return text;
}

// The service's own words for a failed request, without the address (which carries
// the API key) or any token.
QString describeFailure(QNetworkReply *reply, int status, const QString &message)
{
    // Status 0 means that no HTTP answer arrived, so only the network error can be described.
    if (status != 0)
        return QStringLiteral("Sign-in request failed with HTTP status %1%2")
            .arg(status)
            .arg(message.isEmpty() ? QString() : QStringLiteral(": ") + message);
    return QStringLiteral("Sign-in request failed (network error %1: %2)").arg(int(reply->error())).arg(networkError(reply));
}

} // namespace

const QString IdentityToolkitSignIn::refreshTokenKey = QStringLiteral("firestoreRefreshToken");

// The current ID token and its expiry, shared with the database client's threads.
class IdentityToolkitSignIn::TokenCell final : public AccessTokenProvider
{
public:
    void setClock(WallClock clock)
    {
        std::lock_guard lock(m_mutex);
        m_clock = std::move(clock);
    }

    // Called (on any thread) when a call needs a token and the current one is not usable.
    void setRefreshRequest(std::function<void()> request)
    {
        std::lock_guard lock(m_mutex);
        m_requestRefresh = std::move(request);
    }

    // Called (on any thread) when the reason the token cannot be renewed changed.
    void setProblemNotice(std::function<void()> notice)
    {
        std::lock_guard lock(m_mutex);
        m_problemNotice = std::move(notice);
    }

    // Publishes a new token, which also clears an earlier rejection and any recorded problem.
    // Waiting threads are woken after the lock is released, so they can take it at once.
    void set(const QString &token, std::chrono::system_clock::time_point expiresAt)
    {
        {
            std::lock_guard lock(m_mutex);
            m_token = token;
            m_expiresAt = expiresAt;
            m_rejected = false;
            setProblem(std::nullopt);
        }
        m_changed.notify_all();
    }

    // From now on the session exists: a call that finds no valid token waits for its
    // renewal only briefly.
    void setSession(bool session)
    {
        std::lock_guard lock(m_mutex);
        m_session = session;
    }

    // A renewal failed: calls waiting for a token get the problem at once.
    void renewalFailed(const SignInProblem &problem)
    {
        {
            std::lock_guard lock(m_mutex);
            // A count rather than a flag: each waiter compares it with the value it saw at its
            // start, so an old failure does not end a new wait and one failure ends all current
            // waits.
            ++m_failures;
            setProblem(problem);
        }
        m_changed.notify_all();
    }

    bool isUsable()
    {
        std::lock_guard lock(m_mutex);
        return usable();
    }

    // The problem, while there is no valid token.
    std::optional<SignInProblem> problem()
    {
        std::lock_guard lock(m_mutex);
        if (usable())
            return std::nullopt;
        return m_problem;
    }

    // Blocks the calling thread until a token is usable, a renewal fails, the caller stops or time
    // runs out. An answer with neither token nor problem means that it was stopped or timed out
    // without a known reason. It must not run on the sign-in's own thread, which has to be free to
    // perform the renewal.
    TokenAnswer waitForToken(std::stop_token stop, std::chrono::milliseconds timeout) override
    {
        std::unique_lock lock(m_mutex);
        if (usable())
            return {m_token, std::nullopt};
        if (m_requestRefresh)
            m_requestRefresh();
        // Read under the same lock as the check above, and the lock is held until the wait begins,
        // so a failure reported in between cannot be missed.
        const quint64 failures = m_failures;
        const bool renewing = m_session;
        // Without a session the first token may take as long as the sign-in does, so the caller's
        // whole timeout applies. With one, a timeout of 60 s is cut to 5 s, while one of 2 s stays
        // 2 s.
        const auto limit = renewing ? std::min<std::chrono::milliseconds>(timeout, renewalWait) : timeout;
        m_changed.wait_for(lock, stop, limit, [&] { return usable() || m_failures != failures; });
        if (usable())
            return {m_token, std::nullopt};
        if (stop.stop_requested())
            return {};
        // Either a renewal failed during this wait, or the wait ran out while an earlier problem
        // still stands; both give the recorded reason.
        if (m_failures != failures || (renewing && m_problem))
            return {std::nullopt, m_problem};
        // Only a wait of the full renewalWait blames the service. A caller with a shorter timeout
        // gets an empty answer, because its own limit ended the wait.
        if (renewing && limit == renewalWait) {
            // The service keeps the renewal waiting; the next call need not wait again.
            setProblem(SignInProblem{tr(noAnswerSource), {}});
            return {std::nullopt, m_problem};
        }
        return {};
    }

    // Compares the token first because a call may report a rejection after a renewal has finished;
    // the newer token must not be discarded for it. A matching token stays unusable until set
    // replaces it, whatever its expiry.
    void tokenRejected(const QString &token) override
    {
        std::lock_guard lock(m_mutex);
        if (m_token != token)
            return; // already replaced
        m_rejected = true;
        if (m_requestRefresh)
            m_requestRefresh();
    }

private:
    // Needs m_mutex held. A token that expires at 12:00:00 is usable until just before 11:59:00,
    // so a call does not set out with one about to lapse.
    bool usable() const { return m_token && !m_rejected && m_clock() + expiryMargin < m_expiresAt; }

    // Needs m_mutex held, and runs the notice under it. The notice must therefore not call back
    // into the cell directly, as the mutex is not recursive; the same holds for m_requestRefresh.
    void setProblem(std::optional<SignInProblem> problem)
    {
        if (m_problem == problem)
            return;
        m_problem = std::move(problem);
        if (m_problemNotice)
            m_problemNotice();
    }

    std::mutex m_mutex;
    // The _any variant is needed for the wait that takes a stop token.
    std::condition_variable_any m_changed;
    std::optional<QString> m_token;
    // Has a meaning only while m_token holds a value.
    std::chrono::system_clock::time_point m_expiresAt;
    bool m_rejected = false;
    bool m_session = false;
    quint64 m_failures = 0;
    std::optional<SignInProblem> m_problem;
    WallClock m_clock = [] { return std::chrono::system_clock::now(); };
    std::function<void()> m_requestRefresh;
    std::function<void()> m_problemNotice;
};

IdentityToolkitSignIn::IdentityToolkitSignIn(const FirestoreSettings &settings, CredentialStore *credentials,
                                             QObject *parent)
    : SignInService(parent)
    , m_settings(settings)
    , m_credentials(credentials)
    , m_token(std::make_shared<TokenCell>())
    , m_clock([] { return std::chrono::system_clock::now(); })
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        // A token that expired while its renewal fails makes the problem show.
        updateRenewalProblem();
        if (m_refreshAt && m_clock() >= *m_refreshAt)
            refreshNow();
        else
            scheduleRefreshCheck();
    });
    // The cell asks from the network threads; the refresh runs on this object's thread.
    // The destructor detaches it first, so `this` is alive whenever it is called.
    m_token->setRefreshRequest([this] {
        // Queued even when the caller is on this thread: the cell calls with its mutex held, and
        // isUsable would lock it a second time.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Several calls may have asked before this runs, so a request that a finished
                // renewal has already met is dropped.
                if (!m_token->isUsable())
                    refreshNow();
            },
            Qt::QueuedConnection);
    });
    m_token->setProblemNotice(
        [this] { QMetaObject::invokeMethod(this, [this] { updateRenewalProblem(); }, Qt::QueuedConnection); });
}

IdentityToolkitSignIn::~IdentityToolkitSignIn()
{
    // Clearing the callbacks takes the cell's mutex, so it waits for a callback in progress. The
    // database client may hold the cell longer than this object lives.
    m_token->setRefreshRequest({});
    m_token->setProblemNotice({});
}

std::optional<SignInProblem> IdentityToolkitSignIn::renewalProblem() const
{
    return m_renewalProblem;
}

// The cell reports no problem while its token is usable, so a renewal that fails early stays
// hidden until the token lapses. The signal is sent only when the visible problem changes.
void IdentityToolkitSignIn::updateRenewalProblem()
{
    std::optional<SignInProblem> problem = m_token->problem();
    if (problem == m_renewalProblem)
        return;
    m_renewalProblem = std::move(problem);
    Q_EMIT renewalProblemChanged();
}

std::shared_ptr<AccessTokenProvider> IdentityToolkitSignIn::tokenProvider() const
{
    return m_token;
}

// The cell and this object must judge expiry by the same clock. The timer is set again because the
// renewal may be due at once by the new one.
void IdentityToolkitSignIn::setWallClock(WallClock clock)
{
    m_clock = clock;
    m_token->setClock(std::move(clock));
    scheduleRefreshCheck();
}

// Gives -1 when no renewal is planned and 0 when one is overdue.
qint64 IdentityToolkitSignIn::msecondsToRefresh() const
{
    if (!m_refreshAt)
        return -1;
    return std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(*m_refreshAt - m_clock()).count());
}

// Callers that arrive during an attempt join it and get its result. When already signed in, the
// completion is still delivered through the event loop, not from inside this call.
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

    // Continues once the store has answered. A failed read looks like an empty store here, so it
    // leads to a new user.
    auto resume = [this](std::optional<QString> kept) {
        if (!kept || kept->isEmpty()) {
            signUp([this](std::optional<Failure> failure) {
                finishSignIn(failure ? std::optional(failure->message) : std::nullopt);
            });
            return;
        }
        m_refreshToken = *kept;
        // Holds off refreshNow, so the sign-in's refresh does not run beside one that the timer or
        // a call started.
        m_refreshing = true;
        refresh(*kept, [this](std::optional<Failure> failure) {
            m_refreshing = false;
            if (!failure) {
                finishSignIn(std::nullopt);
            } else if (failure->rejectsSession) {
                // The service no longer knows the kept session: a new anonymous user.
                m_refreshToken.clear();
                signUp([this](std::optional<Failure> signUpFailure) {
                    finishSignIn(signUpFailure ? std::optional(signUpFailure->message) : std::nullopt);
                });
            } else if (failure->transient) {
                // No network: the kept session stands, and its token follows once the
                // service answers.
                finishSignIn(std::nullopt);
                // Comes after finishSignIn so that the session is already marked as existing when
                // the failure reaches the cell and the retry is scheduled.
                refreshFailedTransiently(*failure);
            } else {
                finishSignIn(failure->message);
            }
        });
    };
    if (!m_credentials) {
        QMetaObject::invokeMethod(this, [resume] { resume(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // The store may answer after this object is destroyed, hence the guarded pointer.
    m_credentials->read(refreshTokenKey, [guard = QPointer(this), resume](std::optional<QString> value,
                                                                           std::optional<QString>) {
        if (guard)
            resume(value);
    });
}

// With an emulator, the hosted service's name becomes the first part of the path, so one emulator
// address serves both the sign-up and the token service.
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

// Calls the handler with exactly one of its two arguments set: the JSON object, or a failure
// sorted by what the caller may do about it. The reply is tied to this object, so the handler does
// not run after destruction.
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
            // A reply without an HTTP status has no such attribute, which converts to 0.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QString message = serviceMessage(answer);
            Failure failure;
            failure.message = describeFailure(reply, status, message);
            failure.problem = status == 0 ? SignInProblem{tr(cannotReachSource), networkError(reply)}
                                          : SignInProblem{tr(refusedSource), failure.message};
            // No answer, a timeout (408), too many requests (429) and server errors may pass, so
            // they do not cost the user the kept session.
            failure.transient = status == 0 || status == 408 || status == 429 || status >= 500;
            // Only a 400 with one of the known codes gives up the session. Matching the start
            // allows for explanatory text after the code.
            failure.rejectsSession = status == 400 && std::any_of(sessionRejections.begin(), sessionRejections.end(),
                                                                  [&](const QString &code) {
                                                                      return message.startsWith(code);
                                                                  });
            handler(std::nullopt, failure);
            return;
        }
        const QJsonDocument json = QJsonDocument::fromJson(answer);
        if (!json.isObject()) {
            // Something between us and the service answered in its place.
            const QString message = QStringLiteral("Sign-in answer is not a JSON object");
            handler(std::nullopt, Failure{message, false, true, SignInProblem{tr(refusedSource), message}});
            return;
        }
        handler(json.object(), std::nullopt);
    });
}

// Takes the key names as parameters because the two services spell the same fields differently.
// Returns false and changes nothing unless both tokens are present.
bool IdentityToolkitSignIn::accept(const QJsonObject &body, const QString &idKey, const QString &refreshKey,
                                   const QString &expiresKey, const QString &userKey)
{
    const QString idToken = body.value(idKey).toString();
    const QString refreshToken = body.value(refreshKey).toString();
    if (idToken.isEmpty() || refreshToken.isEmpty())
        return false;
    bool ok = false;
    int expiresIn = body.value(expiresKey).toString().toInt(&ok);
    // The lifetime is expected as a string of seconds; when it is missing, not a number or not
    // positive, one hour is assumed.
    if (!ok || expiresIn <= 0)
        expiresIn = 3600;

    const auto now = m_clock();
    const std::chrono::seconds lifetime(expiresIn);
    m_token->set(idToken, now + lifetime);
    if (const QString user = body.value(userKey).toString(); !user.isEmpty())
        m_userID = user;
    // The store is written only when the refresh token changed, so an ordinary renewal that
    // returns the same one causes no write.
    if (refreshToken != m_refreshToken) {
        m_refreshToken = refreshToken;
        if (m_credentials)
            m_credentials->write(refreshTokenKey, refreshToken, [](std::optional<QString>) {});
    }
    m_retryDelay = 0ms;
    // A lifetime of 3600 s renews after 3300 s. One of 400 s renews after 200 s instead of 100 s,
    // and a lifetime under five minutes still gives a time in the future.
    m_refreshAt = now + std::max<std::chrono::seconds>(lifetime - refreshMargin, lifetime / 2);
    scheduleRefreshCheck();
    Q_EMIT idTokenChanged();
    return true;
}

void IdentityToolkitSignIn::signUp(RefreshDone done)
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("returnSecureToken"), true}}).toJson(
        QJsonDocument::Compact);
    post(endpoint(identityToolkitHost, QStringLiteral("/v1/accounts:signUp")), "application/json", body,
         [this, done = std::move(done)](std::optional<QJsonObject> answer, std::optional<Failure> failure) {
             if (!answer) {
                 done(failure);
                 return;
             }
             if (!accept(*answer, QStringLiteral("idToken"), QStringLiteral("refreshToken"),
                         QStringLiteral("expiresIn"), QStringLiteral("localId"))) {
                 const QString message = QStringLiteral("Sign-up answer carries no tokens");
                 done(Failure{message, false, false, SignInProblem{tr(refusedSource), message}});
                 return;
             }
             done(std::nullopt);
         });
}

void IdentityToolkitSignIn::refresh(const QString &refreshToken, RefreshDone done)
{
    // Percent-encoding keeps characters such as "+" and "&" in the token from being read as form
    // syntax.
    const QByteArray form = "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refreshToken);
    post(endpoint(secureTokenHost, QStringLiteral("/v1/token")), "application/x-www-form-urlencoded", form,
         [this, done = std::move(done)](std::optional<QJsonObject> answer, std::optional<Failure> failure) {
             if (!answer) {
                 done(failure);
                 return;
             }
             if (!accept(*answer, QStringLiteral("id_token"), QStringLiteral("refresh_token"),
                         QStringLiteral("expires_in"), QStringLiteral("user_id"))) {
                 const QString message = QStringLiteral("Token refresh answer carries no tokens");
                 done(Failure{message, false, false, SignInProblem{tr(refusedSource), message}});
                 return;
             }
             done(std::nullopt);
         });
}

// At most one renewal runs at a time; a request made meanwhile is dropped, since the running one
// sets the next time whether it succeeds or fails.
void IdentityToolkitSignIn::refreshNow()
{
    // Before sign-in there is no session to refresh; the sign-in brings the first token.
    if (!m_signedIn || m_refreshing)
        return;
    m_refreshing = true;
    auto done = [this](std::optional<Failure> failure) {
        m_refreshing = false;
        if (!failure)
            return;
        if (failure->rejectsSession) {
            // The session is gone for good: the next attempt signs up a new user.
            m_refreshToken.clear();
            refreshNow();
            return;
        }
        // Failures that are not transient come here too, so a signed-in client keeps trying in the
        // background.
        refreshFailedTransiently(*failure);
    };
    if (m_refreshToken.isEmpty())
        signUp(std::move(done));
    else
        refresh(m_refreshToken, std::move(done));
}

void IdentityToolkitSignIn::refreshFailedTransiently(const Failure &failure)
{
    m_token->renewalFailed(failure.problem);
    // Tried again with a growing, jittered delay, and earlier when a call asks for a token.
    m_retryDelay = std::clamp<std::chrono::milliseconds>(m_retryDelay * 2, firstRetry, maxRetry);
    // Spreads clients out by taking between half and all of the delay. The delays grow 1, 2, 4, 8,
    // 16, then 30 s, so the fourth failure waits between 4 and 8 s. A success sets the delay back
    // to zero.
    const double jitter = 0.5 + QRandomGenerator::global()->generateDouble() / 2;
    m_refreshAt = m_clock() + std::chrono::milliseconds(qint64(double(m_retryDelay.count()) * jitter));
    scheduleRefreshCheck();
    Q_EMIT refreshFailed(failure.message);
}

void IdentityToolkitSignIn::scheduleRefreshCheck()
{
    if (!m_refreshAt) {
        m_refreshTimer.stop();
        return;
    }
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(*m_refreshAt - m_clock());
    // Sleeps at most 30 s and then compares the wall clock again, so a clock change or a suspended
    // machine delays a due renewal only briefly. A time already past fires at once.
    m_refreshTimer.start(std::clamp<std::chrono::milliseconds>(remaining, 0ms, checkInterval));
}

// Ends the attempt for all waiting callers. The state is updated before they are told, so after an
// error a completion can start a new attempt.
void IdentityToolkitSignIn::finishSignIn(std::optional<QString> error)
{
    m_signingIn = false;
    m_signedIn = !error;
    m_token->setSession(m_signedIn);
    std::vector<Completion> waiting;
    // The list is emptied first, because a completion may call signInAnonymously and add to
    // m_waiting during the loop.
    waiting.swap(m_waiting);
    for (Completion &completion : waiting) {
        if (completion)
            completion(error);
    }
}
