#include "platform/firestore/FirestoreDatabase.h"

#include "model/DocumentLimits.h"
#include "platform/firestore/FirestoreValues.h"
#include "platform/firestore/IdentityToolkitSignIn.h"
#include "platform/firestore/ListenAssembler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpc/support/log.h>
#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

namespace v1 = google::firestore::v1;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto tokenTimeout = 30s;
// A Listen stream that broke is opened again after a jittered delay that grows while
// the server keeps refusing it; a new stream waits for the channel to be ready.
constexpr auto firstBackoff = 1s;
constexpr auto maxBackoff = 15s;
// Transient failures of a one-shot call are retried after a jittered delay from
// firstCallRetry, doubling up to maxCallRetry, while its retry window lasts.
constexpr auto firstCallRetry = 250ms;
constexpr auto maxCallRetry = 4s;
// While the server is away the channel tries to connect again every second or so
// (gRPC adds its own jitter), so that streams resume within a few seconds of the
// server's return; a failed attempt costs next to nothing.
constexpr int initialReconnectMs = 500;
constexpr int maxReconnectMs = 1000;
// Servers allow keepalive pings only every few minutes and close the connection of a
// client that sends more, so the connection is checked with a question instead: when
// a call or stream has waited this long and nothing at all was heard meanwhile, ...
constexpr auto quietBeforeCheck = 5s;
// ... or when streams are open and nothing was heard for this long.
constexpr auto idleCheckInterval = 25s;
// A connection that leaves the question unanswered this long is given up; one that
// leaves it unanswered for checkPatience already counts as unreachable.
constexpr auto checkTimeout = 5s;
constexpr auto checkPatience = 2s;
// A call or stream that waits this long for a connection that is not up makes the
// database unreachable.
constexpr auto unreachableAfter = 5s;
constexpr auto watchInterval = 250ms;
// A stream shows a write of this client within this time of its acknowledgement, or
// it is not served and starts over.
constexpr auto echoTimeout = 2s;
// A stream that is not consistent yet and has sent nothing for this long, while the
// server answers other calls, is not served and starts over: quickly when it resumed
// from a token (the server answers a resume at once), late when it asked for the
// whole collection (which the server may take long to read).
constexpr auto resumedSilenceLimit = 4s;
constexpr auto freshSilenceLimit = 30s;
// A stream whose messages the server ended gets its status within this time, or it is
// cancelled.
constexpr auto finishPatience = 2s;
const char hostedService[] = "firestore.googleapis.com:443";

const char *const unreachableSource = QT_TRANSLATE_NOOP("FirestoreDatabase", "The database could not be reached within %1.");
const char *const rulesSource = QT_TRANSLATE_NOOP("FirestoreDatabase", "The database's security rules do not allow this.");
const char *const signInRejectedSource = QT_TRANSLATE_NOOP("FirestoreDatabase", "The database did not accept the sign-in.");
const char *const notFoundSource =
    QT_TRANSLATE_NOOP("FirestoreDatabase", "The database was not found. Check the project and database identifiers.");
const char *const quotaSource = QT_TRANSLATE_NOOP("FirestoreDatabase", "The database is over its quota.");
const char *const refusedSource = QT_TRANSLATE_NOOP("FirestoreDatabase", "The database refused the request.");
const char *const failedSource = QT_TRANSLATE_NOOP("FirestoreDatabase", "The database kept failing for %1.");
const char *const cancelledSource = QT_TRANSLATE_NOOP("FirestoreDatabase", "The request was cancelled.");
const char *const notSignedInSource = QT_TRANSLATE_NOOP("FirestoreDatabase", "There was no sign-in within %1.");

QString words(const char *source)
{
    return QCoreApplication::translate("FirestoreDatabase", source);
}

QString durationText(std::chrono::milliseconds duration)
{
    const qint64 seconds = std::max<qint64>(1, (duration.count() + 500) / 1000);
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

void dropGrpcMessage(gpr_log_func_args *) {}

// gRPC writes messages of its own to standard error (a connection the server closed,
// an attempt to connect that failed); the client reports what matters in its own
// words, so they are dropped unless the user asks for them with gRPC's variables.
void quietGrpcUnlessAsked()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsEmpty("GRPC_VERBOSITY") && qEnvironmentVariableIsEmpty("GRPC_TRACE"))
            gpr_set_log_function(dropGrpcMessage);
    });
}

// The emulator accepts this token as its administrator, past any security rules.
class EmulatorOwnerToken final : public AccessTokenProvider
{
public:
    TokenAnswer waitForToken(std::stop_token, std::chrono::milliseconds) override
    {
        return {QStringLiteral("owner"), std::nullopt};
    }
};

// Without a sign-in there is nothing to authenticate with.
class NoToken final : public AccessTokenProvider
{
public:
    TokenAnswer waitForToken(std::stop_token, std::chrono::milliseconds) override { return {}; }
};

// Failures that a later attempt of the same call may not meet: the server or the
// connection was briefly unable to answer (a server going down cancels the calls it
// holds; the client's own cancellations never come back to be retried). Everything
// else is the call's own fault and is reported at once.
bool isTransient(const grpc::Status &status)
{
    switch (status.error_code()) {
    case grpc::StatusCode::CANCELLED:
    case grpc::StatusCode::UNAVAILABLE:
    case grpc::StatusCode::DEADLINE_EXCEEDED:
    case grpc::StatusCode::RESOURCE_EXHAUSTED:
    case grpc::StatusCode::ABORTED:
    case grpc::StatusCode::INTERNAL:
    case grpc::StatusCode::UNKNOWN:
        return true;
    default:
        return false;
    }
}

// Whether the status came from the server rather than from the client's side of a
// connection that failed or was given up.
bool answeredByServer(const grpc::Status &status)
{
    switch (status.error_code()) {
    case grpc::StatusCode::UNAVAILABLE:
    case grpc::StatusCode::DEADLINE_EXCEEDED:
    case grpc::StatusCode::CANCELLED:
        return false;
    default:
        return true;
    }
}

// A failed call in words, with the service's own message as the details. `window` is
// how long the call was tried.
DatabaseError errorFor(const grpc::Status &status, std::chrono::milliseconds window)
{
    QString details = QString::fromStdString(status.error_message());
    if (details.isEmpty())
        details = QStringLiteral("gRPC status %1").arg(int(status.error_code()));
    switch (status.error_code()) {
    case grpc::StatusCode::UNAVAILABLE:
    case grpc::StatusCode::DEADLINE_EXCEEDED:
        return {words(unreachableSource).arg(durationText(window)), details};
    case grpc::StatusCode::PERMISSION_DENIED:
        return {words(rulesSource), details};
    case grpc::StatusCode::UNAUTHENTICATED:
        return {words(signInRejectedSource), details};
    case grpc::StatusCode::NOT_FOUND:
        return {words(notFoundSource), details};
    case grpc::StatusCode::RESOURCE_EXHAUSTED:
        return {words(quotaSource), details};
    case grpc::StatusCode::INVALID_ARGUMENT:
    case grpc::StatusCode::FAILED_PRECONDITION:
    case grpc::StatusCode::ALREADY_EXISTS:
    case grpc::StatusCode::OUT_OF_RANGE:
        return {words(refusedSource), details};
    default:
        return {words(failedSource).arg(durationText(window)), details};
    }
}

// d scaled by a random factor in [0.5, 1.5), so that clients that lost the server
// together do not all come back at the same moment.
std::chrono::milliseconds jittered(std::chrono::milliseconds d)
{
    return std::chrono::milliseconds(qint64(double(d.count()) * (0.5 + QRandomGenerator::global()->generateDouble())));
}

v1::StructuredQuery collectionQuery(const QString &collection)
{
    v1::StructuredQuery query;
    query.add_from()->set_collection_id(collection.toStdString());
    return query;
}

std::string documentName(const std::string &root, const QString &collection, const QString &documentID)
{
    return root + '/' + collection.toStdString() + '/' + documentID.toStdString();
}

void keepEarliest(std::optional<Clock::time_point> &earliest, Clock::time_point candidate)
{
    if (!earliest || candidate < *earliest)
        earliest = candidate;
}

} // namespace

// What the network threads share: the settings, the connection to the server, the
// token source and the calls and streams in flight, which a watchdog thread keeps
// an eye on.
class FirestoreDatabase::Connection
{
public:
    // What the watchdog sees of a Listen stream.
    class Stream
    {
    public:
        virtual ~Stream() = default;
        virtual const QString &collection() const = 0;
        // Since when the stream waits for an answer of the server, when it does.
        virtual std::optional<Clock::time_point> waitingSince() const = 0;
        // Starts the stream over when it missed what the server owes it; `heard` is
        // when the server last answered anything on the connection.
        virtual void check(Clock::time_point now, Clock::time_point heard) = 0;
        // A write of this client to the stream's collection was acknowledged.
        virtual void expectWrite(const ExpectedWrite &write) = 0;
        // The connection is replaced: the stream starts again at once on the new one.
        virtual void connectionReplaced() = 0;
    };

