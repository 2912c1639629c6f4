/*
 * Turns JSON configuration files into one checked configuration, or into a message that names the
 * file and its first problem. Loading finds the files, checks them one at a time, merges their
 * top-level keys and parses the merged object again. While parsing, one Reader is passed by
 * reference through the section readers and keeps the first failure, so they can return
 * half-filled values: parse() looks at the Reader at the end and then discards the configuration.
 * The passphrase functions write, read and compare a PBKDF2 digest, and the lock checks rest on
 * that comparison.
 */
#include "platform/InstallationConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include <cmath>

const QString InstallationConfig::fileName = QStringLiteral("zefa/zefa.json");
const QString InstallationConfig::defaultLogSubsystem = QStringLiteral("org.zefa.ZEFA");

namespace {

// toJson() writes this name and readDigest() demands it, so a different derivation needs a new
// name, or stored digests would be read and then fail to match.
const QString algorithmName = QStringLiteral("pbkdf2-sha256");
constexpr int maxIterations = PassphraseDigest::maxIterations;

// Collects the first problem found while reading; later checks are skipped.
class Reader
{
public:
    // Empty means no failure so far, so a message passed to fail() must not be empty.
    QString error;

    bool ok() const { return error.isEmpty(); }

    void fail(const QString &message)
    {
        // The first message stays, because later ones may just be consequences of the first
        // problem.
        if (error.isEmpty())
            error = message;
    }

    // A misspelt optional key would otherwise go unnoticed and its default apply: "databaseId" in
    // place of "databaseID" would quietly select "(default)".
    void rejectUnknownKeys(const QJsonObject &object, const QString &where, const QSet<QString> &allowed)
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!allowed.contains(it.key())) {
                fail(QStringLiteral("unknown key \"%1\" in %2").arg(it.key(), where));
                return;
            }
        }
    }

    // The result is nullopt both for a missing key and for a bad value. A missing optional key
    // records no failure, so callers fall back with value_or() and leave it to the final ok()
    // check to tell the two apart.
    std::optional<QString> string(const QJsonObject &object, const QString &key, const QString &where,
                                  bool required)
    {
        const QJsonValue value = object.value(key);
        // A missing key gives Undefined, but a JSON null does not: "path": null goes on to the
        // type check below and is an error, not an omitted key.
        if (value.isUndefined()) {
            if (required)
                fail(QStringLiteral("%1 needs \"%2\"").arg(where, key));
            return std::nullopt;
        }
        if (!value.isString() || value.toString().isEmpty()) {
            fail(QStringLiteral("\"%1\" in %2 must be a non-empty string").arg(key, where));
            return std::nullopt;
        }
        return value.toString();
    }

    QByteArray base64(const QJsonObject &object, const QString &key, const QString &where)
    {
        const std::optional<QString> text = string(object, key, where, true);
        if (!text)
            return {};
        const auto decoded =
            QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Characters beyond U+00FF do not survive toLatin1(), so the text must come back unchanged
        // from the round trip. Otherwise the decoder's verdict would be about different text from
        // what the file holds.
        if (!decoded || text->contains(QChar(0)) || QString::fromLatin1(text->toLatin1()) != *text) {
            fail(QStringLiteral("\"%1\" in %2 is not valid base64").arg(key, where));
            return {};
        }
        return *decoded;
    }
};

