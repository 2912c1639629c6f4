/*
 * Tests how an installation's JSON settings are parsed, found on disk, merged and enforced.
 * Parsing tests hand bytes straight to parse(); location and merge tests write zefa/zefa.json into
 * temporary directories, point the XDG variables at them and call load(). The last tests run the
 * passphrase hash tool and the application as child processes and judge them by exit code and
 * output. Results carry either a config or an error text, so the tests check which one is present
 * before reading it.
 */
#include "platform/InstallationConfig.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the JSON value that a configuration file holds under "unlockPassphrase". make() draws a
// fresh salt, so two calls with the same passphrase give different bytes; compare through
// isLockedWith(), not by text. 1000 iterations lie within the accepted range of 1 to 400000 and
// keep the tests quick.
QByteArray digestJson(const QString &passphrase)
{
    const QJsonObject object = PassphraseDigest::make(passphrase, 1000).toJson();
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // The zefa subdirectory doesn't exist yet in a new temporary directory, and QFile::open()
    // doesn't create parent directories. If mkpath() fails, open() fails too and the function
    // returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // WriteOnly truncates an existing file. The buffered bytes reach the disk when the QFile is
    // destroyed on return, so a caller can load the file right afterwards.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestInstallationConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInDefault()
    {
        const InstallationConfig config;
        QCOMPARE(config.database.backend, InstallationConfig::Backend::Embedded);
        QVERIFY(config.database.path.isEmpty());
        QVERIFY(!config.unlockPassphrase);
        QVERIFY(!config.updateFeed.isValid());
        // The log subsystem has a built-in value, unlike the path and the feed;
        // filesMergeKeyByKey() expects it to be "org.zefa.ZEFA" when no file sets it.
        QVERIFY(!config.logSubsystem.isEmpty());
        // Without a configured passphrase the application is never locked.
        QVERIFY(!config.isLockedWith(QString()));
        QVERIFY(!config.isLockedWith(QStringLiteral("anything")));
    }

    void validFiles()
    {
        // The digest object is spliced in unquoted, as a nested JSON object; the closing brace
        // after it ends the outer one.
        const QByteArray json = "{\n"
            "            \"database\": {\"backend\": \"firestore\", \"projectID\": \"guide-prod\", \"apiKey\": \"AIza-key\"},\n"
            "            \"logSubsystem\": \"org.example.zefa\",\n"
            "            \"updateFeed\": \"https://updates.example.org/zefa/appcast.xml\",\n"
            "            \"unlockPassphrase\": " + digestJson(QStringLiteral("open sesame")) + "}";
        const auto result = InstallationConfig::parse(json, QStringLiteral("zefa.json"));
        // Dereferencing result.config below relies on this check, which leaves the test with the
        // parser's message if there is no config.
        QVERIFY2(result.config, qPrintable(result.error));
        const InstallationConfig &config = *result.config;
        QCOMPARE(config.database.backend, InstallationConfig::Backend::Firestore);
        QCOMPARE(config.database.projectID, QStringLiteral("guide-prod"));
        // The JSON names no database ID, so this checks the value filled in for Firestore.
        QCOMPARE(config.database.databaseID, QStringLiteral("(default)"));
        QCOMPARE(config.database.apiKey, QStringLiteral("AIza-key"));
        QCOMPARE(config.logSubsystem, QStringLiteral("org.example.zefa"));
        QCOMPARE(config.updateFeed, QUrl(QStringLiteral("https://updates.example.org/zefa/appcast.xml")));
        QVERIFY(config.unlockPassphrase);
        // Once a passphrase is configured, an empty entry counts as locked, the reverse of
        // builtInDefault().
        QVERIFY(config.isLockedWith(QString()));
        QVERIFY(!config.isLockedWith(QStringLiteral("open sesame")));

        const auto embedded = InstallationConfig::parse(
            "{\"database\": {\"backend\": \"embedded\", \"path\": \"/srv/zefa/content.sqlite\"}}", QStringLiteral("x"));
        QVERIFY2(embedded.config, qPrintable(embedded.error));
        QCOMPARE(embedded.config->database.path, QStringLiteral("/srv/zefa/content.sqlite"));
        // No key is mandatory at the top level, so an empty object is a valid file.
        QVERIFY(InstallationConfig::parse("{}", QStringLiteral("x")).config);

        // A database without a backend is the default, embedded one.
        for (const QByteArray &json : {QByteArray("{\"database\": {}}"),
                                      QByteArray("{\"database\": {\"path\": \"/srv/zefa/content.sqlite\"}}")}) {
            const auto noBackend = InstallationConfig::parse(json, QStringLiteral("x"));
            QVERIFY2(noBackend.config, qPrintable(noBackend.error));
            QCOMPARE(noBackend.config->database.backend, InstallationConfig::Backend::Embedded);
        }
        // A Firestore key doesn't select Firestore by implication. With the backend left out the
        // embedded rules apply, and under those "projectID" is an unknown key.
        const auto firestoreKeys =
            InstallationConfig::parse("{\"database\": {\"projectID\": \"p\"}}", QStringLiteral("x"));
        QVERIFY(!firestoreKeys.config);
        QVERIFY2(firestoreKeys.error.contains("unknown key \"projectID\""), qPrintable(firestoreKeys.error));
    }

    // Each row gives parse() a faulty document and a part of the message it must produce. Keep the
    // rest of a row valid, or another check may answer first and the expected text won't appear.
    void malformedFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected"); // part of the message

        // Fragments for the passphrase rows, which add the field under test between them. This one
        // ends in a comma and a space so that a row can go on with "iterations", as in digest +
        // "\"iterations\": 0, " + hash.
        const QByteArray digest = "\"algorithm\": \"pbkdf2-sha256\", \"salt\": \"c2FsdHNhbHRzYWx0\", ";
        const QByteArray hash = "\"hash\": \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\"";
        QTest::newRow("not JSON") << QByteArray("{\"database\": ") << "not valid JSON";
        QTest::newRow("empty file") << QByteArray() << "not valid JSON";
        QTest::newRow("array") << QByteArray("[1, 2]") << "must be a JSON object";
        // Unknown keys are errors, not ignored: a misspelt lock that was skipped would leave the
        // application unlocked without notice.
        QTest::newRow("misspelt key") << QByteArray("{\"unlockPassphase\": {}}") << "unknown key \"unlockPassphase\"";
        QTest::newRow("database not an object") << QByteArray("{\"database\": \"sqlite\"}") << "\"database\" must be an object";
        QTest::newRow("unknown backend") << QByteArray("{\"database\": {\"backend\": \"mongo\"}}") << "unknown database backend";
        QTest::newRow("firestore without project")
            << QByteArray("{\"database\": {\"backend\": \"firestore\", \"apiKey\": \"k\"}}") << "needs \"projectID\"";
        QTest::newRow("firestore without key")
            << QByteArray("{\"database\": {\"backend\": \"firestore\", \"projectID\": \"p\"}}") << "needs \"apiKey\"";
        // The permitted keys depend on the backend: "projectID" is required for Firestore and
        // unknown here.
        QTest::newRow("embedded with firestore keys")
            << QByteArray("{\"database\": {\"backend\": \"embedded\", \"projectID\": \"p\"}}") << "unknown key \"projectID\"";
        QTest::newRow("path not a string") << QByteArray("{\"database\": {\"backend\": \"embedded\", \"path\": 3}}")
                                           << "\"path\"";
        QTest::newRow("empty log subsystem") << QByteArray("{\"logSubsystem\": \"\"}") << "\"logSubsystem\"";
        QTest::newRow("relative feed") << QByteArray("{\"updateFeed\": \"appcast.xml\"}") << "\"updateFeed\"";
        // Unlike the row above, this is an absolute URL, so it must be refused for its scheme.
        QTest::newRow("feed of another scheme") << QByteArray("{\"updateFeed\": \"file:///etc/passwd\"}") << "\"updateFeed\"";
        QTest::newRow("passphrase in clear") << QByteArray("{\"unlockPassphrase\": \"secret\"}")
                                             << "made by zefa-passphrase-hash";
        // Spells out the whole object instead of using the digest fragment, which already fixes
        // the algorithm. One iteration is within range, which leaves the algorithm as the fault.
        QTest::newRow("other algorithm")
            << QByteArray("{\"unlockPassphrase\": {\"algorithm\": \"md5\", \"iterations\": 1, \"salt\": \"c2FsdHNhbHRzYWx0\", " + hash + "}}")
            << "unsupported passphrase algorithm";
        QTest::newRow("zero iterations") << QByteArray("{\"unlockPassphrase\": {" + digest + "\"iterations\": 0, " + hash + "}}")
                                         << "\"iterations\"";
        // JSON has a single number type, so 1.5 is well-formed and has to be refused by its value.
        QTest::newRow("fractional iterations")
            << QByteArray("{\"unlockPassphrase\": {" + digest + "\"iterations\": 1.5, " + hash + "}}") << "\"iterations\"";
        // The cap is inclusive: 400000 is the last accepted count and 400001 the first refused
        // one.
        QTest::newRow("iterations past the cap")
            << QByteArray("{\"unlockPassphrase\": {" + digest + "\"iterations\": 400001, " + hash + "}}")
            << "from 1 to 400000";
        QTest::newRow("iterations as text")
            << QByteArray("{\"unlockPassphrase\": {" + digest + "\"iterations\": \"1000\", " + hash + "}}") << "\"iterations\"";
        // The percent sign is not in the base64 alphabet, so decoding has to be strict; a lenient
        // decoder would skip the characters and yield an empty salt.
        QTest::newRow("salt not base64")
            << QByteArray("{\"unlockPassphrase\": {\"algorithm\": \"pbkdf2-sha256\", \"iterations\": 10, \"salt\": \"%%%\", " + hash + "}}")
            << "not valid base64";
        // Well-formed base64 of the wrong length: four characters carry three bytes, where 32 are
        // needed.
        QTest::newRow("short hash")
            << QByteArray("{\"unlockPassphrase\": {" + digest + "\"iterations\": 10, \"hash\": \"AAAA\"}}") << "must hold 32 bytes";
        // No comma follows the 10, because nothing comes after it; a trailing comma would make
        // this a JSON syntax error instead of a missing key.
        QTest::newRow("missing hash") << QByteArray("{\"unlockPassphrase\": {" + digest + "\"iterations\": 10}}")
                                      << "needs \"hash\"";
    }

    // The path is only a label here: parse() works on the bytes it is given and puts the second
    // argument, a colon and a space in front of its message. No file of that name is needed.
    void malformedFiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const auto result = InstallationConfig::parse(json, QStringLiteral("/etc/xdg/zefa/zefa.json"));
        QVERIFY(!result.config);
        QVERIFY2(result.error.startsWith(QStringLiteral("/etc/xdg/zefa/zefa.json: ")), qPrintable(result.error));
        QVERIFY2(result.error.contains(expected), qPrintable(result.error));
    }

    // Pins down which differences between the configured and the entered text count: letter case
    // and spaces do, the choice between equivalent Unicode spellings does not.
    void digestComparesCanonicalForms_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("matches");

        QTest::newRow("same") << "Zindle" << "Zindle" << true;
        QTest::newRow("letter case") << "Zindle" << "zindle" << false;
        QTest::newRow("trailing space") << "Zindle" << "Zindle " << false;
        // U+00E9 is one code point, while "e" plus U+0301 is two that display the same. Their
        // UTF-8 bytes differ, so they can match only if both sides are normalized before hashing.
        // The next row swaps the roles to show that make() and matches() both do so.
        QTest::newRow("composed vs decomposed") << QStringLiteral("caf\u00e9") << QStringLiteral("cafe\u0301") << true;
        QTest::newRow("decomposed vs composed") << QStringLiteral("cafe\u0301") << QStringLiteral("caf\u00e9") << true;
        QTest::newRow("empty text") << "Zindle" << "" << false;
    }

    void digestComparesCanonicalForms()
    {
        QFETCH(QString, configured);
        QFETCH(QString, entered);
        QFETCH(bool, matches);
        const PassphraseDigest digest = PassphraseDigest::make(configured, 1000);
        QCOMPARE(digest.matches(entered), matches);
        // The stored hash must not carry the passphrase in readable form.
        QVERIFY(!digest.hash.contains(configured.toUtf8()));
    }

    // Checks derive() against a published vector, so that digests stay compatible with other
    // PBKDF2 implementations. The RFC lists 64 bytes for this input; the 64 hex digits here are
    // its first 32 bytes, one SHA-256 block, which doesn't depend on the length requested.
    void digestIsPbkdf2Sha256()
    {
        // PBKDF2-HMAC-SHA256, P = "passwd", S = "salt", c = 1 (RFC 7914, section 11).
        QCOMPARE(PassphraseDigest::derive(QStringLiteral("passwd"), "salt", 1).toHex(),
                 QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
        const PassphraseDigest a = PassphraseDigest::make(QStringLiteral("same"), 1000);
        const PassphraseDigest b = PassphraseDigest::make(QStringLiteral("same"), 1000);
        QVERIFY(a.salt != b.salt); // fresh salt each time
        QCOMPARE(a.salt.size(), PassphraseDigest::saltLength);
    }

    // Follows one pair of directories through three states: no file, a system file only, then
    // both. The order matters, since each step builds on the files written before it.
    void locatedInTheConfigurationDirectories()
    {
        QTemporaryDir home;
        QTemporaryDir system;
        // Both variables are replaced, so that a configuration installed on the machine running
        // the tests can't be picked up.
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", system.path().toLocal8Bit());

        QVERIFY(!InstallationConfig::locate());
        // Having no file is not an error: load() still yields a config, and its empty sourcePath
        // tells the built-in settings from those read from a file.
        const auto fallback = InstallationConfig::load();
        QVERIFY(fallback.config);
        QVERIFY(fallback.config->sourcePath.isEmpty());

        QVERIFY(writeFile(system.filePath(QStringLiteral("zefa/zefa.json")), "{\"logSubsystem\": \"org.system\"}"));
        // load() is called again after each write and must see the new file, so a result kept from
        // an earlier call would fail here.
        QCOMPARE(InstallationConfig::load().config->logSubsystem, QStringLiteral("org.system"));
        // The user's own file comes first.
        QVERIFY(writeFile(home.filePath(QStringLiteral("zefa/zefa.json")), "{\"logSubsystem\": \"org.user\"}"));
        const auto loaded = InstallationConfig::load();
        QCOMPARE(loaded.config->logSubsystem, QStringLiteral("org.user"));
        // With both files present, sourcePath names the user's file.
        QCOMPARE(loaded.config->sourcePath, home.filePath(QStringLiteral("zefa/zefa.json")));

        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // The user's file is merged over the system's key by key; a lock that a system
    // file sets stays, whatever the user's file says.
    void filesMergeKeyByKey_data()
    {
        QTest::addColumn<QByteArray>("system");   // "" for no file; the first of two system directories
        QTest::addColumn<QByteArray>("fallback"); // the second, less important system directory
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("subsystem");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("opens"); // the passphrase that unlocks; "" for never locked
        // The two locks use different passphrases, so that a row can tell whose lock is in force.
        const QByteArray systemLock = "\"unlockPassphrase\": " + digestJson(QStringLiteral("system secret"));
        const QByteArray userLock = "\"unlockPassphrase\": " + digestJson(QStringLiteral("user secret"));
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << "org.zefa.ZEFA" << "" << "";
        // "{}" is a file without keys, whereas an empty QByteArray means that no file is written
        // at all.
        QTest::newRow("an empty user file keeps the system lock")
            << QByteArray("{\"logSubsystem\": \"org.system\", " + systemLock + "}") << QByteArray() << QByteArray("{}")
            << "org.system" << "" << "system secret";
        QTest::newRow("the user's key wins, the others stay")
            << QByteArray("{\"logSubsystem\": \"org.system\", \"database\": {\"backend\": \"embedded\", \"path\": \"/srv/a\"}}")
            << QByteArray() << QByteArray("{\"logSubsystem\": \"org.user\"}") << "org.user" << "/srv/a" << "";
        // Merging stops at the top-level keys. Merging inside "database" would leave "projectID"
        // beside the embedded backend, a combination that parse() refuses.
        QTest::newRow("the user's database replaces the whole object")
            << QByteArray("{\"database\": {\"backend\": \"firestore\", \"projectID\": \"p\", \"apiKey\": \"k\"}}")
            << QByteArray() << QByteArray("{\"database\": {\"backend\": \"embedded\", \"path\": \"/home/u/z\"}}")
            << "org.zefa.ZEFA" << "/home/u/z" << "";
        QTest::newRow("the user cannot replace the system lock")
            << QByteArray("{" + systemLock + "}") << QByteArray() << QByteArray("{" + userLock + "}") << "org.zefa.ZEFA" << "" << "system secret";
        QTest::newRow("a user lock without a system lock")
            << QByteArray("{\"logSubsystem\": \"org.system\"}") << QByteArray() << QByteArray("{" + userLock + "}")
            << "org.system" << "" << "user secret";
        // The second directory still supplies what the first leaves out: the subsystem comes from
        // the first file, the lock from the second.
        QTest::newRow("the more important system file wins")
            << QByteArray("{\"logSubsystem\": \"org.first\"}") << QByteArray("{\"logSubsystem\": \"org.second\", " + systemLock + "}")
            << QByteArray() << "org.first" << "" << "system secret";
        QTest::newRow("only the user's file") << QByteArray() << QByteArray() << QByteArray("{" + userLock + "}")
                                             << "org.zefa.ZEFA" << "" << "user secret";
    }
    void filesMergeKeyByKey()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, fallback);
        QFETCH(QByteArray, user);
        QFETCH(QString, subsystem);
        QFETCH(QString, path);
        QFETCH(QString, opens);
        QTemporaryDir home;
        QTemporaryDir first;
        QTemporaryDir second;
        // Pairs each directory with its column: "system" goes to the first directory and
        // "fallback" to the second. An empty column leaves its directory without a file.
        for (const auto &[dir, content] : {std::pair(&home, user), std::pair(&first, system), std::pair(&second, fallback)}) {
            if (!content.isEmpty())
                QVERIFY(writeFile(dir->filePath(QStringLiteral("zefa/zefa.json")), content));
        }
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        // XDG_CONFIG_DIRS is a colon-separated list with the most important directory first, so
        // swapping the two would reverse the precedence under test.
        qputenv("XDG_CONFIG_DIRS", (first.path() + u':' + second.path()).toLocal8Bit());
        const auto loaded = InstallationConfig::load();
        // Unset before the checks, because a failing check returns at once and would leave the
        // variables pointing at deleted directories for the next row.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");

        QVERIFY2(loaded.config, qPrintable(loaded.error));
        QCOMPARE(loaded.config->logSubsystem, subsystem);
        QCOMPARE(loaded.config->database.path, path);
        // An empty "opens" column means that no lock may exist at all, not that an empty
        // passphrase unlocks.
        QCOMPARE(loaded.config->unlockPassphrase.has_value(), !opens.isEmpty());
        if (!opens.isEmpty()) {
            QVERIFY(!loaded.config->isLockedWith(opens));
            QVERIFY(loaded.config->isLockedWith(QString()));
            // Tries the other file's passphrase: where "system secret" opens, "user secret" must
            // not, and the reverse. This catches a merge that would accept either lock.
            QVERIFY(loaded.config->isLockedWith(opens == u"system secret" ? QStringLiteral("user secret")
                                                                          : QStringLiteral("system secret")));
        }
    }

    void aBrokenFileIsNamedWhereverItIs_data()
    {
        QTest::addColumn<bool>("inSystem");
        QTest::newRow("the user's") << false;
        QTest::newRow("the system's") << true;
    }
    // One location gets a valid file and the other a broken one. load() must fail in both
    // arrangements, so a valid file never hides a broken one, whichever has precedence.
    void aBrokenFileIsNamedWhereverItIs()
    {
        QFETCH(bool, inSystem);
        QTemporaryDir home;
        QTemporaryDir system;
        // With inSystem true, the good file goes to the user's directory and the broken one to the
        // system's; with false, the other way round.
        const QString good = (inSystem ? home : system).filePath(QStringLiteral("zefa/zefa.json"));
        const QString broken = (inSystem ? system : home).filePath(QStringLiteral("zefa/zefa.json"));
        QVERIFY(writeFile(good, "{\"unlockPassphrase\": " + digestJson(QStringLiteral("x")) + "}"));
        QVERIFY(writeFile(broken, "{\"unlockPassphrase\": null}")); // a lock cannot be removed this way either
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", system.path().toLocal8Bit());
        const auto loaded = InstallationConfig::load();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
        QVERIFY(!loaded.config);
        QVERIFY2(loaded.error.startsWith(broken + u':'), qPrintable(loaded.error));
    }

    // Takes the tool's output all the way into a parsed configuration, so that its format and the
    // parser can't drift apart.
    void hashToolMakesAUsableEntry()
    {
        QProcess tool;
        tool.start(QStringLiteral(ZEFA_PASSPHRASE_HASH), {QStringLiteral("--iterations"), QStringLiteral("1000")});
        QVERIFY(tool.waitForStarted());
        // The passphrase goes in through standard input, ended by a newline that must not become
        // part of it; the exact match below depends on that.
        tool.write(QStringLiteral("gr\u00fcn Zindle\n").toUtf8());
        // Signals end of input, so that a tool reading to the end doesn't wait for more.
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        const QByteArray output = tool.readAllStandardOutput();
        QVERIFY(!output.contains("Zindle"));

        // The tool prints a complete JSON object. Dropping its opening brace with mid(1) lets its
        // members and closing brace continue the object begun here. trimmed() has to come first,
        // or leading white space would be cut off in place of the brace.
        const QByteArray file = "{\"database\": {\"backend\": \"embedded\"}, " + output.trimmed().mid(1);
        const auto result = InstallationConfig::parse(file, QStringLiteral("generated"));
        QVERIFY2(result.config, qPrintable(result.error + QStringLiteral("\n") + QString::fromUtf8(file)));
        // Entered with a composed u-umlaut and checked with "u" plus U+0308, so the tool must
        // normalize the way the application does. The line below shows that a trailing space still
        // counts.
        QVERIFY(result.config->isUnlockPassphrase(QStringLiteral("gru\u0308n Zindle")));
        QVERIFY(!result.config->isUnlockPassphrase(QStringLiteral("gr\u00fcn Zindle ")));
    }

    // More iterations than the cap would hold up every start by a second or more.
    void hashToolCapsTheIterations_data()
    {
        QTest::addColumn<QString>("iterations");
        QTest::newRow("one past the cap") << QStringLiteral("400001");
        QTest::newRow("ten million") << QStringLiteral("10000000");
        QTest::newRow("zero") << QStringLiteral("0");
    }
    // A refused count must give exit code 2 and nothing on standard output, so that redirected
    // output can't be mistaken for an entry. The range in the message is the one parse() reports
    // in malformedFiles().
    void hashToolCapsTheIterations()
    {
        QFETCH(QString, iterations);
        QProcess tool;
        tool.start(QStringLiteral(ZEFA_PASSPHRASE_HASH), {QStringLiteral("--iterations"), iterations});
        QVERIFY(tool.waitForStarted());
        tool.write("secret\n");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(tool.readAllStandardOutput().isEmpty());
        QVERIFY(tool.readAllStandardError().contains("from 1 to 400000"));
    }

    // The "database" column also selects the final check: when it is empty the message must name
    // the configuration file, otherwise the database file must keep its size.
    void applicationRefusesToStart_data()
    {
        QTest::addColumn<QByteArray>("config");  // "@" stands for a file in the test directory
        QTest::addColumn<QByteArray>("database"); // content of that file, when given
        QTest::addColumn<QString>("expected");

        // The backend is a number where a string is needed, so the start must fail before any
        // database comes into play.
        QTest::newRow("malformed configuration") << QByteArray("{\"database\": {\"backend\": 7}}") << QByteArray()
                                                 << "\"backend\"";
        QTest::newRow("database file that is no database")
            << QByteArray("{\"database\": {\"backend\": \"embedded\", \"path\": \"@\"}}")
            << QByteArray("These are the notes of someone else, not a database.\n") << "database cannot be used";
    }

    // Runs the real executable, since the refusal shows only in its exit code and standard error.
    void applicationRefusesToStart()
    {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, database);
        QFETCH(QString, expected);

        QTemporaryDir home;
        QTemporaryDir system;
        const QString databasePath = home.filePath(QStringLiteral("notes.txt"));
        if (!database.isEmpty())
            QVERIFY(writeFile(databasePath, database));
        const QString configPath = home.filePath(QStringLiteral("zefa/zefa.json"));
        // replace() changes the row's fetched copy in place. The first row has no "@" and is
        // written unchanged.
        QVERIFY(writeFile(configPath, config.replace("@", databasePath.toUtf8())));
        QProcess zefa;
        // Starts from the current environment so that library paths and the like survive, then
        // overrides three variables for the child alone; the test process keeps its own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        // This directory stays empty, which keeps the machine's own system configuration from
        // being merged in.
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), system.path());
        // Lets the application start on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        zefa.setProcessEnvironment(environment);
        zefa.start(QStringLiteral(ZEFA_EXECUTABLE), {});
        // An application that wrongly accepts the configuration keeps running and fails here after
        // 30 seconds.
        QVERIFY(zefa.waitForFinished(30000));
        // Tells a deliberate refusal from a crash, for which the exit code would mean nothing.
        QCOMPARE(zefa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(zefa.exitCode(), 1);
        const QString message = QString::fromLocal8Bit(zefa.readAllStandardError());
        QVERIFY2(message.contains(expected), qPrintable(message));
        if (database.isEmpty())
            QVERIFY2(message.contains(configPath), qPrintable(message));
        else
            QCOMPARE(QFile(databasePath).size(), database.size()); // left as it was
    }
};

// A QCoreApplication is enough here, as the graphical application runs in its own process. The
// .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestInstallationConfig)
#include "tst_installationconfig.moc"