    struct Transport
    {
        std::shared_ptr<grpc::Channel> channel;
        std::unique_ptr<v1::Firestore::Stub> stub;
    };

    using Attempt = std::function<grpc::Status(grpc::ClientContext &, v1::Firestore::Stub &)>;

    // `reachabilityChanged` is called from any thread when isReachable() may have changed.
    Connection(FirestoreSettings settings, std::shared_ptr<AccessTokenProvider> tokens,
               std::function<void()> reachabilityChanged)
        : m_settings(std::move(settings))
        , m_tokens(std::move(tokens))
        , m_databaseName(m_settings.databaseName().toStdString())
        , m_documentsRoot(m_settings.documentsRoot().toStdString())
        , m_routingHeader("database=" + QUrl::toPercentEncoding(m_settings.databaseName()).toStdString())
        , m_reachabilityChanged(std::move(reachabilityChanged))
    {
        quietGrpcUnlessAsked();
        m_heardAt = Clock::now().time_since_epoch().count();
        m_transport = makeTransport();
        m_watchdog = std::jthread([this](std::stop_token stop) { watch(stop); });
    }

    ~Connection() { shutdown(); }

    const std::string &databaseName() const { return m_databaseName; }
    const std::string &documentsRoot() const { return m_documentsRoot; }
    AccessTokenProvider &tokens() const { return *m_tokens; }
    const FirestoreSettings &settings() const { return m_settings; }

    std::shared_ptr<Transport> transport() const
    {
        std::lock_guard lock(m_mutex);
        return m_transport;
    }

    // Connects at once when the channel is not connected, skipping any back-off, and
    // checks a connection that has been quiet for a while.
    void connectNow()
    {
        const std::shared_ptr<Transport> current = transport();
        {
            std::lock_guard lock(m_mutex);
            m_checkWanted = true;
        }
        if (current->channel->GetState(false) == GRPC_CHANNEL_READY)
            return;
        grpc::experimental::ChannelResetConnectionBackoff(current->channel.get());
        current->channel->GetState(true);
    }

    // A call context with the token. Calls wait for the channel to connect rather
    // than failing while it is down; the deadline bounds the wait.
    std::unique_ptr<grpc::ClientContext> makeContext(const QString &token,
                                                     std::optional<std::chrono::system_clock::time_point> deadline) const
    {
        auto context = std::make_unique<grpc::ClientContext>();
        context->AddMetadata("authorization", "Bearer " + token.toStdString());
        context->AddMetadata("google-cloud-resource-prefix", m_databaseName);
        context->AddMetadata("x-goog-request-params", m_routingHeader);
        context->set_wait_for_ready(true);
        if (deadline)
            context->set_deadline(*deadline);
        return context;
    }

    // Runs one-shot call attempts until one succeeds, fails for good, or the deadline
    // passes: transient failures are tried again after a jittered, growing delay, a
    // rejected token is replaced and the call tried once more, and a call cut off by
    // a replaced connection starts again at once. attempt gets a fresh context each
    // time and returns the call's status. nullopt on success. A call of a transaction
    // passes abortedEnds: the server aborted the whole transaction, and sending the
    // call again cannot help.
    std::optional<DatabaseError> callWithRetries(std::chrono::system_clock::time_point deadline, const Attempt &attempt,
                                                 bool abortedEnds = false)
    {
        const std::stop_token stop = m_shutdown.get_token();
        std::chrono::milliseconds delay = firstCallRetry;
        bool tokenReplaced = false;
        grpc::Status status(grpc::StatusCode::DEADLINE_EXCEEDED, "Deadline Exceeded");
        bool signedIn = true;
        while (!stop.stop_requested()) {
            const auto remaining =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::system_clock::now());
            if (remaining <= 0ms)
                break;
            const TokenAnswer token = m_tokens->waitForToken(stop, std::min<std::chrono::milliseconds>(tokenTimeout,
                                                                                                     remaining));
            if (stop.stop_requested())
                break;
            if (token.problem)
                return DatabaseError{token.problem->description, token.problem->details};
            signedIn = token.token.has_value();
            if (token.token) {
                const std::shared_ptr<Transport> current = transport();
                std::unique_ptr<grpc::ClientContext> context = makeContext(*token.token, deadline);
                if (!track(context.get(), current))
                    break;
                status = attempt(*context, *current->stub);
                const bool replaced = untrack(context.get());
                if (status.ok()) {
                    heard();
                    return std::nullopt;
                }
                if (answeredByServer(status))
                    heard();
                else
                    noteFailure(status);
                if (replaced)
                    continue; // at once, on the new connection
                if (status.error_code() == grpc::StatusCode::UNAUTHENTICATED && !tokenReplaced) {
                    tokenReplaced = true;
                    m_tokens->tokenRejected(*token.token);
                    continue;
                }
                if (!isTransient(status) || (abortedEnds && status.error_code() == grpc::StatusCode::ABORTED))
                    return errorFor(status, m_settings.callRetryWindow);
            }
            const auto wait = jittered(delay);
            if (std::chrono::system_clock::now() + wait >= deadline)
                break;
            sleepFor(stop, wait);
            delay = std::min<std::chrono::milliseconds>(delay * 2, maxCallRetry);
        }
        if (stop.stop_requested())
            return DatabaseError{words(cancelledSource), QStringLiteral("Firestore client shut down")};
        if (!signedIn)
            return DatabaseError{words(notSignedInSource).arg(durationText(m_settings.callRetryWindow))};
        return errorFor(status, m_settings.callRetryWindow);
    }

    // The server answered something: the connection works.
    void heard(Clock::time_point at = Clock::now())
    {
        m_heardAt = at.time_since_epoch().count();
        m_contactAt = QDateTime::currentMSecsSinceEpoch();
        if (m_reachable)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_connectFailed = false;
            m_checkFailed = false;
        }
        setReachable(true);
    }

    // A call or stream ended on the client's side of the connection: its message is
    // what the network said about the failure.
    void noteFailure(const grpc::Status &status)
    {
        if (answeredByServer(status) || status.error_code() == grpc::StatusCode::CANCELLED)
            return;
        std::lock_guard lock(m_mutex);
        m_failure = QString::fromStdString(status.error_message());
    }

    // A write of this client was acknowledged: the streams of its collection must show it.
    void noteWritten(const QString &collection, const ExpectedWrite &write)
    {
        std::lock_guard lock(m_mutex);
        for (Stream *stream : m_streams) {
            if (stream->collection() == collection)
                stream->expectWrite(write);
        }
    }

    void addStream(Stream *stream)
    {
        std::lock_guard lock(m_mutex);
        m_streams.insert(stream);
    }

    // After it returns, the watchdog no longer calls the stream.
    void removeStream(Stream *stream)
    {
        std::lock_guard lock(m_mutex);
        m_streams.erase(stream);
    }

    bool isReachable() const { return m_reachable; }

    QString failureDetails() const
    {
        std::lock_guard lock(m_mutex);
        return m_failure;
    }

    std::optional<QDateTime> lastContact() const
    {
        const qint64 at = m_contactAt;
        if (at == 0)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(at);
    }

    void countListenStream() { ++m_listenStreams; }
    int listenStreams() const { return m_listenStreams; }
    int replacements() const { return m_replacements; }

    // Stops the watchdog and cancels every call; waits for nothing on the network.
    void shutdown()
    {
        if (m_watchdog.joinable()) {
            m_watchdog.request_stop();
            m_watchdog.join();
        }
        std::unique_lock lock(m_mutex);
        m_shutdown.request_stop();
        m_reachabilityChanged = {};
        for (const auto &entry : m_calls)
            entry.first->TryCancel();
        if (m_check)
            m_check->context.TryCancel();
        m_checkDone.wait(lock, [this] { return !m_check; });
        lock.unlock();
        if (m_checkThread.joinable())
            m_checkThread.join();
    }

