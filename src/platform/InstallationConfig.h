#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A passphrase as the installation keeps it: a salted PBKDF2-HMAC-SHA256 digest,
// never the passphrase itself. Texts are hashed in their NFC form, so two
// canonically equivalent texts give the same digest.
struct PassphraseDigest
{
    static constexpr int defaultIterations = 200000;
    // The most iterations accepted: checking a passphrase at start stays well under a
    // second (about 0.55 s on a current 8-core machine), before any window shows.
    static constexpr int maxIterations = 400000;
    static constexpr int saltLength = 16;
    static constexpr int hashLength = 32;

    int iterations = defaultIterations;
    QByteArray salt;
    QByteArray hash;

    // A digest of the passphrase with a fresh random salt.
    static PassphraseDigest make(const QString &passphrase, int iterations = defaultIterations);
    // The PBKDF2 key of the NFC form of the text for the given salt and iteration count.
    static QByteArray derive(const QString &text, const QByteArray &salt, int iterations);

    // Whether the text is canonically equivalent to the passphrase (constant-time comparison).
    bool matches(const QString &candidate) const;

    // The "unlockPassphrase" object of the configuration file.
    QJsonObject toJson() const;

    bool operator==(const PassphraseDigest &) const = default;
};

// The configuration that comes with an installation of ZEFA: which document
// database to use and its settings, the log subsystem string, the update feed
// and the digest of the unlock passphrase.
//
// It is read from the JSON files "zefa/zefa.json" in the standard configuration
// locations, the system's (e.g. /etc/xdg/zefa/zefa.json) and the user's own (e.g.
// ~/.config/zefa/zefa.json), merged key by key: a top-level key of the user's file
// replaces the same key of the system's, and keys it leaves out keep the system's
// values. An "unlockPassphrase" of a system file is kept whatever the user's file
// says. Without any file the built-in default applies: the embedded database in the
// user's data location, no update feed and no unlock passphrase.
class InstallationConfig
{
public:
    enum class Backend { Embedded, Firestore };

    struct Database
    {
        Backend backend = Backend::Embedded;
        // Embedded: the database file; empty means the default file in the user's data location.
        QString path;
        // Firestore: the project, the database within it and the web API key.
        QString projectID;
        QString databaseID = QStringLiteral("(default)");
        QString apiKey;

        bool operator==(const Database &) const = default;
    };

    struct LoadResult;

    static const QString fileName;           // "zefa/zefa.json"
    static const QString defaultLogSubsystem;

    Database database;
    QString logSubsystem = defaultLogSubsystem;
    QUrl updateFeed;
    std::optional<PassphraseDigest> unlockPassphrase;
    // The most important file this configuration was read from (the user's when there
    // is one); empty for the built-in default.
    QString sourcePath;

    // The application starts locked unless the kept passphrase matches the configured
    // one; with no passphrase configured it is never locked.
    bool isLockedWith(const QString &keptPassphrase) const;
    bool isUnlockPassphrase(const QString &text) const;

    // The most important configuration file found in the standard locations, if any.
    static std::optional<QString> locate();
    // Reads and merges the files of the standard locations, or gives the built-in
    // default when there is none.
    static LoadResult load();
    static LoadResult loadFile(const QString &path);
    // Reads the system's files (most important first) and the user's file (empty for
    // none) and merges them as described above. Each file must be valid on its own.
    static LoadResult loadFiles(const QStringList &systemPaths, const QString &userPath);
    // Parses the text of a configuration file; origin names it in error messages.
    static LoadResult parse(const QByteArray &json, const QString &origin);

    bool operator==(const InstallationConfig &) const = default;
};

// The outcome of reading a configuration: the configuration, or a message that
// says which file is wrong and how.
struct InstallationConfig::LoadResult
{
    std::optional<InstallationConfig> config;
    QString error;
};
