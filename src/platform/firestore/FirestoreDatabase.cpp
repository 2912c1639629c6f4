#include "platform/firestore/FirestoreDatabase.h"

#include "platform/firestore/FirestoreValues.h"
#include "platform/firestore/IdentityToolkitSignIn.h"
#include "platform/firestore/ListenAssembler.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QMetaObject>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace v1 = google::firestore::v1;
using namespace std::chrono_literals;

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
// A connection that answers no ping within keepaliveTime + keepaliveTimeout is
// given up as dropped, and the calls on it fail over to a new one.
constexpr int keepaliveTimeMs = 20000;
constexpr int keepaliveTimeoutMs = 10000;
const char hostedService[] = "firestore.googleapis.com:443";

// The emulator accepts this token as its administrator, past any security rules.
class EmulatorOwnerToken final : public AccessTokenProvider
{
public:
    std::optional<QString> waitForToken(std::stop_token, std::chrono::milliseconds) override
    {
        return QStringLiteral("owner");
    }
};

// Without a sign-in there is nothing to authenticate with.
class NoToken final : public AccessTokenProvider
{
public:
    std::optional<QString> waitForToken(std::stop_token, std::chrono::milliseconds) override { return std::nullopt; }
};

DatabaseError errorFromStatus(const grpc::Status &status)
{
    if (!status.error_message().empty())
        return DatabaseError{QString::fromStdString(status.error_message())};
    return DatabaseError{QStringLiteral("Firestore call failed (code %1)").arg(int(status.error_code()))};
}

const grpc::Status noCredentials(grpc::StatusCode::UNAUTHENTICATED, "No credentials for Firestore");

// Failures that a later attempt of the same call may not meet: the server or the
// connection was briefly unable to answer. Everything else is the call's own fault
// and is reported at once.
bool isTransient(const grpc::Status &status)
{
    switch (status.error_code()) {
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

} // namespace

// What the network threads share: the settings, the channel, the token source and the
// calls in flight, so that shutting down can cancel them all.
class FirestoreDatabase::Connection
{
public:
    Connection(FirestoreSettings settings, std::shared_ptr<AccessTokenProvider> tokens)
        : m_settings(std::move(settings))
        , m_tokens(std::move(tokens))
        , m_databaseName(m_settings.databaseName().toStdString())
        , m_documentsRoot(m_settings.documentsRoot().toStdString())
        , m_routingHeader("database=" + QUrl::toPercentEncoding(m_settings.databaseName()).toStdString())
    {
        grpc::ChannelArguments arguments;
        arguments.SetMaxReceiveMessageSize(-1);
        // Each client keeps its own connections (and their back-off).
        arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        arguments.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, keepaliveTimeMs);
        arguments.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, keepaliveTimeoutMs);
        arguments.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
        arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, initialReconnectMs);
        arguments.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, initialReconnectMs);
        arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, maxReconnectMs);
        if (!m_settings.emulatorHost.isEmpty()) {
            m_channel = grpc::CreateCustomChannel(m_settings.emulatorHost.toStdString(),
                                                  grpc::InsecureChannelCredentials(), arguments);
        } else {
            m_channel = grpc::CreateCustomChannel(hostedService, grpc::SslCredentials({}), arguments);
        }
        m_stub = v1::Firestore::NewStub(m_channel);
    }

    const std::string &databaseName() const { return m_databaseName; }
    const std::string &documentsRoot() const { return m_documentsRoot; }
    v1::Firestore::Stub &stub() const { return *m_stub; }
    AccessTokenProvider &tokens() const { return *m_tokens; }
    const FirestoreSettings &settings() const { return m_settings; }

    // Connects at once when the channel is not connected, skipping any back-off.
    void connectNow()
    {
        if (m_channel->GetState(false) == GRPC_CHANNEL_READY)
            return;
        grpc::experimental::ChannelResetConnectionBackoff(m_channel.get());
        m_channel->GetState(true);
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
    // passes: transient failures are tried again after a jittered, growing
    // delay, and a rejected token is replaced and the call tried once more. attempt
    // gets a fresh context each time and returns the call's status.
    grpc::Status callWithRetries(std::chrono::system_clock::time_point deadline,
                                 const std::function<grpc::Status(grpc::ClientContext &)> &attempt)
    {
        const std::stop_token stop = m_shutdown.get_token();
        std::chrono::milliseconds delay = firstCallRetry;
        bool tokenReplaced = false;
        grpc::Status status(grpc::StatusCode::DEADLINE_EXCEEDED, "Firestore could not be reached in time");
        while (!stop.stop_requested()) {
            const auto remaining =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::system_clock::now());
            if (remaining <= 0ms)
                return status;
            const std::optional<QString> token = m_tokens->waitForToken(stop, std::min<std::chrono::milliseconds>(
                                                                                    tokenTimeout, remaining));
            if (stop.stop_requested())
                break;
            if (!token) {
                status = noCredentials;
            } else {
                std::unique_ptr<grpc::ClientContext> context = makeContext(*token, deadline);
                if (!track(context.get()))
                    break;
                status = attempt(*context);
                untrack(context.get());
                if (status.ok())
                    return status;
                if (status.error_code() == grpc::StatusCode::UNAUTHENTICATED && !tokenReplaced) {
                    tokenReplaced = true;
                    m_tokens->tokenRejected(*token);
                    continue;
                }
                if (!isTransient(status))
                    return status;
            }
            const auto wait = jittered(delay);
            if (std::chrono::system_clock::now() + wait >= deadline)
                return status;
            sleepFor(stop, wait);
            delay = std::min<std::chrono::milliseconds>(delay * 2, maxCallRetry);
        }
        return grpc::Status(grpc::StatusCode::CANCELLED, "Firestore client shut down");
    }

    void countListenStream() { ++m_listenStreams; }
    int listenStreams() const { return m_listenStreams; }

    void shutdown()
    {
        std::lock_guard lock(m_mutex);
        m_shutdown.request_stop();
        for (grpc::ClientContext *context : m_calls)
            context->TryCancel();
    }

