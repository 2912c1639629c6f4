/*
 * Turns each read, write or remove into one asynchronous QtKeychain job and hands the outcome to
 * the caller's completion. makeJob() prepares the job, the method connects to finished before
 * calling start(), and the lambda translates the job's error code into optionals. The service name
 * is the only state the requests share.
 */
#include "platform/KeychainCredentialStore.h"

#include <qt6keychain/keychain.h>

KeychainCredentialStore::KeychainCredentialStore(const QString &service, QObject *parent)
    : CredentialStore(parent)
    , m_service(service)
{
}

KeychainCredentialStore::~KeychainCredentialStore() = default;

namespace {

template<typename JobType>
JobType *makeJob(const QString &service, const QString &key, QObject *parent)
{
    auto *job = new JobType(service, parent);
    // The job deletes itself once finished has been delivered, so the lambdas may still read it
    // but must not keep the pointer.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

void KeychainCredentialStore::read(const QString &key, ReadCompletion completion)
{
    auto *job = makeJob<QKeychain::ReadPasswordJob>(m_service, key, this);
    // With this as context, destroying the store drops the connection, and a pending completion is
    // then never called.
    connect(job, &QKeychain::Job::finished, this, [job, completion = std::move(completion)] {
        switch (job->error()) {
        case QKeychain::NoError:
            completion(job->textData(), std::nullopt);
            break;
        // A missing entry is no failure: both optionals stay empty, which tells it apart from a
        // stored empty text.
        case QKeychain::EntryNotFound:
            completion(std::nullopt, std::nullopt);
            break;
        default:
            completion(std::nullopt, job->errorString());
            break;
        }
    });
    job->start();
}

void KeychainCredentialStore::write(const QString &key, const QString &value, WriteCompletion completion)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(m_service, key, this);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [job, completion = std::move(completion)] {
        if (job->error() == QKeychain::NoError)
            completion(std::nullopt);
        else
            completion(job->errorString());
    });
    job->start();
}

void KeychainCredentialStore::remove(const QString &key, WriteCompletion completion)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(m_service, key, this);
    connect(job, &QKeychain::Job::finished, this, [job, completion = std::move(completion)] {
        // Removing what is not there leaves the store as asked.
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
            completion(std::nullopt);
        else
            completion(job->errorString());
    });
    job->start();
}