private:
    struct Call
    {
        Clock::time_point started;
        std::shared_ptr<Transport> transport;
        bool replaced = false;
    };

    // The question that checks the connection: a document under a reserved name,
    // which the server refuses at once without reading anything (and without a token).
    struct Check
    {
        grpc::ClientContext context;
        v1::GetDocumentRequest request;
        v1::Document response;
    };

    std::shared_ptr<Transport> makeTransport() const
    {
        grpc::ChannelArguments arguments;
        arguments.SetMaxReceiveMessageSize(-1);
        // Each connection is its own, so that a replaced one is really closed.
        arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, initialReconnectMs);
        arguments.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, initialReconnectMs);
        arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, maxReconnectMs);
        auto transport = std::make_shared<Transport>();
        if (!m_settings.emulatorHost.isEmpty()) {
            transport->channel = grpc::CreateCustomChannel(m_settings.emulatorHost.toStdString(),
                                                           grpc::InsecureChannelCredentials(), arguments);
        } else {
            transport->channel = grpc::CreateCustomChannel(hostedService, grpc::SslCredentials({}), arguments);
        }
        transport->stub = v1::Firestore::NewStub(transport->channel);
        return transport;
    }

    // Registers a one-shot call so that shutdown() and a replacement can cancel it;
    // false when shutting down.
    bool track(grpc::ClientContext *context, std::shared_ptr<Transport> transport)
    {
        std::lock_guard lock(m_mutex);
        if (m_shutdown.stop_requested())
            return false;
        m_calls.emplace(context, Call{Clock::now(), std::move(transport), false});
        return true;
    }

    // True when the call was cancelled because its connection was replaced.
    bool untrack(grpc::ClientContext *context)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_calls.find(context);
        const bool replaced = it != m_calls.end() && it->second.replaced;
        if (it != m_calls.end())
            m_calls.erase(it);
        return replaced;
    }

    void sleepFor(std::stop_token stop, std::chrono::milliseconds duration)
    {
        std::unique_lock lock(m_mutex);
        m_sleep.wait_for(lock, stop, duration, [] { return false; });
    }

    Clock::time_point heardAt() const { return Clock::time_point(Clock::duration(m_heardAt.load())); }

    void setReachable(bool reachable)
    {
        std::function<void()> notify;
        {
            std::lock_guard lock(m_mutex);
            if (m_reachable == reachable)
                return;
            m_reachable = reachable;
            notify = m_reachabilityChanged;
        }
        if (notify)
            notify();
    }

    // Watches the channel's state, checks quiet connections, gives streams their
    // deadlines and tells whether the server can be reached.
    void watch(std::stop_token stop)
    {
        grpc_connectivity_state previous = GRPC_CHANNEL_IDLE;
        std::shared_ptr<Transport> watched;
        while (!stop.stop_requested()) {
            std::shared_ptr<Transport> current = transport();
            if (current != watched) {
                watched = current;
                previous = GRPC_CHANNEL_IDLE;
            }
            current->channel->WaitForStateChange(previous, std::chrono::system_clock::now() + watchInterval);
            if (stop.stop_requested())
                break;
            const grpc_connectivity_state state = current->channel->GetState(false);
            if (state != previous) {
                previous = state;
                if (state == GRPC_CHANNEL_READY) {
                    heard(); // the server completed the handshake
                } else if (state == GRPC_CHANNEL_TRANSIENT_FAILURE) {
                    std::lock_guard lock(m_mutex);
                    m_connectFailed = true;
                    // Calls waiting for the connection say nothing about it; a call
                    // that does not wait brings back what the network said.
                    m_describeFailure = true;
                }
            }
            const Clock::time_point now = Clock::now();
            const Clock::time_point heard = heardAt();
            bool check = false;
            bool unreachable = false;
            {
                std::lock_guard lock(m_mutex);
                std::optional<Clock::time_point> waiting;
                for (const auto &entry : m_calls)
                    keepEarliest(waiting, entry.second.started);
                for (Stream *stream : m_streams) {
                    if (const auto since = stream->waitingSince())
                        keepEarliest(waiting, *since);
                }
                if (!m_check && state == GRPC_CHANNEL_READY) {
                    const bool quiet = now - heard >= quietBeforeCheck;
                    check = (quiet && waiting && now - *waiting >= quietBeforeCheck)
                            || (!m_streams.empty() && now - heard >= idleCheckInterval) || (quiet && m_checkWanted);
                    m_checkWanted = false;
                } else if (!m_check && state == GRPC_CHANNEL_TRANSIENT_FAILURE) {
                    check = std::exchange(m_describeFailure, false);
                }
                if (check) {
                    m_check = std::make_shared<Check>();
                    m_checkStarted = now;
                }
                for (Stream *stream : m_streams)
                    stream->check(now, heard);
                unreachable = m_connectFailed || m_checkFailed
                              || (m_check && state == GRPC_CHANNEL_READY && now - m_checkStarted >= checkPatience)
                              || (state != GRPC_CHANNEL_READY && waiting && now - *waiting >= unreachableAfter);
            }
            if (check)
                startCheck(current);
            setReachable(!unreachable);
        }
    }

    // Asks the question of the connection on a thread of its own; m_check is set.
    void startCheck(const std::shared_ptr<Transport> &current)
    {
        std::shared_ptr<Check> check;
        {
            std::lock_guard lock(m_mutex);
            check = m_check;
        }
        // The thread of the previous check has answered it and is about to end.
        if (m_checkThread.joinable())
            m_checkThread.join();
        check->context.set_deadline(std::chrono::system_clock::now() + checkTimeout);
        check->context.AddMetadata("google-cloud-resource-prefix", m_databaseName);
        check->request.set_name(m_documentsRoot + "/__zefa__/check");
        m_checkThread = std::thread([this, check, current] {
            const grpc::Status status = current->stub->GetDocument(&check->context, check->request, &check->response);
            checkAnswered(current, status);
        });
    }

    void checkAnswered(const std::shared_ptr<Transport> &checked, const grpc::Status &status)
    {
        std::function<void()> notify;
        {
            std::lock_guard lock(m_mutex);
            m_check.reset();
            if (status.error_code() == grpc::StatusCode::UNAVAILABLE) {
                // The connection failed: what the network said about it.
                m_failure = QString::fromStdString(status.error_message());
                if (!m_reachable)
                    notify = m_reachabilityChanged;
            } else if (status.error_code() == grpc::StatusCode::DEADLINE_EXCEEDED && checked == m_transport
                       && !m_shutdown.stop_requested()) {
                m_checkFailed = true;
                m_failure = QStringLiteral("The connection left a check unanswered for %1")
                                .arg(durationText(checkTimeout));
                replaceTransport();
                if (m_reachable) {
                    m_reachable = false;
                    notify = m_reachabilityChanged;
                }
            }
            m_checkDone.notify_all();
        }
        if (notify)
            notify();
        if (answeredByServer(status))
            heard();
    }

    // Gives up the connection: its calls and streams start again at once on a new one.
    void replaceTransport()
    {
        const std::shared_ptr<Transport> old = std::exchange(m_transport, makeTransport());
        ++m_replacements;
        for (auto &[context, call] : m_calls) {
            if (call.transport == old) {
                call.replaced = true;
                context->TryCancel();
            }
        }
        for (Stream *stream : m_streams)
            stream->connectionReplaced();
    }

    const FirestoreSettings m_settings;
    const std::shared_ptr<AccessTokenProvider> m_tokens;
    const std::string m_databaseName;
    const std::string m_documentsRoot;
    const std::string m_routingHeader;
    std::atomic<int> m_listenStreams = 0;
    std::atomic<int> m_replacements = 0;
    // When the server last answered anything (steady clock ticks), and the wall-clock
    // time of it in milliseconds (0: never).
    std::atomic<Clock::rep> m_heardAt = 0;
    std::atomic<qint64> m_contactAt = 0;
    std::atomic<bool> m_reachable = true;

    mutable std::mutex m_mutex;
    std::shared_ptr<Transport> m_transport;
    std::condition_variable_any m_sleep;
    std::condition_variable m_checkDone;
    std::map<grpc::ClientContext *, Call> m_calls;
    std::set<Stream *> m_streams;
    std::shared_ptr<Check> m_check;
    Clock::time_point m_checkStarted;
    bool m_checkWanted = false;
    bool m_checkFailed = false;
    bool m_connectFailed = false;
    bool m_describeFailure = false;
    QString m_failure;
    std::function<void()> m_reachabilityChanged;
    std::stop_source m_shutdown;

    std::thread m_checkThread; // the watchdog's, and shutdown()'s once it has stopped
    std::jthread m_watchdog;   // last: started after everything above exists
};

// A getDocuments in flight: until when it may take, and whom to answer.
struct FirestoreDatabase::PendingGet
{
    std::chrono::system_clock::time_point deadline;
    SnapshotCompletion completion;
};

// One collection's Listen stream, the listeners that share it and the reads of the
// collection it answers. The stream runs on a thread of its own; snapshots are posted
// to this object's thread.
class FirestoreDatabase::CollectionListen final : public QObject, public Connection::Stream
{
public:
    CollectionListen(std::shared_ptr<Connection> connection, QString collection, FirestoreDatabase *database)
        : QObject(database)
        , m_database(database)
        , m_connection(std::move(connection))
        , m_collection(std::move(collection))
    {
        m_connection->addStream(this);
        m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
    }

