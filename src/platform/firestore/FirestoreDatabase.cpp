#include "platform/firestore/FirestoreDatabase.h"

#include "platform/firestore/FirestoreValues.h"
#include "platform/firestore/IdentityToolkitSignIn.h"
#include "platform/firestore/ListenAssembler.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <QMetaObject>
#include <QUrl>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace v1 = google::firestore::v1;
using namespace std::chrono_literals;

namespace {

constexpr auto tokenTimeout = 30s;
constexpr auto callDeadline = 60s;
constexpr auto firstBackoff = 1s;
constexpr auto maxBackoff = 60s;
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
        recreateChannel();
    }

    const std::string &databaseName() const { return m_databaseName; }
    const std::string &documentsRoot() const { return m_documentsRoot; }

    std::shared_ptr<grpc::Channel> channel() const
    {
        std::lock_guard lock(m_mutex);
        return m_channel;
    }

    void recreateChannel()
    {
        grpc::ChannelArguments arguments;
        arguments.SetMaxReceiveMessageSize(-1);
        // A fresh channel must not share the old one's subchannels (and their back-off).
        arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        std::shared_ptr<grpc::Channel> channel;
        if (!m_settings.emulatorHost.isEmpty()) {
            channel = grpc::CreateCustomChannel(m_settings.emulatorHost.toStdString(),
                                                grpc::InsecureChannelCredentials(), arguments);
        } else {
            channel = grpc::CreateCustomChannel(hostedService, grpc::SslCredentials({}), arguments);
        }
        std::lock_guard lock(m_mutex);
        m_channel = std::move(channel);
    }

    // A call context with the credentials, or nullptr when no token came or the
    // connection is shutting down.
    std::unique_ptr<grpc::ClientContext> makeContext(std::stop_token stop, bool withDeadline) const
    {
        std::optional<QString> token = m_tokens->waitForToken(stop, tokenTimeout);
        if (!token || stop.stop_requested())
            return nullptr;
        auto context = std::make_unique<grpc::ClientContext>();
        context->AddMetadata("authorization", "Bearer " + token->toStdString());
        context->AddMetadata("google-cloud-resource-prefix", m_databaseName);
        context->AddMetadata("x-goog-request-params", m_routingHeader);
        if (withDeadline)
            context->set_deadline(std::chrono::system_clock::now() + callDeadline);
        return context;
    }

    std::stop_token stopToken() const { return m_shutdown.get_token(); }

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

    void shutdown()
    {
        std::lock_guard lock(m_mutex);
        m_shutdown.request_stop();
        for (grpc::ClientContext *context : m_calls)
            context->TryCancel();
    }

