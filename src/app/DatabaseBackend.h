#pragma once

#include <QString>

class CredentialStore;
class DocumentDatabase;
class InstallationConfig;
class QObject;
class SignInService;

// The database client and the sign-in that an installation is configured with:
// the embedded SQLite database with its local sign-in (the default), or Cloud
// Firestore with the anonymous sign-in of its project.
struct DatabaseBackend
{
    DocumentDatabase *database = nullptr;
    SignInService *signIn = nullptr;
    // Set when the configured database cannot be used; the others are then null.
    QString error;
};

// Creates the backend named by the configuration; both objects become children of owner.
DatabaseBackend makeDatabaseBackend(const InstallationConfig &config, CredentialStore &credentials, QObject *owner);