    ~CollectionListen() override
    {
        m_connection->removeStream(this);
        m_thread.request_stop();
        {
            std::lock_guard lock(m_mutex);
            if (m_context)
                m_context->TryCancel();
        }
        m_wake.notify_all();
        m_thread.join();
    }

    bool hasEnded() const { return m_ended; }
    bool isUnused() const { return m_listeners.empty(); }

    void add(ListenerRegistration registration, SnapshotListener listener)
    {
        m_listeners.emplace(registration, Listener{std::move(listener), false});
        if (!m_last)
            return;
        // A listener joining a running stream gets the current snapshot at once; it is
        // read when the call runs, so that it is never older than one delivered since.
        QMetaObject::invokeMethod(
            this,
            [this, registration] {
                auto it = m_listeners.find(registration);
                if (it == m_listeners.end() || it->second.served || !m_last)
                    return;
                it->second.served = true;
                SnapshotListener listener = it->second.callback;
                if (listener)
                    listener(lastSnapshot(), std::nullopt);
            },
            Qt::QueuedConnection);
    }

    void remove(ListenerRegistration registration) { m_listeners.erase(registration); }

    // Answers a read of the whole collection from the stream: at once when it is up to
    // date, or with its next consistent snapshot that is. False when no stream is open
    // or about to open (it waits out a back-off, or has ended): the caller queries.
    bool answer(PendingGet &get)
    {
        std::lock_guard lock(m_mutex);
        if (m_backingOff || m_stopped)
            return false;
        if (isUpToDate()) {
            // Posted before the stream can post a later snapshot to the listeners, so
            // that no one hears this one after a later one.
            m_database->answerGet(std::move(get), consistentSnapshot());
        } else {
            m_gets.push_back(std::move(get));
        }
        return true;
    }

    // Ends a back-off wait so that a broken stream is opened again at once; a live
    // stream is left alone.
    void retryNow()
    {
        {
            std::lock_guard lock(m_mutex);
            m_retryNow = true;
        }
        m_wake.notify_all();
    }

    // Connection::Stream, called by the connection's threads.
    const QString &collection() const override { return m_collection; }

    std::optional<Clock::time_point> waitingSince() const override
    {
        std::lock_guard lock(m_mutex);
        if (!m_context)
            return std::nullopt;
        std::optional<Clock::time_point> since;
        if (!m_state.readTime)
            since = m_attemptStarted;
        for (const ExpectedWrite &write : m_state.expectedWrites)
            keepEarliest(since, write.noted);
        return since;
    }

    void check(Clock::time_point now, Clock::time_point heard) override
    {
        std::vector<PendingGet> expired;
        {
            std::lock_guard lock(m_mutex);
            // A read that waited its whole retry window for the stream is answered as a
            // query past its window is.
            const auto wallNow = std::chrono::system_clock::now();
            const auto kept = std::partition(m_gets.begin(), m_gets.end(),
                                             [&](const PendingGet &get) { return wallNow < get.deadline; });
            std::move(kept, m_gets.end(), std::back_inserter(expired));
            m_gets.erase(kept, m_gets.end());
            checkStream(now, heard);
        }
        handOff(std::move(expired));
    }

    void expectWrite(const ExpectedWrite &write) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_context || m_cancel != Cancel::none)
            return;
        ListenStep step = ListenAssembler::expectWrite(std::move(m_state), write);
        m_state = std::move(step.state);
        if (step.restartWithoutResumeToken)
            cancel(Cancel::untrusted);
    }

    void connectionReplaced() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_context) {
                if (m_cancel == Cancel::none)
                    cancel(Cancel::replaced);
                return;
            }
            m_retryNow = true;
        }
        m_wake.notify_all();
    }

