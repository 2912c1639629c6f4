#pragma once

#include "platform/InstallationConfig.h"

#include <QString>

#include <chrono>
#include <optional>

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
    // How long a read or write keeps retrying transient failures before it reports one.
    std::chrono::milliseconds callRetryWindow = std::chrono::seconds(60);

    // The Firestore section of the installation configuration.
    static FirestoreSettings fromConfig(const InstallationConfig::Database &database);

    // These settings with the emulator addresses taken from the standard environment
    // variables FIRESTORE_EMULATOR_HOST and FIREBASE_AUTH_EMULATOR_HOST where set.
    FirestoreSettings withEnvironment() const;

    // The warning to show at start when an emulator stands in for a project that is
    // not one of the emulators' demo projects (whose identifiers start with "demo-"):
    // a stray FIRESTORE_EMULATOR_HOST would otherwise silently take its data elsewhere.
    std::optional<QString> emulatorWarning() const;

    // "projects/<project>/databases/<database>"
    QString databaseName() const;
    // "projects/<project>/databases/<database>/documents"
    QString documentsRoot() const;

    bool operator==(const FirestoreSettings &) const = default;
};