private:
    // Registers a one-shot call so that shutdown() can cancel it; false when shutting down.
    bool track(grpc::ClientContext *context)
    {
        std::lock_guard lock(m_mutex);
        if (m_shutdown.stop_requested())
            return false;
        m_calls.insert(context);
        return true;
    }
    void untrack(grpc::ClientContext *context)
    {
        std::lock_guard lock(m_mutex);
        m_calls.erase(context);
    }

    void sleepFor(std::stop_token stop, std::chrono::milliseconds duration)
    {
        std::unique_lock lock(m_mutex);
        m_sleep.wait_for(lock, stop, duration, [] { return false; });
    }

    const FirestoreSettings m_settings;
    const std::shared_ptr<AccessTokenProvider> m_tokens;
    const std::string m_databaseName;
    const std::string m_documentsRoot;
    const std::string m_routingHeader;
    std::shared_ptr<grpc::Channel> m_channel;
    std::unique_ptr<v1::Firestore::Stub> m_stub;
    std::atomic<int> m_listenStreams = 0;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_sleep;
    std::set<grpc::ClientContext *> m_calls;
    std::stop_source m_shutdown;
};

// One collection's Listen stream and the listeners that share it. The stream runs on a
// thread of its own; snapshots are posted to this object's thread.
class FirestoreDatabase::CollectionListen final : public QObject
{
public:
    CollectionListen(std::shared_ptr<Connection> connection, QString collection, QObject *parent)
        : QObject(parent)
        , m_connection(std::move(connection))
        , m_collection(std::move(collection))
    {
        m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
    }

    ~CollectionListen() override
    {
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
                    listener(m_last, std::nullopt);
            },
            Qt::QueuedConnection);
    }

    void remove(ListenerRegistration registration) { m_listeners.erase(registration); }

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

private:
    struct Listener
    {
        SnapshotListener callback;
        bool served = false; // has had a snapshot
    };

    void deliver(std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError> error)
    {
        if (snapshot)
            m_last = snapshot;
        else
            m_ended = true;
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
        std::unique_lock lock(m_mutex);
        const bool woken = m_wake.wait_for(lock, stop, jittered(backoff), [this] { return m_retryNow; });
        m_retryNow = false;
        if (woken)
            backoff = firstBackoff;
        else
            backoff = std::min<std::chrono::milliseconds>(backoff * 3 / 2, maxBackoff);
        return !stop.stop_requested();
    }

    void run(std::stop_token stop)
    {
        ListenTargetState state;
        std::chrono::milliseconds backoff = firstBackoff;
        bool tokenReplaced = false;
        while (!stop.stop_requested()) {
            const std::optional<QString> token = m_connection->tokens().waitForToken(stop, tokenTimeout);
            if (stop.stop_requested())
                break;
            if (!token) {
                if (!waitBeforeRetry(stop, backoff))
                    break;
                continue;
            }
            // No deadline: the stream lives until it breaks or is cancelled, and while
            // the server is away it waits for the channel to connect again.
            std::unique_ptr<grpc::ClientContext> context = m_connection->makeContext(*token, std::nullopt);
            {
                std::lock_guard lock(m_mutex);
                if (stop.stop_requested())
                    break;
                m_retryNow = false;
                m_context = context.get();
            }

            m_connection->countListenStream();
            auto stream = m_connection->stub().Listen(context.get());
            state = ListenAssembler::restart(std::move(state));
            bool ended = false;
            bool restartNow = false;
            bool heard = false;
            if (stream->Write(listenRequest(state))) {
                v1::ListenResponse response;
                while (stream->Read(&response)) {
                    heard = true;
                    ListenStep step = ListenAssembler::apply(std::move(state), response);
                    state = std::move(step.state);
                    if (step.snapshot)
                        post(std::move(step.snapshot), std::nullopt);
                    if (step.error) {
                        post(std::nullopt, std::move(step.error));
                        ended = true;
                        break;
                    }
                    if (step.restartWithoutResumeToken) {
                        restartNow = true;
                        break;
                    }
                }
            }
            {
                std::lock_guard lock(m_mutex);
                m_context = nullptr;
            }
            // A stream left while the server still talks is cancelled; one the server
            // ended keeps the server's status.
            if (ended || restartNow || stop.stop_requested())
                context->TryCancel();
            const grpc::Status status = stream->Finish();
            if (ended || stop.stop_requested())
                break;
            if (heard) {
                backoff = firstBackoff;
                tokenReplaced = false;
            }
            if (restartNow)
                continue;
            if (status.error_code() == grpc::StatusCode::UNAUTHENTICATED) {
                m_connection->tokens().tokenRejected(*token);
                if (!tokenReplaced) {
                    tokenReplaced = true;
                    continue; // at once with the new token
                }
            }
            if (!waitBeforeRetry(stop, backoff))
                break;
        }
    }

    const std::shared_ptr<Connection> m_connection;
    const QString m_collection;

    // GUI thread only.
    std::map<ListenerRegistration, Listener> m_listeners;
    std::optional<CollectionSnapshot> m_last;
    bool m_ended = false;

    // Shared with the stream thread.
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    grpc::ClientContext *m_context = nullptr;
    bool m_retryNow = false;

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
    m_connection = std::make_shared<Connection>(m_settings, std::move(tokens));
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