private:
    struct Listener
    {
        SnapshotListener callback;
        bool served = false; // has had a snapshot
    };

    // Why the client ended the current stream itself.
    enum class Cancel { none, replaced, untrusted };

    // Starts the stream over when it missed what the server owes it. m_mutex is held.
    void checkStream(Clock::time_point now, Clock::time_point heard)
    {
        if (m_context && m_finishing && now - *m_finishing >= finishPatience) {
            m_finishing.reset();
            m_context->TryCancel();
            return;
        }
        if (!m_context || m_finishing || m_cancel != Cancel::none)
            return;
        bool untrusted = std::any_of(m_state.expectedWrites.begin(), m_state.expectedWrites.end(),
                                     [&](const ExpectedWrite &write) { return now - write.noted >= echoTimeout; });
        if (!untrusted && m_requestSent && !m_state.readTime) {
            const Clock::time_point last = m_lastResponse.value_or(*m_requestSent);
            const auto limit = m_state.resuming ? resumedSilenceLimit : freshSilenceLimit;
            untrusted = now - last >= limit && heard > last;
        }
        if (untrusted)
            cancel(Cancel::untrusted);
    }

    // m_mutex is held.
    void cancel(Cancel reason)
    {
        m_cancel = reason;
        m_context->TryCancel();
    }

    // Whether a read can be answered from the last consistent snapshot: the stream is
    // live, and that snapshot shows every write of this client acknowledged so far. A
    // stream that opens or resumes has none until it is consistent again. m_mutex is held.
    bool isUpToDate() const
    {
        return m_reading && m_cancel == Cancel::none && m_state.readTime && m_state.expectedWrites.empty();
    }

    // The last consistent snapshot, whole. m_mutex is held.
    CollectionSnapshot consistentSnapshot() const
    {
        CollectionSnapshot snapshot;
        snapshot.documents.reserve(qsizetype(m_state.documents.size()));
        for (const auto &entry : m_state.documents)
            snapshot.documents.append(entry.second.document);
        return snapshot;
    }

    // Reads the stream will not answer go to queries of their own. m_mutex is not held.
    void handOff(std::vector<PendingGet> gets)
    {
        for (PendingGet &get : gets)
            m_database->runQuery(m_collection, std::move(get));
    }

    // The collection as last delivered, whole: a listener's first snapshot.
    const std::optional<CollectionSnapshot> &lastSnapshot()
    {
        for (const CollectionSnapshot &delta : m_deltasSinceLast)
            m_last->apply(delta);
        m_deltasSinceLast.clear();
        m_documentsSinceLast = 0;
        return m_last;
    }

    void deliver(std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError> error)
    {
        if (snapshot && snapshot->isDelta && m_last) {
            // Kept aside until a listener joins, or until they hold as many documents
            // as the collection: a delivery costs what it brings.
            m_documentsSinceLast += snapshot->documents.size() + snapshot->removedIDs.size();
            m_deltasSinceLast.push_back(*snapshot);
            if (m_documentsSinceLast > m_last->documents.size())
                lastSnapshot();
        } else if (snapshot) {
            m_last = snapshot;
            m_deltasSinceLast.clear();
            m_documentsSinceLast = 0;
        } else {
            m_ended = true;
        }
        std::vector<ListenerRegistration> registrations;
        for (const auto &entry : m_listeners)
            registrations.push_back(entry.first);
        for (ListenerRegistration registration : registrations) {
            auto it = m_listeners.find(registration);
            if (it == m_listeners.end())
                continue; // removed by an earlier listener of this round
            it->second.served = true;
            SnapshotListener listener = it->second.callback;
            if (listener)
                listener(snapshot, error);
        }
    }

    void post(std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError> error)
    {
        QMetaObject::invokeMethod(
            this,
            [this, snapshot = std::move(snapshot), error = std::move(error)]() mutable {
                deliver(std::move(snapshot), std::move(error));
            },
            Qt::QueuedConnection);
    }

    v1::ListenRequest listenRequest(const ListenTargetState &state) const
    {
        v1::ListenRequest request;
        request.set_database(m_connection->databaseName());
        v1::Target *target = request.mutable_add_target();
        target->set_target_id(ListenAssembler::targetID);
        target->mutable_query()->set_parent(m_connection->documentsRoot());
        *target->mutable_query()->mutable_structured_query() = collectionQuery(m_collection);
        if (!state.resumeToken.empty())
            target->set_resume_token(state.resumeToken);
        return request;
    }

    // Waits out the jittered back-off and lets it grow; false when the thread is to stop.
    bool waitBeforeRetry(std::stop_token stop, std::chrono::milliseconds &backoff)
    {
        std::vector<PendingGet> waiting;
        {
            std::lock_guard lock(m_mutex);
            m_backingOff = true;
            waiting = std::exchange(m_gets, {});
        }
        handOff(std::move(waiting));
        std::unique_lock lock(m_mutex);
        const bool woken = m_wake.wait_for(lock, stop, jittered(backoff), [this] { return m_retryNow; });
        m_backingOff = false;
        m_retryNow = false;
        if (woken)
            backoff = firstBackoff;
        else
            backoff = std::min<std::chrono::milliseconds>(backoff * 3 / 2, maxBackoff);
        return !stop.stop_requested();
    }

    void run(std::stop_token stop)
    {
        std::chrono::milliseconds backoff = firstBackoff;
        bool tokenReplaced = false;
        while (!stop.stop_requested()) {
            const TokenAnswer token = m_connection->tokens().waitForToken(stop, tokenTimeout);
            if (stop.stop_requested())
                break;
            if (!token.token) {
                if (!waitBeforeRetry(stop, backoff))
                    break;
                continue;
            }
            // No deadline: the stream lives until it breaks or is cancelled, and while
            // the server is away it waits for the channel to connect again.
            const std::shared_ptr<Connection::Transport> transport = m_connection->transport();
            std::unique_ptr<grpc::ClientContext> context = m_connection->makeContext(*token.token, std::nullopt);
            v1::ListenRequest request;
            {
                std::lock_guard lock(m_mutex);
                if (stop.stop_requested())
                    break;
                m_retryNow = false;
                m_context = context.get();
                m_reading = true;
                m_cancel = Cancel::none;
                m_state = ListenAssembler::restart(std::move(m_state));
                m_attemptStarted = Clock::now();
                m_requestSent.reset();
                m_lastResponse.reset();
                request = listenRequest(m_state);
            }

            m_connection->countListenStream();
            auto stream = transport->stub->Listen(context.get());
            bool ended = false;
            bool restartNow = false;
            bool heard = false;
            if (stream->Write(request)) {
                {
                    std::lock_guard lock(m_mutex);
                    m_requestSent = Clock::now();
                }
                v1::ListenResponse response;
                while (stream->Read(&response)) {
                    heard = true;
                    const Clock::time_point at = Clock::now();
                    std::optional<CollectionSnapshot> snapshot;
                    std::optional<DatabaseError> error;
                    std::vector<PendingGet> answered;
                    CollectionSnapshot current;
                    {
                        std::lock_guard lock(m_mutex);
                        if (m_cancel != Cancel::none)
                            break; // nothing more is taken from a stream given up
                        m_lastResponse = at;
                        ListenStep step = ListenAssembler::apply(std::move(m_state), response);
                        m_state = std::move(step.state);
                        snapshot = std::move(step.snapshot);
                        error = std::move(step.error);
                        restartNow = step.restartWithoutResumeToken;
                        if (!m_gets.empty() && !restartNow && isUpToDate()) {
                            answered = std::exchange(m_gets, {});
                            current = consistentSnapshot();
                        }
                    }
                    m_connection->heard(at);
                    if (snapshot)
                        post(std::move(snapshot), std::nullopt);
                    for (PendingGet &get : answered)
                        m_database->answerGet(std::move(get), current);
                    if (error) {
                        post(std::nullopt, std::move(error));
                        ended = true;
                        break;
                    }
                    if (restartNow)
                        break;
                }
            }
            // A stream left while the server still talks is cancelled; one the server
            // ended keeps the server's status, which must follow at once: a server
            // that ends the messages without it is not waited for long.
            const bool leaving = ended || restartNow || stop.stop_requested();
            {
                std::lock_guard lock(m_mutex);
                m_reading = false;
                if (leaving || m_cancel != Cancel::none)
                    m_context->TryCancel();
                else
                    m_finishing = Clock::now();
            }
            const grpc::Status status = stream->Finish();
            Cancel reason = Cancel::none;
            bool resuming = false;
            std::vector<PendingGet> waiting;
            {
                std::lock_guard lock(m_mutex);
                // Reads waiting for this stream are not kept waiting for the next one.
                waiting = std::exchange(m_gets, {});
                m_context = nullptr;
                m_finishing.reset();
                reason = m_cancel;
                if (reason == Cancel::untrusted)
                    m_state = ListenAssembler::fromScratch(std::move(m_state));
                resuming = m_state.resuming;
            }
            handOff(std::move(waiting));
            if (ended || stop.stop_requested())
                break;
            if (heard) {
                backoff = firstBackoff;
                tokenReplaced = false;
            }
            if (restartNow || reason != Cancel::none)
                continue; // at once
            m_connection->noteFailure(status);
            if (status.error_code() == grpc::StatusCode::UNAUTHENTICATED) {
                m_connection->tokens().tokenRejected(*token.token);
                if (!tokenReplaced) {
                    tokenReplaced = true;
                    continue; // at once with the new token
                }
            } else if (resuming && answeredByServer(status) && !isTransient(status)) {
                // The server refuses to resume from the token: from scratch, at once.
                std::lock_guard lock(m_mutex);
                m_state = ListenAssembler::fromScratch(std::move(m_state));
                continue;
            }
            if (!waitBeforeRetry(stop, backoff))
                break;
        }
        std::vector<PendingGet> waiting;
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            waiting = std::exchange(m_gets, {});
        }
        handOff(std::move(waiting));
    }

    FirestoreDatabase *const m_database;
    const std::shared_ptr<Connection> m_connection;
    const QString m_collection;

    // GUI thread only.
    std::map<ListenerRegistration, Listener> m_listeners;
    std::optional<CollectionSnapshot> m_last;
    std::vector<CollectionSnapshot> m_deltasSinceLast; // delivered after m_last
    qsizetype m_documentsSinceLast = 0;
    bool m_ended = false;

    // Shared with the stream thread and the connection's threads.
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    grpc::ClientContext *m_context = nullptr;
    bool m_reading = false;    // the server's messages are being read
    bool m_backingOff = false; // no stream until the back-off is over
    bool m_stopped = false;    // no stream ever again
    std::vector<PendingGet> m_gets; // reads waiting for the stream to be up to date
    bool m_retryNow = false;
    Cancel m_cancel = Cancel::none;
    ListenTargetState m_state;
    Clock::time_point m_attemptStarted;
    std::optional<Clock::time_point> m_requestSent;
    std::optional<Clock::time_point> m_lastResponse;
    std::optional<Clock::time_point> m_finishing; // since the server ended the messages

    std::jthread m_thread; // last: started after everything above exists
};

FirestoreDatabase::FirestoreDatabase(const FirestoreSettings &settings, std::shared_ptr<AccessTokenProvider> tokens,
                                     QObject *parent)
    : DocumentDatabase(parent)
    , m_settings(settings)
{
    if (!tokens && !m_settings.emulatorHost.isEmpty())
        tokens = std::make_shared<EmulatorOwnerToken>();
    else if (!tokens)
        tokens = std::make_shared<NoToken>();
    m_connection = std::make_shared<Connection>(m_settings, std::move(tokens), [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const bool reachable = m_connection->isReachable();
                const QString details = reachable ? QString() : m_connection->failureDetails();
                if (reachable == m_reachability.reachable && details == m_reachability.details)
                    return;
                m_reachability.reachable = reachable;
                m_reachability.details = details;
                Q_EMIT reachabilityChanged();
            },
            Qt::QueuedConnection);
    });
    m_readPool.setMaxThreadCount(4);
    m_writePool.setMaxThreadCount(1); // writes keep their order
}

FirestoreDatabase::~FirestoreDatabase()
{
    m_connection->shutdown();
    m_listens.clear();
    m_readPool.waitForDone();
    m_writePool.waitForDone();
}

void FirestoreDatabase::enableNetwork(Completion completion)
{
    // A healthy connection and its streams are left as they are; otherwise connect
    // now and open broken streams again without waiting out their back-off.
    m_connection->connectNow();
    for (auto &entry : m_listens)
        entry.second->retryNow();
    QMetaObject::invokeMethod(
        this,
        [completion = std::move(completion)] {
            if (completion)
                completion(std::nullopt);
        },
        Qt::QueuedConnection);
}

DatabaseReachability FirestoreDatabase::reachability() const
{
    DatabaseReachability reachability = m_reachability;
    reachability.lastContact = m_connection->lastContact();
    return reachability;
}

int FirestoreDatabase::listenStreamsOpened() const
{
    return m_connection->listenStreams();
}

int FirestoreDatabase::connectionsReplaced() const
{
    return m_connection->replacements();
}

void FirestoreDatabase::getDocuments(const QString &collection, SnapshotCompletion completion)
{
    PendingGet get{std::chrono::system_clock::now() + m_settings.callRetryWindow, std::move(completion)};
    if (auto it = m_listens.find(collection); it != m_listens.end() && it->second->answer(get))
        return;
    runQuery(collection, std::move(get));
}

