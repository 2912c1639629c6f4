#pragma once

#include "platform/InstallationConfig.h"

#include <QString>

// Where the Firestore client and the anonymous sign-in connect to.
struct FirestoreSettings
{
    QString projectID;
    QString databaseID = QStringLiteral("(default)");
    // The project's web API key, used by the sign-in only.
    QString apiKey;
    // "host:port" of a Firestore emulator: a plain-text connection that authenticates
    // as the emulator's owner. Empty means TLS to the hosted service.
    QString emulatorHost;
    // "host:port" of an Authentication emulator. Empty means the hosted service.
    QString authEmulatorHost;

    // The Firestore section of the installation configuration.
    static FirestoreSettings fromConfig(const InstallationConfig::Database &database);

    // These settings with the emulator addresses taken from the standard environment
    // variables FIRESTORE_EMULATOR_HOST and FIREBASE_AUTH_EMULATOR_HOST where set.
    FirestoreSettings withEnvironment() const;

    // "projects/<project>/databases/<database>"
    QString databaseName() const;
    // "projects/<project>/databases/<database>/documents"
    QString documentsRoot() const;

    bool operator==(const FirestoreSettings &) const = default;
};
