/*
 * Turns the configured backend choice into a database client and a matching sign-in, both parented
 * to the caller's owner. The embedded path opens its file straight away and reports a failure as
 * text with null pointers. The Firestore path builds the sign-in first, because the client takes
 * its token provider from it. A build without Firestore support answers that choice with an error
 * text instead.
 */
#include "app/DatabaseBackend.h"

#include "platform/InstallationConfig.h"
#include "platform/LocalSignIn.h"
#include "platform/SqliteDatabase.h"
#include "store/ConsoleOutput.h"
#include "store/WDLogger.h"

#ifdef ZEFA_HAVE_FIRESTORE
#include "platform/firestore/FirestoreDatabase.h"
#include "platform/firestore/IdentityToolkitSignIn.h"
#endif

namespace {

DatabaseBackend makeEmbedded(const InstallationConfig::Database &settings, QObject *owner)
{
    const QString path = settings.path.isEmpty() ? SqliteDatabase::defaultPath() : settings.path;
    auto *database = new SqliteDatabase(path, owner);
    // The database already belongs to owner, so without the delete a failed one would live on
    // until owner is destroyed. No sign-in exists yet at this point.
    if (const auto error = database->openError()) {
        delete database;
        return {nullptr, nullptr, error->description};
    }
    return {database, new LocalSignIn(owner), {}};
}

DatabaseBackend makeFirestore(const InstallationConfig::Database &settings, CredentialStore &credentials,
                              QObject *owner)
{
#ifdef ZEFA_HAVE_FIRESTORE
    // An emulator warning goes to both the log and the console, and start-up continues after it.
    const FirestoreSettings firestore = FirestoreSettings::fromConfig(settings).withEnvironment();
    if (const std::optional<QString> warning = firestore.emulatorWarning()) {
        qCWarning(WDLogger::main, "%s", qUtf8Printable(*warning));
        ConsoleOutput::printLine(*warning);
    }
    auto *signIn = new IdentityToolkitSignIn(firestore, &credentials, owner);
    // On an emulator the client is the emulator's owner, past any security rules.
    auto tokens = firestore.emulatorHost.isEmpty() ? signIn->tokenProvider() : nullptr;
    auto *database = new FirestoreDatabase(firestore, std::move(tokens), owner);
    return {database, signIn, {}};
#else
    Q_UNUSED(settings)
    Q_UNUSED(credentials)
    Q_UNUSED(owner)
    return {nullptr, nullptr,
            QStringLiteral("this build of ZEFA has no Cloud Firestore support (configure with ZEFA_BUILD_FIRESTORE=ON)")};
#endif
}

} // namespace

DatabaseBackend makeDatabaseBackend(const InstallationConfig &config, CredentialStore &credentials, QObject *owner)
{
    switch (config.database.backend) {
    case InstallationConfig::Backend::Embedded:
        return makeEmbedded(config.database, owner);
    case InstallationConfig::Backend::Firestore:
        return makeFirestore(config.database, credentials, owner);
    }
    return {};
}