void FirestoreDatabase::answerGet(PendingGet get, CollectionSnapshot snapshot)
{
    QMetaObject::invokeMethod(
        this,
        [completion = std::move(get.completion), snapshot = std::move(snapshot)] {
            if (completion)
                completion(snapshot, std::nullopt);
        },
        Qt::QueuedConnection);
}

void FirestoreDatabase::runQuery(const QString &collection, PendingGet get)
{
    m_readPool.start([this, connection = m_connection, collection, deadline = get.deadline,
                      completion = std::move(get.completion)] {
        v1::RunQueryRequest request;
        request.set_parent(connection->documentsRoot());
        *request.mutable_structured_query() = collectionQuery(collection);
        CollectionSnapshot documents;
        std::optional<DatabaseError> error =
            connection->callWithRetries(deadline, [&](grpc::ClientContext &context, v1::Firestore::Stub &stub) {
                documents.documents.clear();
                auto reader = stub.RunQuery(&context, request);
                v1::RunQueryResponse response;
                while (reader->Read(&response)) {
                    connection->heard();
                    if (response.has_document())
                        documents.documents.append(FirestoreValues::documentFromProto(response.document()));
                }
                return reader->Finish();
            });
        std::optional<CollectionSnapshot> snapshot;
        if (!error)
            snapshot = std::move(documents);
        QMetaObject::invokeMethod(
            this,
            [completion, snapshot = std::move(snapshot), error = std::move(error)] {
                if (completion)
                    completion(snapshot, error);
            },
            Qt::QueuedConnection);
    });
}

void FirestoreDatabase::holdsDocuments(const QStringList &collections, PresenceCompletion completion)
{
    const auto deadline = std::chrono::system_clock::now() + m_settings.callRetryWindow;
    m_readPool.start([this, connection = m_connection, collections, deadline, completion = std::move(completion)] {
        bool any = false;
        std::optional<DatabaseError> error;
        for (const QString &collection : collections) {
            v1::RunQueryRequest request;
            request.set_parent(connection->documentsRoot());
            *request.mutable_structured_query() = collectionQuery(collection);
            request.mutable_structured_query()->mutable_limit()->set_value(1);
            error = connection->callWithRetries(deadline, [&](grpc::ClientContext &context, v1::Firestore::Stub &stub) {
                auto reader = stub.RunQuery(&context, request);
                v1::RunQueryResponse response;
                while (reader->Read(&response))
                    any = any || response.has_document();
                return reader->Finish();
            });
            if (error || any)
                break;
        }
        std::optional<bool> answer;
        if (!error)
            answer = any;
        QMetaObject::invokeMethod(
            this,
            [completion, answer, error = std::move(error)] {
                if (completion)
                    completion(answer, error);
            },
            Qt::QueuedConnection);
    });
}

ListenerRegistration FirestoreDatabase::addSnapshotListener(const QString &collection, SnapshotListener listener)
{
    auto it = m_listens.find(collection);
    if (it != m_listens.end() && it->second->hasEnded())
        m_listens.erase(it), it = m_listens.end();
    if (it == m_listens.end())
        it = m_listens.emplace(collection, std::make_unique<CollectionListen>(m_connection, collection, this)).first;
    const ListenerRegistration registration = m_nextRegistration++;
    m_registrations.insert(registration, collection);
    it->second->add(registration, std::move(listener));
    return registration;
}

void FirestoreDatabase::removeListener(ListenerRegistration registration)
{
    const QString collection = m_registrations.take(registration);
    auto it = m_listens.find(collection);
    if (it == m_listens.end())
        return;
    it->second->remove(registration);
    if (it->second->isUnused()) {
        // Replacing a registration removes the old one after adding the new one; an
        // unused stream is closed only once the caller is done.
        QMetaObject::invokeMethod(
            this, [this, collection] { dropListenIfUnused(collection); }, Qt::QueuedConnection);
    }
}

void FirestoreDatabase::dropListenIfUnused(const QString &collection)
{
    auto it = m_listens.find(collection);
    if (it != m_listens.end() && it->second->isUnused())
        m_listens.erase(it);
}

namespace {

// What a commit came to: nullopt error on success; the status the server last gave;
// whether it was sent more than once, so that an earlier attempt may have landed
// without its answer reaching the client.
struct CommitAnswer
{
    std::optional<DatabaseError> error;
    grpc::StatusCode code = grpc::StatusCode::OK;
    bool resent = false;
    v1::CommitResponse response;
};

// Commits the writes of one collection; the streams of the collection are told what
// the server acknowledged. A commit whose answer was lost is sent again: whole-document
// sets and deletes come out the same when applied twice, and a commit with a
// precondition that did land then fails its precondition, which its caller settles by
// reading the document again (see `resent`).
CommitAnswer commitWrites(FirestoreDatabase::Connection &connection, const QString &collection,
                          const v1::CommitRequest &request, std::chrono::system_clock::time_point deadline,
                          bool inTransaction = false)
{
    CommitAnswer answer;
    int attempts = 0;
    answer.error = connection.callWithRetries(
        deadline,
        [&](grpc::ClientContext &context, v1::Firestore::Stub &stub) {
            answer.response.Clear();
            ++attempts;
            const grpc::Status status = stub.Commit(&context, request, &answer.response);
            answer.code = status.error_code();
            return status;
        },
        inTransaction);
    answer.resent = attempts > 1;
    if (answer.error)
        return answer;
    const auto noted = Clock::now();
    for (int i = 0; i < request.writes_size(); ++i) {
        const v1::Write &write = request.writes(i);
        ExpectedWrite expected;
        expected.deleted = write.has_delete_();
        expected.name = QString::fromStdString(expected.deleted ? write.delete_() : write.update().name());
        expected.commitTime = ServerTime::fromProto(answer.response.commit_time());
        if (i < answer.response.write_results_size())
            expected.updateTime = ServerTime::fromProto(answer.response.write_results(i).update_time());
        expected.noted = noted;
        connection.noteWritten(collection, expected);
    }
    return answer;
}

std::optional<DatabaseError> commit(FirestoreDatabase::Connection &connection, const QString &collection,
                                    const v1::CommitRequest &request, std::chrono::system_clock::time_point deadline)
{
    return commitWrites(connection, collection, request, deadline).error;
}

// Firestore takes at most 500 writes and 10 MiB in one commit.
constexpr int maxWritesPerCommit = 500;
constexpr size_t maxCommitBytes = 9 * 1024 * 1024;

} // namespace

void FirestoreDatabase::setDocument(const QString &collection, const QString &documentID,
                                    const DocumentFields &fields, Completion completion)
{
    setDocuments(collection, {Document{documentID, fields}}, std::move(completion));
}

void FirestoreDatabase::setDocuments(const QString &collection, const QList<Document> &documents,
                                     Completion completion)
{
    // A document the service would refuse, or would keep other than as written (a NaN
    // or an infinity), fails the whole call before anything is sent.
    for (const Document &document : documents) {
        if (std::optional<QString> problem = DocumentLimits::check(collection, document.id, document.fields)) {
            QMetaObject::invokeMethod(
                this,
                [completion = std::move(completion), error = DatabaseError{*problem}] {
                    if (completion)
                        completion(error);
                },
                Qt::QueuedConnection);
            return;
        }
    }
    std::vector<v1::CommitRequest> requests;
    size_t bytes = 0;
    for (const Document &document : documents) {
        v1::Write write;
        v1::Document *proto = write.mutable_update();
        proto->set_name(documentName(m_connection->documentsRoot(), collection, document.id));
        FirestoreValues::fieldsToProto(document.fields, proto->mutable_fields());
        const size_t size = write.ByteSizeLong();
        if (requests.empty() || requests.back().writes_size() >= maxWritesPerCommit || bytes + size > maxCommitBytes) {
            requests.emplace_back().set_database(m_connection->databaseName());
            bytes = 0;
        }
        *requests.back().add_writes() = std::move(write);
        bytes += size;
    }
    commitInOrder(collection, std::move(requests), std::move(completion));
}

void FirestoreDatabase::deleteDocument(const QString &collection, const QString &documentID, Completion completion)
{
    v1::CommitRequest request;
    request.set_database(m_connection->databaseName());
    request.add_writes()->set_delete_(documentName(m_connection->documentsRoot(), collection, documentID));
    commitInOrder(collection, {std::move(request)}, std::move(completion));
}

void FirestoreDatabase::commitInOrder(const QString &collection, std::vector<v1::CommitRequest> requests,
                                      Completion completion)
{
    // The retry window runs from now, so that writes queued behind a slow one are not
    // kept longer.
    const auto deadline = std::chrono::system_clock::now() + m_settings.callRetryWindow;
    m_writePool.start([this, connection = m_connection, collection, requests = std::move(requests), deadline,
                       completion = std::move(completion)] {
        std::optional<DatabaseError> error;
        for (const v1::CommitRequest &request : requests) {
            error = commit(*connection, collection, request, deadline);
            if (error)
                break;
        }
        QMetaObject::invokeMethod(
            this,
            [completion, error = std::move(error)] {
                if (completion)
                    completion(error);
            },
            Qt::QueuedConnection);
    });
}

