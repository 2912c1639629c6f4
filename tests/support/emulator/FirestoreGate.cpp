/*
 * Proxies Firestore calls over gRPC from a client to an upstream server, recording them and
 * turning some away. A call is first counted or has its collections noted, then its bearer token
 * is checked, and only an accepted one goes on to the upstream stub, with a context made for that
 * call. Handlers run on gRPC's threads while the test changes switches and reads results, so what
 * they share is either atomic or guarded by one mutex. Accepted Listen streams are also kept in a
 * map, through which another thread can cancel them.
 */
#include "EmulatorSupport.h"

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace v1 = google::firestore::v1;

namespace EmulatorSupport {

class FirestoreGate::Service final : public v1::Firestore::Service
{
public:
    explicit Service(const QString &upstream)
        : m_stub(v1::Firestore::NewStub(
              grpc::CreateChannel(upstream.toStdString(), grpc::InsecureChannelCredentials())))
    {
    }

    grpc::Status Commit(grpc::ServerContext *context, const v1::CommitRequest *request,
                        v1::CommitResponse *response) override
    {
        // Counted before the token check, so a rejected Commit raises this count and the rejection
        // count.
        ++m_commits;
        if (auto rejection = check(*context))
            return *rejection;
        auto upstream = forwardContext(*context);
        return m_stub->Commit(upstream.get(), *request, response);
    }

    grpc::Status RunQuery(grpc::ServerContext *context, const v1::RunQueryRequest *request,
                          grpc::ServerWriter<v1::RunQueryResponse> *writer) override
    {
        {
            // The inner scope releases the mutex before check() locks it again; it is not
            // recursive, so holding it on would deadlock.
            std::lock_guard lock(m_mutex);
            for (const auto &from : request->structured_query().from())
                m_queried.append(QString::fromStdString(from.collection_id()));
        }
        if (auto rejection = check(*context))
            return *rejection;
        auto upstream = forwardContext(*context);
        auto reader = m_stub->RunQuery(upstream.get(), *request);
        v1::RunQueryResponse response;
        while (reader->Read(&response))
            writer->Write(response);
        // Read() returns false on a normal end and on failure alike; Finish() tells them apart,
        // and its status goes to the client.
        return reader->Finish();
    }

    grpc::Status Listen(grpc::ServerContext *context,
                        grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest> *stream) override
    {
        ++m_listens;
        if (auto rejection = check(*context))
            return *rejection;
        auto upstream = forwardContext(*context);
        track(upstream.get(), context, true);
        auto forward = m_stub->Listen(upstream.get());
        // Requests go up on a thread of their own; answers come down on this one.
        std::thread requests([&] {
            v1::ListenRequest request;
            while (stream->Read(&request)) {
                // The switch is read for each request, so it also affects targets added later on a
                // stream already open. With neither a token nor a read time, the target starts
                // from scratch.
                if (m_forgetResumeTokens && request.has_add_target()) {
                    request.mutable_add_target()->clear_resume_token();
                    request.mutable_add_target()->clear_read_time();
                }
                if (!forward->Write(request))
                    break;
            }
            // Reached when the client stops sending or the upstream write fails. Cancelling ends
            // the blocking forward->Read() on the other thread.
            upstream->TryCancel();
        });
        v1::ListenResponse response;
        while (forward->Read(&response)) {
            // Holds the one answer already read while later ones wait upstream, so the order is
            // kept. The cancellation test lets a held stream end without being released first.
            while (m_holdListenAnswers && !context->IsCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!stream->Write(response))
                break;
        }
        upstream->TryCancel();
        // The request thread may be blocked in stream->Read(); cancelling the client's side wakes
        // it, and without that join() could wait for as long as the client stays silent.
        context->TryCancel();
        requests.join();
        // Must happen before this method returns, since both contexts end with the call and
        // cancelAll() would then use dangling pointers.
        track(upstream.get(), context, false);
        return forward->Finish();
    }

    void rejectToken(const QString &token)
    {
        std::lock_guard lock(m_mutex);
        m_rejected.insert(token);
    }
    void rejectAll(bool reject) { m_rejectAll = reject; }
    void forgetResumeTokens(bool forget) { m_forgetResumeTokens = forget; }
    void holdListenAnswers(bool hold) { m_holdListenAnswers = hold; }
    QStringList queried() const
    {
        std::lock_guard lock(m_mutex);
        return m_queried;
    }
    QStringList tokensSeen() const
    {
        std::lock_guard lock(m_mutex);
        return m_tokens;
    }
    int commits() const { return m_commits; }
    int listens() const { return m_listens; }
    int rejections() const { return m_rejections; }

