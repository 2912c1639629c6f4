// Feeds random text to the installation configuration parser and checks what it
// promises: a file is either refused with a message that names it, or read into a
// configuration that keeps the parser's own rules; and a configuration written back
// as a file reads back the same.

#include "FuzzSupport.h"

#include "platform/InstallationConfig.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Given to both parse calls, so the sourcePath of the first result and of the reread one come from
// the same text and cannot make the final comparison differ.
const QString kOrigin = QStringLiteral("/etc/xdg/zefa/zefa.json");

// The configuration as a file would hold it.
QByteArray written(const InstallationConfig &config)
{
    QJsonObject root;
    QJsonObject database;
    if (config.database.backend == InstallationConfig::Backend::Embedded) {
        database.insert(QStringLiteral("backend"), QStringLiteral("embedded"));
        // An empty path is written as a missing key, so the parser has to turn a missing path back
        // into an empty one for the round trip to hold.
        if (!config.database.path.isEmpty())
            database.insert(QStringLiteral("path"), config.database.path);
    } else {
        // These three are written without a test for emptiness because the caller has already
        // checked that none of them is empty for this backend.
        database.insert(QStringLiteral("backend"), QStringLiteral("firestore"));
        database.insert(QStringLiteral("projectID"), config.database.projectID);
        database.insert(QStringLiteral("databaseID"), config.database.databaseID);
        database.insert(QStringLiteral("apiKey"), config.database.apiKey);
    }
    root.insert(QStringLiteral("database"), database);
    root.insert(QStringLiteral("logSubsystem"), config.logSubsystem);
    if (!config.updateFeed.isEmpty())
        root.insert(QStringLiteral("updateFeed"), config.updateFeed.toString());
    if (config.unlockPassphrase)
        root.insert(QStringLiteral("unlockPassphrase"), config.unlockPassphrase->toJson());
    return QJsonDocument(root).toJson();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The fuzzer's bytes are not zero-terminated and may contain zeros, so the length is passed
    // explicitly.
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const InstallationConfig::LoadResult result = InstallationConfig::parse(text, kOrigin);
    // A refusal is a valid outcome and ends the run normally, provided the message begins with the
    // origin, a colon and a space.
    if (!result.config) {
        FUZZ_CHECK(result.error.startsWith(kOrigin + QStringLiteral(": ")));
        return 0;
    }
    FUZZ_CHECK(result.error.isEmpty());
    const InstallationConfig &config = *result.config;
    FUZZ_CHECK(config.sourcePath == kOrigin);
    FUZZ_CHECK(!config.logSubsystem.isEmpty());
    if (config.database.backend == InstallationConfig::Backend::Firestore) {
        FUZZ_CHECK(!config.database.projectID.isEmpty() && !config.database.apiKey.isEmpty());
        FUZZ_CHECK(!config.database.databaseID.isEmpty());
    }
    if (!config.updateFeed.isEmpty()) {
        FUZZ_CHECK(config.updateFeed.isValid() && !config.updateFeed.host().isEmpty());
        FUZZ_CHECK(config.updateFeed.scheme() == u"https" || config.updateFeed.scheme() == u"http");
    }
    if (const auto &digest = config.unlockPassphrase) {
        // Both ends are allowed: 1 and maxIterations pass, 0 and maxIterations + 1 abort.
        FUZZ_CHECK(digest->iterations >= 1 && digest->iterations <= PassphraseDigest::maxIterations);
        FUZZ_CHECK(digest->salt.size() >= 8);
        FUZZ_CHECK(digest->hash.size() == PassphraseDigest::hashLength);
    } else {
        // With no digest stored, a passphrase must not count as locking; the text is an arbitrary
        // sample.
        FUZZ_CHECK(!config.isLockedWith(QStringLiteral("anything")));
    }

    // The comparison is with the first parsed configuration, not with the input bytes, so
    // differences in spacing or key order do not matter.
    const InstallationConfig::LoadResult again = InstallationConfig::parse(written(config), kOrigin);
    // Must come before the comparison, which dereferences the optional; a refused rewrite aborts
    // here.
    FUZZ_CHECK(again.config);
    FUZZ_CHECK(*again.config == config);
    return 0;
}