// Atomic updates and guarded deletes

namespace {

// How often an update reads and decides again because the document changed between
// its read and its commit, and how often a guarded delete runs its transaction again
// after the server aborted it, before giving up.
constexpr int maxUpdateAttempts = 5;
constexpr int maxTransactionAttempts = 5;
// How long a transaction that is given up may take to be rolled back.
constexpr auto rollbackWindow = 5s;

// The document changed between the read and the commit: its update time is another
// one, it is gone, or it was created meanwhile.
bool failedPrecondition(grpc::StatusCode code)
{
    return code == grpc::StatusCode::FAILED_PRECONDITION || code == grpc::StatusCode::ALREADY_EXISTS
           || code == grpc::StatusCode::NOT_FOUND;
}

QString unreadableText(const QString &collection, const QString &id)
{
    return QStringLiteral("The stored document \u201C%1/%2\u201D cannot be read, so it was left unchanged rather than "
                          "replaced")
        .arg(collection, id);
}

// A field path of a query: a plain name as it is, any other between backticks.
std::string fieldPath(const QString &field)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    if (plain.match(field).hasMatch())
        return field.toStdString();
    QString quoted = field;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'`', QStringLiteral("\\`"));
    return QString(u'`' + quoted + u'`').toStdString();
}

// A call of a transaction: nullopt error on success; `aborted` when the server aborted
// the transaction (it is to be run again).
struct TransactionCall
{
    std::optional<DatabaseError> error;
    bool aborted = false;
};

TransactionCall callInTransaction(FirestoreDatabase::Connection &connection,
                                  std::chrono::system_clock::time_point deadline,
                                  const FirestoreDatabase::Connection::Attempt &attempt)
{
    grpc::StatusCode code = grpc::StatusCode::OK;
    TransactionCall call;
    call.error = connection.callWithRetries(
        deadline,
        [&](grpc::ClientContext &context, v1::Firestore::Stub &stub) {
            const grpc::Status status = attempt(context, stub);
            code = status.error_code();
            return status;
        },
        true);
    call.aborted = call.error && code == grpc::StatusCode::ABORTED;
    return call;
}

} // namespace

// The document as one read found it: a failure, nothing (absent), the document, or
// why it cannot be read.
struct FirestoreDatabase::StoredDocument
{
    std::optional<DatabaseError> error;
    bool aborted = false;
    std::optional<Document> document;
    std::optional<QString> unreadable;
};

namespace {

// Reads one document, within the transaction when one is given.
FirestoreDatabase::StoredDocument readDocument(FirestoreDatabase::Connection &connection, const QString &collection,
                                               const QString &id, std::chrono::system_clock::time_point deadline,
                                               const std::string &transaction = {})
{
    v1::BatchGetDocumentsRequest request;
    request.set_database(connection.databaseName());
    request.add_documents(documentName(connection.documentsRoot(), collection, id));
    if (!transaction.empty())
        request.set_transaction(transaction);
    std::optional<v1::Document> found;
    auto read = [&](grpc::ClientContext &context, v1::Firestore::Stub &stub) {
        found.reset();
        auto reader = stub.BatchGetDocuments(&context, request);
        v1::BatchGetDocumentsResponse response;
        while (reader->Read(&response)) {
            connection.heard();
            if (response.has_found())
                found = response.found();
        }
        return reader->Finish();
    };
    FirestoreDatabase::StoredDocument stored;
    if (transaction.empty()) {
        stored.error = connection.callWithRetries(deadline, read);
    } else {
        const TransactionCall call = callInTransaction(connection, deadline, read);
        stored.error = call.error;
        stored.aborted = call.aborted;
    }
    if (stored.error || !found)
        return stored;
    Document document = FirestoreValues::documentFromProto(*found);
    if (const int depth = DocumentLimits::nestingDepth(document.fields); depth > DocumentLimits::maxNestingDepth)
        stored.unreadable = QStringLiteral("it nests maps and arrays %1 deep").arg(depth);
    else if (std::optional<QString> problem = DocumentLimits::checkStored(collection, id, document.fields))
        stored.unreadable = problem;
    else
        stored.document = std::move(document);
    return stored;
}

// Ends a transaction that is given up, so that the server releases what it holds
// at once; whether that works changes nothing for the caller.
void rollBack(FirestoreDatabase::Connection &connection, const std::string &transaction)
{
    v1::RollbackRequest request;
    request.set_database(connection.databaseName());
    request.set_transaction(transaction);
    connection.callWithRetries(
        std::chrono::system_clock::now() + rollbackWindow,
        [&](grpc::ClientContext &context, v1::Firestore::Stub &stub) {
            google::protobuf::Empty empty;
            return stub.Rollback(&context, request, &empty);
        },
        true);
}

// The documents that refer to `id` by the guard, read within the transaction.
TransactionCall findReferrers(FirestoreDatabase::Connection &connection, const ReferenceGuard &guard,
                              const QString &collection, const QString &id, const std::string &transaction,
                              std::chrono::system_clock::time_point deadline, QList<DocumentKey> *referrers)
{
    v1::RunQueryRequest request;
    request.set_parent(connection.documentsRoot());
    request.set_transaction(transaction);
    v1::StructuredQuery *query = request.mutable_structured_query();
    *query = collectionQuery(guard.collection);
    if (guard.elementField.isEmpty()) {
        v1::StructuredQuery::FieldFilter *filter = query->mutable_where()->mutable_field_filter();
        filter->mutable_field()->set_field_path(fieldPath(guard.field));
        filter->set_op(v1::StructuredQuery::FieldFilter::EQUAL);
        filter->mutable_value()->set_string_value(id.toStdString());
    }
    // A guard on a field of the maps in an array reads the whole collection: a query
    // can only match an array element as a whole value, and the maps hold other
    // fields beside the identifier. Read within the transaction, the documents it
    // returns cannot change before the commit.
    QList<DocumentKey> found;
    const TransactionCall call =
        callInTransaction(connection, deadline, [&](grpc::ClientContext &context, v1::Firestore::Stub &stub) {
            found.clear();
            auto reader = stub.RunQuery(&context, request);
            v1::RunQueryResponse response;
            while (reader->Read(&response)) {
                connection.heard();
                if (!response.has_document())
                    continue;
                const Document document = FirestoreValues::documentFromProto(response.document());
                if ((guard.collection != collection || document.id != id) && guard.refersTo(document.fields, id))
                    found.append({guard.collection, document.id});
            }
            return reader->Finish();
        });
    if (!call.error)
        referrers->append(found);
    return call;
}

// One transaction of a guarded delete; `again` when it is to be run again.
struct DeleteAttempt
{
    WriteOutcome outcome;
    bool again = false;
};

DeleteAttempt deleteInTransaction(FirestoreDatabase::Connection &connection, const QString &collection,
                                  const QString &id, const QList<ReferenceGuard> &guards,
                                  std::chrono::system_clock::time_point deadline, std::string *transaction)
{
    DeleteAttempt attempt;
    v1::BeginTransactionRequest begin;
    begin.set_database(connection.databaseName());
    // Running an aborted transaction again keeps its place among those that wait.
    auto *readWrite = begin.mutable_options()->mutable_read_write();
    if (!transaction->empty())
        readWrite->set_retry_transaction(*transaction);
    v1::BeginTransactionResponse began;
    attempt.outcome.error =
        connection.callWithRetries(deadline, [&](grpc::ClientContext &context, v1::Firestore::Stub &stub) {
            began.Clear();
            return stub.BeginTransaction(&context, begin, &began);
        });
    if (attempt.outcome.error)
        return attempt;
    *transaction = began.transaction();

    auto giveUp = [&](const TransactionCall &call) {
        if (call.aborted) {
            attempt.again = true;
        } else {
            rollBack(connection, *transaction);
            attempt.outcome.error = call.error;
        }
        return attempt;
    };
    QList<DocumentKey> referrers;
    for (const ReferenceGuard &guard : guards) {
        const TransactionCall call = findReferrers(connection, guard, collection, id, *transaction, deadline, &referrers);
        if (call.error)
            return giveUp(call);
    }
    // The document itself is read too, so that the transaction holds it until the delete.
    const FirestoreDatabase::StoredDocument stored = readDocument(connection, collection, id, deadline, *transaction);
    if (stored.error)
        return giveUp({stored.error, stored.aborted});
    if (!referrers.isEmpty()) {
        rollBack(connection, *transaction);
        attempt.outcome.refused = true;
        attempt.outcome.error = stillReferredToError(collection, id, referrers.size());
        attempt.outcome.referrers = referrers;
        return attempt;
    }

    v1::CommitRequest request;
    request.set_database(connection.databaseName());
    request.set_transaction(*transaction);
    request.add_writes()->set_delete_(documentName(connection.documentsRoot(), collection, id));
    const CommitAnswer answer = commitWrites(connection, collection, request, deadline, true);
    if (!answer.error)
        return attempt;
    // A commit sent again after its answer was lost finds its transaction over, whether
    // or not it landed: a delete comes out the same when run again.
    if (answer.code == grpc::StatusCode::ABORTED || answer.resent) {
        if (answer.code != grpc::StatusCode::ABORTED)
            transaction->clear(); // over, not aborted: the next one starts afresh
        attempt.again = true;
        return attempt;
    }
    rollBack(connection, *transaction);
    attempt.outcome.error = answer.error;
    return attempt;
}

} // namespace