    void cancelAll()
    {
        // Held through the whole loop: a stream that is ending waits in track() until the loop is
        // done, so its contexts are still alive here.
        std::lock_guard lock(m_mutex);
        for (const auto &[upstream, downstream] : m_open) {
            upstream->TryCancel();
            downstream->TryCancel();
        }
    }

private:
    std::optional<grpc::Status> check(const grpc::ServerContext &context)
    {
        QString token;
        const auto &metadata = context.client_metadata();
        // Keeps what follows the first space: "Bearer abc" gives "abc". A call without the header
        // is recorded with an empty token.
        if (auto it = metadata.find("authorization"); it != metadata.end())
            token = QString::fromStdString(std::string(it->second.data(), it->second.size())).section(u' ', 1);
        std::lock_guard lock(m_mutex);
        m_tokens.append(token);
        if (!m_rejectAll && !m_rejected.contains(token))
            return std::nullopt;
        ++m_rejections;
        return grpc::Status(grpc::StatusCode::UNAUTHENTICATED,
                            "Request had invalid authentication credentials (from the test's gate)");
    }

    std::unique_ptr<grpc::ClientContext> forwardContext(const grpc::ServerContext &context)
    {
        auto upstream = std::make_unique<grpc::ClientContext>();
        upstream->AddMetadata("authorization", "Bearer owner");
        const auto &metadata = context.client_metadata();
        if (auto it = metadata.find("google-cloud-resource-prefix"); it != metadata.end())
            upstream->AddMetadata("google-cloud-resource-prefix", std::string(it->second.data(), it->second.size()));
        // Carries the client's deadline over, so the upstream call does not outlast the one it
        // serves.
        upstream->set_deadline(context.deadline());
        return upstream;
    }

    void track(grpc::ClientContext *upstream, grpc::ServerContext *downstream, bool open)
    {
        std::lock_guard lock(m_mutex);
        if (open)
            m_open.emplace(upstream, downstream);
        else
            m_open.erase(upstream);
    }

    std::unique_ptr<v1::Firestore::Stub> m_stub;
    mutable std::mutex m_mutex;
    QStringList m_tokens;
    std::set<QString> m_rejected;
    std::map<grpc::ClientContext *, grpc::ServerContext *> m_open;
    QStringList m_queried;
    std::atomic<bool> m_rejectAll = false;
    std::atomic<bool> m_forgetResumeTokens = false;
    std::atomic<bool> m_holdListenAnswers = false;
    std::atomic<int> m_commits = 0;
    std::atomic<int> m_listens = 0;
    std::atomic<int> m_rejections = 0;
};

FirestoreGate::FirestoreGate(const QString &upstream)
    : m_service(std::make_unique<Service>(upstream))
{
}

FirestoreGate::~FirestoreGate()
{
    if (m_server) {
        m_service->cancelAll();
        m_server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1));
        // Catches a Listen stream that registered itself after the first pass, before Wait()
        // blocks until the handlers have returned.
        m_service->cancelAll();
        m_server->Wait();
    }
}

bool FirestoreGate::start()
{
    grpc::ServerBuilder builder;
    // Port 0 lets the system choose; the chosen port is written to m_port during BuildAndStart(),
    // so host() is usable only after that.
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &m_port);
    // The server does not own the service. m_server is declared after m_service and so is
    // destroyed first.
    builder.RegisterService(m_service.get());
    // Like the hosted service, it takes the client's keepalive pings.
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, 10000);
    // Zero strikes means no limit on early pings; otherwise the server would close the connection
    // of a client that pings too often.
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PING_STRIKES, 0);
    m_server = builder.BuildAndStart();
    return m_server && m_port > 0;
}

QString FirestoreGate::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void FirestoreGate::rejectToken(const QString &token)
{
    m_service->rejectToken(token);
}

void FirestoreGate::rejectAll(bool reject)
{
    m_service->rejectAll(reject);
}

void FirestoreGate::forgetResumeTokens(bool forget)
{
    m_service->forgetResumeTokens(forget);
}

void FirestoreGate::holdListenAnswers(bool hold)
{
    m_service->holdListenAnswers(hold);
}

// Only the open streams end; the server keeps listening, so the client can open new ones at once.
void FirestoreGate::dropListenStreams()
{
    m_service->cancelAll();
}

QStringList FirestoreGate::tokensSeen() const
{
    return m_service->tokensSeen();
}

int FirestoreGate::commitCalls() const
{
    return m_service->commits();
}

int FirestoreGate::runQueryCalls() const
{
    return int(m_service->queried().size());
}

QStringList FirestoreGate::queriedCollections() const
{
    return m_service->queried();
}

int FirestoreGate::listenCalls() const
{
    return m_service->listens();
}

int FirestoreGate::rejectedCalls() const
{
    return m_service->rejections();
}

} // namespace EmulatorSupport
