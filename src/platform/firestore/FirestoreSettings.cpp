/*
 * Builds the client's settings from the installation configuration and the environment, then
 * derives the resource names that requests use. Each step returns a new value, so the environment
 * only overrides the configuration when withEnvironment is applied after fromConfig.
 */
#include "platform/firestore/FirestoreSettings.h"

#include <QtGlobal>

FirestoreSettings FirestoreSettings::fromConfig(const InstallationConfig::Database &database)
{
    FirestoreSettings settings;
    settings.projectID = database.projectID;
    if (!database.databaseID.isEmpty())
        settings.databaseID = database.databaseID;
    settings.apiKey = database.apiKey;
    return settings;
}

FirestoreSettings FirestoreSettings::withEnvironment() const
{
    FirestoreSettings settings = *this;
    // A variable that is unset, empty or only spaces leaves the configured host as it was.
    const QString firestoreHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed();
    if (!firestoreHost.isEmpty())
        settings.emulatorHost = firestoreHost;
    const QString authHost = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST").trimmed();
    if (!authHost.isEmpty())
        settings.authEmulatorHost = authHost;
    return settings;
}

std::optional<QString> FirestoreSettings::emulatorWarning() const
{
    if (emulatorHost.isEmpty() || projectID.startsWith(QLatin1String("demo-")))
        return std::nullopt;
    // The two-argument arg fills both places in one pass, so a "%2" inside the host is not
    // replaced.
    return QStringLiteral("Warning: FIRESTORE_EMULATOR_HOST is set: the Firestore emulator at %1 is used "
                          "instead of the Cloud Firestore project \"%2\"")
        .arg(emulatorHost, projectID);
}

QString FirestoreSettings::databaseName() const
{
    return QStringLiteral("projects/") + projectID + QStringLiteral("/databases/")
           + (databaseID.isEmpty() ? QStringLiteral("(default)") : databaseID);
}

QString FirestoreSettings::documentsRoot() const
{
    return databaseName() + QStringLiteral("/documents");
}