// An update between its steps.
struct FirestoreDatabase::PendingUpdate
{
    QString collection;
    QString documentID;
    Decide decide;
    WriteCompletion completion;
    int attempts = 0;
    // The fields of a commit that failed its precondition after it was sent more than
    // once: an earlier sending may have landed.
    std::optional<DocumentFields> maybeLanded;
};

void FirestoreDatabase::updateDocument(const QString &collection, const QString &documentID, Decide decide,
                                       WriteCompletion completion)
{
    auto update = std::make_shared<PendingUpdate>();
    update->collection = collection;
    update->documentID = documentID;
    update->decide = std::move(decide);
    update->completion = std::move(completion);
    if (!DocumentLimits::isValidDocumentID(documentID)) {
        StoredDocument refused;
        refused.error = DatabaseError{*DocumentLimits::check(collection, documentID, {})};
        QMetaObject::invokeMethod(
            this, [this, update, refused] { decideUpdate(update, refused); }, Qt::QueuedConnection);
        return;
    }
    readForUpdate(std::move(update));
}

void FirestoreDatabase::readForUpdate(std::shared_ptr<PendingUpdate> update)
{
    // On the write thread, so that the read sees every write asked for before it.
    const auto deadline = std::chrono::system_clock::now() + m_settings.callRetryWindow;
    const QString collection = update->collection;
    const QString documentID = update->documentID;
    m_writePool.start([this, connection = m_connection, collection, documentID, deadline,
                       update = std::move(update)]() mutable {
        StoredDocument read = readDocument(*connection, collection, documentID, deadline);
        QMetaObject::invokeMethod(
            this,
            [this, update = std::move(update), read = std::move(read)]() mutable {
                decideUpdate(std::move(update), std::move(read));
            },
            Qt::QueuedConnection);
    });
}

void FirestoreDatabase::decideUpdate(std::shared_ptr<PendingUpdate> update, StoredDocument read)
{
    WriteOutcome outcome;
    auto finish = [&update](const WriteOutcome &outcome) {
        if (update->completion)
            update->completion(outcome);
    };
    if (read.error) {
        outcome.error = read.error;
        finish(outcome);
        return;
    }
    if (read.unreadable) {
        outcome.error = DatabaseError{unreadableText(update->collection, update->documentID), *read.unreadable};
        finish(outcome);
        return;
    }
    const std::optional<Document> &stored = read.document;
    if (update->maybeLanded && stored && stored->fields == *update->maybeLanded) {
        // The commit landed before its answer was lost: it is not decided on again.
        outcome.revision = stored->revision;
        finish(outcome);
        return;
    }
    update->maybeLanded.reset();

    const UpdateDecision decision = update->decide ? update->decide(stored) : UpdateDecision::keep();
    switch (decision.action) {
    case UpdateDecision::Action::refuse:
        outcome.error = decision.reason;
        outcome.refused = true;
        finish(outcome);
        return;
    case UpdateDecision::Action::keep:
        if (stored)
            outcome.revision = stored->revision;
        finish(outcome);
        return;
    case UpdateDecision::Action::write:
        break;
    }
    if (std::optional<QString> problem = DocumentLimits::check(update->collection, update->documentID,
                                                               decision.fields)) {
        outcome.error = DatabaseError{*problem};
        finish(outcome);
        return;
    }

    // Written only over the document as it was read, or where there was none.
    v1::CommitRequest request;
    request.set_database(m_connection->databaseName());
    v1::Write *write = request.add_writes();
    v1::Document *proto = write->mutable_update();
    proto->set_name(documentName(m_connection->documentsRoot(), update->collection, update->documentID));
    FirestoreValues::fieldsToProto(decision.fields, proto->mutable_fields());
    const std::optional<std::pair<qint64, qint32>> readAt = stored ? stored->revision.updateTimeValue() : std::nullopt;
    if (readAt) {
        write->mutable_current_document()->mutable_update_time()->set_seconds(readAt->first);
        write->mutable_current_document()->mutable_update_time()->set_nanos(readAt->second);
    } else {
        write->mutable_current_document()->set_exists(false);
    }

    const auto deadline = std::chrono::system_clock::now() + m_settings.callRetryWindow;
    const QString collection = update->collection;
    m_writePool.start([this, connection = m_connection, collection, request = std::move(request), deadline,
                       fields = decision.fields, update = std::move(update)]() mutable {
        const CommitAnswer answer = commitWrites(*connection, collection, request, deadline);
        DocumentRevision revision;
        if (!answer.error) {
            revision = answer.response.write_results_size() > 0
                               && answer.response.write_results(0).has_update_time()
                           ? FirestoreValues::revisionFromProto(answer.response.write_results(0).update_time())
                           : FirestoreValues::revisionFromProto(answer.response.commit_time());
        }
        const bool changed = answer.error && failedPrecondition(answer.code);
        QMetaObject::invokeMethod(
            this,
            [this, update = std::move(update), fields = std::move(fields), error = answer.error, changed,
             resent = answer.resent, revision]() mutable {
                updateCommitted(std::move(update), std::move(fields), error, changed, resent, revision);
            },
            Qt::QueuedConnection);
    });
}

void FirestoreDatabase::updateCommitted(std::shared_ptr<PendingUpdate> update, DocumentFields written,
                                        std::optional<DatabaseError> error, bool changedMeanwhile, bool resent,
                                        DocumentRevision revision)
{
    WriteOutcome outcome;
    if (error && changedMeanwhile) {
        if (++update->attempts < maxUpdateAttempts) {
            if (resent)
                update->maybeLanded = std::move(written);
            readForUpdate(std::move(update));
            return;
        }
        outcome.error = DatabaseError{QStringLiteral("The document \u201C%1/%2\u201D kept changing while it was being "
                                                     "written, so nothing was written")
                                          .arg(update->collection, update->documentID),
                                      error->details};
    } else {
        outcome.error = std::move(error);
        outcome.revision = revision;
    }
    if (update->completion)
        update->completion(outcome);
}

void FirestoreDatabase::deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                                   const QList<ReferenceGuard> &guards, WriteCompletion completion)
{
    const auto deadline = std::chrono::system_clock::now() + m_settings.callRetryWindow;
    m_writePool.start([this, connection = m_connection, collection, documentID, guards, deadline,
                       completion = std::move(completion)]() mutable {
        WriteOutcome outcome;
        if (!DocumentLimits::isValidDocumentID(documentID)) {
            outcome.error = DatabaseError{*DocumentLimits::check(collection, documentID, {})};
        } else {
            std::string transaction;
            int attempts = 0;
            while (true) {
                DeleteAttempt attempt =
                    deleteInTransaction(*connection, collection, documentID, guards, deadline, &transaction);
                if (!attempt.again) {
                    outcome = std::move(attempt.outcome);
                    break;
                }
                if (++attempts >= maxTransactionAttempts) {
                    outcome.error = DatabaseError{
                        QStringLiteral("The document \u201C%1/%2\u201D and the documents that may refer to it kept "
                                       "changing, so it was not deleted")
                            .arg(collection, documentID)};
                    break;
                }
            }
        }
        QMetaObject::invokeMethod(
            this,
            [completion = std::move(completion), outcome = std::move(outcome)] {
                if (completion)
                    completion(outcome);
            },
            Qt::QueuedConnection);
    });
}

std::unique_ptr<DocumentDatabase> makeFirestoreDatabase(const FirestoreSettings &settings,
                                                         IdentityToolkitSignIn *signIn)
{
    const FirestoreSettings resolved = settings.withEnvironment();
    std::shared_ptr<AccessTokenProvider> tokens;
    if (resolved.emulatorHost.isEmpty() && signIn)
        tokens = signIn->tokenProvider();
    return std::make_unique<FirestoreDatabase>(resolved, std::move(tokens));
}