// On failure this returns whatever was filled in so far; the caller must consult the reader before
// using it.
InstallationConfig::Database readDatabase(Reader &reader, const QJsonValue &value)
{
    InstallationConfig::Database database;
    const QString where = QStringLiteral("\"database\"");
    if (!value.isObject()) {
        reader.fail(QStringLiteral("\"database\" must be an object"));
        return database;
    }
    const QJsonObject object = value.toObject();
    // Without a backend the object configures the default, embedded database.
    const std::optional<QString> backend =
        object.contains(QStringLiteral("backend"))
            ? reader.string(object, QStringLiteral("backend"), where, true)
            : std::optional<QString>(QStringLiteral("embedded"));
    // string() has already recorded why the backend is unusable, and without a backend there is no
    // set of allowed keys to check against.
    if (!backend)
        return database;
    if (*backend == QLatin1String("embedded")) {
        database.backend = InstallationConfig::Backend::Embedded;
        // The allowed keys depend on the backend. An object with "projectID" but no "backend"
        // counts as embedded and is rejected, which catches a forgotten "backend" instead of
        // quietly opening a local database.
        reader.rejectUnknownKeys(object, where, {QStringLiteral("backend"), QStringLiteral("path")});
        database.path = reader.string(object, QStringLiteral("path"), where, false).value_or(QString());
    } else if (*backend == QLatin1String("firestore")) {
        database.backend = InstallationConfig::Backend::Firestore;
        reader.rejectUnknownKeys(object, where,
                                 {QStringLiteral("backend"), QStringLiteral("projectID"),
                                  QStringLiteral("databaseID"), QStringLiteral("apiKey")});
        database.projectID = reader.string(object, QStringLiteral("projectID"), where, true).value_or(QString());
        // The fallback is the member's own initial value, so an omitted "databaseID" leaves
        // "(default)" in place.
        database.databaseID = reader.string(object, QStringLiteral("databaseID"), where, false)
                                  .value_or(database.databaseID);
        database.apiKey = reader.string(object, QStringLiteral("apiKey"), where, true).value_or(QString());
    } else {
        reader.fail(QStringLiteral("unknown database backend \"%1\" (use \"embedded\" or \"firestore\")")
                        .arg(*backend));
    }
    return database;
}

