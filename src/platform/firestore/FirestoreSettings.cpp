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
    const QString firestoreHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed();
    if (!firestoreHost.isEmpty())
        settings.emulatorHost = firestoreHost;
    const QString authHost = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST").trimmed();
    if (!authHost.isEmpty())
        settings.authEmulatorHost = authHost;
    return settings;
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
