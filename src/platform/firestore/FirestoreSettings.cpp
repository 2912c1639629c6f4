#include "platform/firestore/FirestoreSettings.h"

#include <QtGlobal>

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