std::optional<PassphraseDigest> readDigest(Reader &reader, const QJsonValue &value)
{
    const QString where = QStringLiteral("\"unlockPassphrase\"");
    if (!value.isObject()) {
        reader.fail(QStringLiteral("\"unlockPassphrase\" must be an object made by zefa-passphrase-hash"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    reader.rejectUnknownKeys(object, where,
                             {QStringLiteral("algorithm"), QStringLiteral("iterations"), QStringLiteral("salt"),
                              QStringLiteral("hash")});
    const std::optional<QString> algorithm = reader.string(object, QStringLiteral("algorithm"), where, true);
    if (algorithm && *algorithm != algorithmName)
        reader.fail(QStringLiteral("unsupported passphrase algorithm \"%1\" (use \"%2\")").arg(*algorithm, algorithmName));

    PassphraseDigest digest;
    const QJsonValue iterations = object.value(QStringLiteral("iterations"));
    // JSON numbers arrive as doubles, so wholeness is tested with floor(): 1.5 fails because its
    // floor is 1, while 2e5 passes as 200000. A value that is not a number becomes -1. The range
    // test comes before the cast to int, which would be undefined for a double that int cannot
    // hold.
    const double count = iterations.toDouble(-1);
    if (!iterations.isDouble() || count != std::floor(count) || count < 1 || count > maxIterations)
        reader.fail(QStringLiteral("\"iterations\" in %1 must be a whole number from 1 to %2").arg(where).arg(maxIterations));
    else
        digest.iterations = static_cast<int>(count);

    digest.salt = reader.base64(object, QStringLiteral("salt"), where);
    // The minimum is lower than the 16 bytes that make() writes, so digests with a shorter salt
    // are still accepted. The size is looked at after a clean decode, as a failed one returns no
    // bytes.
    if (reader.ok() && digest.salt.size() < 8)
        reader.fail(QStringLiteral("\"salt\" in %1 must hold at least 8 bytes").arg(where));
    digest.hash = reader.base64(object, QStringLiteral("hash"), where);
    // derive() produces exactly hashLength bytes and matches() refuses unequal sizes, so a hash of
    // another length would lock the application with no passphrase able to open it.
    if (reader.ok() && digest.hash.size() != PassphraseDigest::hashLength)
        reader.fail(QStringLiteral("\"hash\" in %1 must hold %2 bytes").arg(where).arg(PassphraseDigest::hashLength));
    // The reader is shared with the other sections, so a problem found earlier, in "database" for
    // example, also ends here with nullopt.
    if (!reader.ok())
        return std::nullopt;
    return digest;
}

} // namespace

// The iteration count is used as given. Callers keep it from 1 to maxIterations, since
// readDigest() refuses a file with a count outside that range.
PassphraseDigest PassphraseDigest::make(const QString &passphrase, int iterations)
{
    PassphraseDigest digest;
    digest.iterations = iterations;
    // The salt gets its size first because the generator fills an existing range, one random value
    // per byte, from the operating system's source.
    digest.salt.resize(saltLength);
    QRandomGenerator::system()->generate(digest.salt.begin(), digest.salt.end());
    digest.hash = derive(passphrase, digest.salt, iterations);
    return digest;
}

// Normalizing comes before encoding because the same visible text can be typed in two ways: "é" as
// U+00E9, or as "e" followed by U+0301. Both become the bytes C3 A9 and so give the same key.
// Changing the normalization, the encoding or the hash would invalidate stored digests.
QByteArray PassphraseDigest::derive(const QString &text, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              text.normalized(QString::NormalizationForm_C).toUtf8(), salt,
                                              iterations, hashLength);
}

bool PassphraseDigest::matches(const QString &candidate) const
{
    const QByteArray key = derive(candidate, salt, iterations);
    // An empty key means the derivation failed, as it does for an iteration count below 1. Without
    // this test an empty key and an empty stored hash would compare as equal, because the loop
    // below would run zero times.
    if (key.size() != hash.size() || key.isEmpty())
        return false;
    // Differing bits are gathered with OR and the loop has no early exit, so the time taken does
    // not reveal how many leading bytes were right. For example, 0x41 against 0x43 leaves 0x02
    // set, and later equal bytes cannot clear it.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key[i] ^ hash[i]);
    return difference == 0;
}

// Writes the four keys that readDigest() requires, in the same encodings, so the two must change
// together.
QJsonObject PassphraseDigest::toJson() const
{
    return QJsonObject{{QStringLiteral("algorithm"), algorithmName},
                       {QStringLiteral("iterations"), iterations},
                       {QStringLiteral("salt"), QString::fromLatin1(salt.toBase64())},
                       {QStringLiteral("hash"), QString::fromLatin1(hash.toBase64())}};
}

bool InstallationConfig::isUnlockPassphrase(const QString &text) const
{
    // With no digest configured, whatever text is given counts as the unlock passphrase, the empty
    // one included. With a digest, a call runs the full key derivation and is slow on purpose.
    return !unlockPassphrase || unlockPassphrase->matches(text);
}

bool InstallationConfig::isLockedWith(const QString &keptPassphrase) const
{
    return !isUnlockPassphrase(keptPassphrase);
}

namespace {

// The existing configuration files: the user's own (empty when there is none) and the
// system's, most important first.
std::pair<QString, QStringList> configurationFiles()
{
    const QString userDirectory = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString user;
    QStringList system;
    for (const QString &directory : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString path = directory + u'/' + InstallationConfig::fileName;
        // A directory or other non-file of that name is passed over, as is a location without the
        // file.
        if (!QFileInfo(path).isFile())
            continue;
        // The user's file is recognised by its directory, not by its place in the list. The
        // contains() test below matters when a directory is listed twice: its file is then merged
        // once.
        if (directory == userDirectory)
            user = path;
        else if (!system.contains(path))
            system.append(path);
    }
    return {user, system};
}

} // namespace

std::optional<QString> InstallationConfig::locate()
{
    // The user's file goes before the system's, the same precedence that loadFiles() uses for
    // sourcePath.
    const auto [user, system] = configurationFiles();
    if (!user.isEmpty())
        return user;
    if (!system.isEmpty())
        return system.first();
    return std::nullopt;
}

InstallationConfig::LoadResult InstallationConfig::load()
{
    const auto [user, system] = configurationFiles();
    // The pair holds the user's file first, while loadFiles() takes the system's files first.
    return loadFiles(system, user);
}

InstallationConfig::LoadResult InstallationConfig::loadFiles(const QStringList &systemPaths, const QString &userPath)
{
    const QString passphraseKey = QStringLiteral("unlockPassphrase");
    // Reads one file, checked on its own so that a message names the file at fault.
    auto read = [](const QString &path, QJsonObject *object) -> QString {
        // The checked configuration serves just to detect errors. It has its defaults filled in
        // and no longer shows which keys the file contained, so the raw object is read again below
        // for the merge.
        const LoadResult checked = loadFile(path);
        if (!checked.config)
            return checked.error;
        QFile file(path);
        // The file was readable a moment ago but may have been removed or changed since, so the
        // second open is checked as well.
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString());
        *object = QJsonDocument::fromJson(file.readAll()).object();
        return QString();
    };

    QJsonObject merged;
    // The system's files, least important first, so that a more important one wins.
    for (auto it = systemPaths.crbegin(); it != systemPaths.crend(); ++it) {
        QJsonObject object;
        if (const QString error = read(*it, &object); !error.isEmpty())
            return {std::nullopt, error};
        for (auto key = object.begin(); key != object.end(); ++key)
            merged.insert(key.key(), key.value());
    }
    // The user's file over them, except for a lock the system sets.
    const bool systemLock = merged.contains(passphraseKey);
    if (!userPath.isEmpty()) {
        QJsonObject object;
        // A broken user's file fails the whole load; there is no falling back to the system's
        // settings alone.
        if (const QString error = read(userPath, &object); !error.isEmpty())
            return {std::nullopt, error};
        // Top-level values are replaced whole, not merged inside. If the system's "database"
        // selects firestore and the user's is {"path": "/data/my.db"}, the result has no "backend"
        // and is therefore embedded.
        for (auto key = object.begin(); key != object.end(); ++key) {
            if (key.key() == passphraseKey && systemLock) {
                // An identical copy of the system's digest is harmless and gives no warning. In
                // both cases the system's value stays.
                if (key.value() != merged.value(passphraseKey)) {
                    qWarning("ZEFA: the \"unlockPassphrase\" of %s is ignored: the system's configuration sets it",
                             qUtf8Printable(userPath));
                }
                continue;
            }
            merged.insert(key.key(), key.value());
        }
    }

    // value(0) gives an empty string for an empty list, where first() would need an element. An
    // empty source thus means that no file was given at all.
    const QString source = !userPath.isEmpty() ? userPath : systemPaths.value(0);
    if (source.isEmpty())
        return {InstallationConfig(), QString()};
    // The checks in parse() deal with one top-level key at a time, so merging files that are valid
    // on their own gives a valid result. The source ends up as sourcePath, even when some keys
    // came from other files.
    return parse(QJsonDocument(merged).toJson(QJsonDocument::Compact), source);
}