private:
    const FirestoreSettings m_settings;
    const std::shared_ptr<AccessTokenProvider> m_tokens;
    const std::string m_databaseName;
    const std::string m_documentsRoot;
    const std::string m_routingHeader;
    mutable std::mutex m_mutex;
    std::shared_ptr<grpc::Channel> m_channel;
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

    // Drops the current stream and connects again at once (the channel is new).
    void reconnect()
    {
        {
            std::lock_guard lock(m_mutex);
            m_reconnect = true;
            if (m_context)
                m_context->TryCancel();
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

    // Waits out the back-off; false when the thread is to stop.
    bool waitBeforeRetry(std::stop_token stop, std::chrono::milliseconds &backoff)
    {
        std::unique_lock lock(m_mutex);
        const bool woken = m_wake.wait_for(lock, stop, backoff, [this] { return m_reconnect; });
        if (woken)
            backoff = firstBackoff;
        else
            backoff = std::min<std::chrono::milliseconds>(backoff * 2, maxBackoff);
        return !stop.stop_requested();
    }

    void run(std::stop_token stop)
    {
        ListenTargetState state;
        std::chrono::milliseconds backoff = firstBackoff;
        while (!stop.stop_requested()) {
            std::unique_ptr<grpc::ClientContext> context = m_connection->makeContext(stop, false);
            if (!context) {
                if (!waitBeforeRetry(stop, backoff))
                    break;
                continue;
            }
            {
                std::lock_guard lock(m_mutex);
                if (stop.stop_requested())
                    break;
                m_reconnect = false;
                m_context = context.get();
            }

            auto stub = v1::Firestore::NewStub(m_connection->channel());
            auto stream = stub->Listen(context.get());
            state = ListenAssembler::restart(std::move(state));
            bool ended = false;
            bool restartNow = false;
            if (stream->Write(listenRequest(state))) {
                v1::ListenResponse response;
                while (stream->Read(&response)) {
                    backoff = firstBackoff;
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
            context->TryCancel();
            stream->Finish();
            if (ended || stop.stop_requested())
                break;
            if (restartNow)
                continue;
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
    bool m_reconnect = false;

    std::jthread m_thread; // last: started after everything above exists
};

FirestoreDatabase::FirestoreDatabase(const FirestoreSettings &settings, std::shared_ptr<AccessTokenProvider> tokens,
                                     QObject *parent)
    : DocumentDatabase(parent)
    , m_settings(settings)
{
    if (!m_settings.emulatorHost.isEmpty())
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
    m_connection->recreateChannel();
    for (auto &entry : m_listens)
        entry.second->reconnect();
    QMetaObject::invokeMethod(
        this,
        [completion = std::move(completion)] {
            if (completion)
                completion(std::nullopt);
        },
        Qt::QueuedConnection);
}

void FirestoreDatabase::getDocuments(const QString &collection, SnapshotCompletion completion)
{
    m_readPool.start([this, connection = m_connection, collection, completion = std::move(completion)] {
        std::optional<CollectionSnapshot> snapshot;
        std::optional<DatabaseError> error;
        std::unique_ptr<grpc::ClientContext> context = connection->makeContext(connection->stopToken(), true);
        if (context && connection->track(context.get())) {
            v1::RunQueryRequest request;
            request.set_parent(connection->documentsRoot());
            *request.mutable_structured_query() = collectionQuery(collection);
            auto stub = v1::Firestore::NewStub(connection->channel());
            auto reader = stub->RunQuery(context.get(), request);
            CollectionSnapshot documents;
            v1::RunQueryResponse response;
            while (reader->Read(&response)) {
                if (response.has_document())
                    documents.documents.append(FirestoreValues::documentFromProto(response.document()));
            }
            const grpc::Status status = reader->Finish();
            connection->untrack(context.get());
            if (status.ok())
                snapshot = std::move(documents);
            else
                error = errorFromStatus(status);
        } else {
            error = DatabaseError{QStringLiteral("No credentials for Firestore")};
        }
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

void commit(FirestoreDatabase *database, const std::shared_ptr<FirestoreDatabase::Connection> &connection,
            v1::Write write, const DocumentDatabase::Completion &completion)
{
    std::optional<DatabaseError> error;
    std::unique_ptr<grpc::ClientContext> context = connection->makeContext(connection->stopToken(), true);
    if (context && connection->track(context.get())) {
        v1::CommitRequest request;
        request.set_database(connection->databaseName());
        *request.add_writes() = std::move(write);
        v1::CommitResponse response;
        auto stub = v1::Firestore::NewStub(connection->channel());
        const grpc::Status status = stub->Commit(context.get(), request, &response);
        connection->untrack(context.get());
        if (!status.ok())
            error = errorFromStatus(status);
    } else {
        error = DatabaseError{QStringLiteral("No credentials for Firestore")};
    }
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
    m_writePool.start([this, connection = m_connection, write = std::move(write), completion = std::move(completion)] {
        commit(this, connection, write, completion);
    });
}

void FirestoreDatabase::deleteDocument(const QString &collection, const QString &documentID, Completion completion)
{
    v1::Write write;
    write.set_delete_(documentName(m_connection->documentsRoot(), collection, documentID));
    m_writePool.start([this, connection = m_connection, write = std::move(write), completion = std::move(completion)] {
        commit(this, connection, write, completion);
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