int FirestoreDatabase::listenStreamsOpened() const
{
    return m_connection->listenStreams();
}

void FirestoreDatabase::getDocuments(const QString &collection, SnapshotCompletion completion)
{
    const auto deadline = std::chrono::system_clock::now() + m_settings.callRetryWindow;
    m_readPool.start([this, connection = m_connection, collection, deadline, completion = std::move(completion)] {
        v1::RunQueryRequest request;
        request.set_parent(connection->documentsRoot());
        *request.mutable_structured_query() = collectionQuery(collection);
        CollectionSnapshot documents;
        const grpc::Status status = connection->callWithRetries(deadline, [&](grpc::ClientContext &context) {
            documents.documents.clear();
            auto reader = connection->stub().RunQuery(&context, request);
            v1::RunQueryResponse response;
            while (reader->Read(&response)) {
                if (response.has_document())
                    documents.documents.append(FirestoreValues::documentFromProto(response.document()));
            }
            return reader->Finish();
        });
        std::optional<CollectionSnapshot> snapshot;
        std::optional<DatabaseError> error;
        if (status.ok())
            snapshot = std::move(documents);
        else
            error = errorFromStatus(status);
        QMetaObject::invokeMethod(
            this,
            [completion, snapshot = std::move(snapshot), error = std::move(error)] {
                if (completion)
                    completion(snapshot, error);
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

// Commits one write. Whole-document sets and deletes come out the same when applied
// twice, so a commit whose answer was lost may safely be sent again.
void commit(FirestoreDatabase *database, const std::shared_ptr<FirestoreDatabase::Connection> &connection,
            const v1::Write &write, std::chrono::system_clock::time_point deadline,
            const DocumentDatabase::Completion &completion)
{
    v1::CommitRequest request;
    request.set_database(connection->databaseName());
    *request.add_writes() = write;
    const grpc::Status status = connection->callWithRetries(deadline, [&](grpc::ClientContext &context) {
        v1::CommitResponse response;
        return connection->stub().Commit(&context, request, &response);
    });
    std::optional<DatabaseError> error;
    if (!status.ok())
        error = errorFromStatus(status);
    QMetaObject::invokeMethod(
        database,
        [completion, error = std::move(error)] {
            if (completion)
                completion(error);
        },
        Qt::QueuedConnection);
}

std::string documentName(const std::string &root, const QString &collection, const QString &documentID)
{
    return root + '/' + collection.toStdString() + '/' + documentID.toStdString();
}

} // namespace

void FirestoreDatabase::setDocument(const QString &collection, const QString &documentID,
                                    const DocumentFields &fields, Completion completion)
{
    v1::Write write;
    v1::Document *document = write.mutable_update();
    document->set_name(documentName(m_connection->documentsRoot(), collection, documentID));
    FirestoreValues::fieldsToProto(fields, document->mutable_fields());
    // The retry window runs from now, so that writes queued behind a slow one are not
    // kept longer.
    const auto deadline = std::chrono::system_clock::now() + m_settings.callRetryWindow;
    m_writePool.start([this, connection = m_connection, write = std::move(write), deadline,
                       completion = std::move(completion)] { commit(this, connection, write, deadline, completion); });
}

void FirestoreDatabase::deleteDocument(const QString &collection, const QString &documentID, Completion completion)
{
    v1::Write write;
    write.set_delete_(documentName(m_connection->documentsRoot(), collection, documentID));
    // The retry window runs from now, so that writes queued behind a slow one are not
    // kept longer.
    const auto deadline = std::chrono::system_clock::now() + m_settings.callRetryWindow;
    m_writePool.start([this, connection = m_connection, write = std::move(write), deadline,
                       completion = std::move(completion)] { commit(this, connection, write, deadline, completion); });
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