InstallationConfig::LoadResult InstallationConfig::loadFile(const QString &path)
{
    QFile file(path);
    // A missing file is an error here, unlike in load(), where having no file at all gives the
    // defaults.
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString())};
    return parse(file.readAll(), path);
}

InstallationConfig::LoadResult InstallationConfig::parse(const QByteArray &json, const QString &origin)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return {std::nullopt, QStringLiteral("%1: not valid JSON (%2 at offset %3)")
                                  .arg(origin, parseError.errorString())
                                  .arg(parseError.offset)};
    }
    // Valid JSON can also be an array, which has no keys to read.
    if (!document.isObject())
        return {std::nullopt, QStringLiteral("%1: the configuration must be a JSON object").arg(origin)};

    const QJsonObject root = document.object();
    Reader reader;
    reader.rejectUnknownKeys(root, QStringLiteral("the configuration"),
                             {QStringLiteral("database"), QStringLiteral("logSubsystem"),
                              QStringLiteral("updateFeed"), QStringLiteral("unlockPassphrase")});

    InstallationConfig config;
    config.sourcePath = origin;
    // The test is for presence, not for a usable value: an omitted section keeps its defaults,
    // while "database": null reaches readDatabase() and is reported.
    if (root.contains(QStringLiteral("database")))
        config.database = readDatabase(reader, root.value(QStringLiteral("database")));
    if (const auto subsystem = reader.string(root, QStringLiteral("logSubsystem"), QStringLiteral("the configuration"), false))
        config.logSubsystem = *subsystem;
    if (const auto feed = reader.string(root, QStringLiteral("updateFeed"), QStringLiteral("the configuration"), false)) {
        const QUrl url(*feed, QUrl::StrictMode);
        // isRelative() catches an address without a scheme, and the host test catches forms such
        // as "https:/feed", which parse as a URL but name no server. QUrl stores the scheme in
        // lower case, so "HTTPS" is accepted too.
        if (!url.isValid() || url.isRelative() || url.host().isEmpty()
            || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
            reader.fail(QStringLiteral("\"updateFeed\" must be an http or https address"));
        else
            config.updateFeed = url;
    }
    if (root.contains(QStringLiteral("unlockPassphrase")))
        config.unlockPassphrase = readDigest(reader, root.value(QStringLiteral("unlockPassphrase")));

    // This is the one place where failures of the section readers take effect; a new section must
    // report through the same reader and be read before this point.
    if (!reader.ok())
        return {std::nullopt, QStringLiteral("%1: %2").arg(origin, reader.error)};
    return {config, QString()};
}
