// The backend an installation configures: on Cloud Firestore a stray emulator
// variable is shown rather than silently taking the project's data elsewhere, and the
// store runs on the database chosen.
#include "app/DatabaseBackend.h"
#include "app/ZEFAApp.h"
#include "platform/DocumentDatabase.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/InstallationConfig.h"
#include "platform/SqliteDatabase.h"
#include "store/ConsoleOutput.h"
#include "store/FirestoreManager.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets FIRESTORE_EMULATOR_HOST (unset for an empty host) and catches the console for
// as long as it lives; then puts both back.
class EmulatorVariable
{
public:
    // The old value is read in the initializer list, before the body changes the variable. The
    // default sink drops each console line, for tests that don't look at them.
    explicit EmulatorVariable(const QString &host, ConsoleOutput::Sink console = [](const QString &) {})
        : m_previous(qgetenv("FIRESTORE_EMULATOR_HOST"))
    {
        // An empty host stands for "no emulator", so the variable is removed instead of being set
        // to an empty string.
        if (host.isEmpty())
            qunsetenv("FIRESTORE_EMULATOR_HOST");
        else
            qputenv("FIRESTORE_EMULATOR_HOST", host.toUtf8());
        ConsoleOutput::setSink(std::move(console));
    }
    ~EmulatorVariable()
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // either ends up unset here.
        if (m_previous.isEmpty())
            qunsetenv("FIRESTORE_EMULATOR_HOST");
        else
            qputenv("FIRESTORE_EMULATOR_HOST", m_previous);
        // Replaces the sink even when a test ends early on a failed check. The installed one may
        // hold references to the test's local variables, which are about to go.
        ConsoleOutput::setSink({});
    }
    // A copy would run the destructor a second time and put the old value back while the first
    // object still needs its own.
    EmulatorVariable(const EmulatorVariable &) = delete;
    EmulatorVariable &operator=(const EmulatorVariable &) = delete;

private:
    QByteArray m_previous;
};

} // namespace

class TestDatabaseBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A warning is expected only where a host is set and the project is not the demo one. The
    // other two rows each change one of these conditions.
    void emulatorStandingInForAProjectIsNamed_data()
    {
        QTest::addColumn<QString>("projectID");
        QTest::addColumn<QString>("emulatorHost");
        QTest::addColumn<bool>("warned");
        QTest::newRow("configured project") << "guide-content" << "127.0.0.1:8080" << true;
        QTest::newRow("demo project") << "demo-zefa" << "127.0.0.1:8080" << false;
        QTest::newRow("no emulator") << "guide-content" << "" << false;
    }

    void emulatorStandingInForAProjectIsNamed()
    {
        QFETCH(QString, projectID);
        QFETCH(QString, emulatorHost);
        QFETCH(bool, warned);
        QStringList printed;
        // Declared after the list its sink writes to, so the sink is replaced before the list is
        // destroyed.
        const EmulatorVariable variable(emulatorHost, [&](const QString &line) { printed << line; });

        InstallationConfig config;
        config.database.backend = InstallationConfig::Backend::Firestore;
        config.database.projectID = projectID;
        config.database.apiKey = QStringLiteral("key");
        const QString expected = QStringLiteral("Warning: FIRESTORE_EMULATOR_HOST is set: the Firestore emulator at "
                                                "%1 is used instead of the Cloud Firestore project \"%2\"")
                                     .arg(emulatorHost, projectID);
        // Has to come before the call that logs: QTest matches only messages that arrive after the
        // expectation is set.
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(expected)); // fails unless logged
        InMemoryCredentialStore credentials;
        // Destroyed after the backend declared below it, which was made with a pointer to it.
        QObject owner;
        const DatabaseBackend backend = makeDatabaseBackend(config, credentials, &owner);
        QVERIFY(backend.database);
        // Comparing the whole list also rules out a second copy of the line, or any other console
        // output.
        QCOMPARE(printed, warned ? QStringList{expected} : QStringList{});
    }

    // The warning is a line of the log channel like every other: under the
    // installation's subsystem and the category "main".
    void emulatorWarningCarriesTheSubsystem()
    {
        const EmulatorVariable variable(QStringLiteral("127.0.0.1:8080"));
        // A message handler is a plain function pointer, so the lambda can't capture. The list is
        // static to be reachable from it, and is cleared because it outlives one run.
        static QStringList categories;
        categories.clear();
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                if (message.contains(QStringLiteral("FIRESTORE_EMULATOR_HOST is set")))
                    categories.append(QString::fromUtf8(context.category));
            });
        // QVERIFY2 and QCOMPARE return from the test on failure; the guard puts the old handler
        // back on those paths too.
        auto uninstall = qScopeGuard([&] { qInstallMessageHandler(before); });

        InstallationConfig config;
        config.logSubsystem = QStringLiteral("org.example.guide");
        config.database.backend = InstallationConfig::Backend::Firestore;
        config.database.projectID = QStringLiteral("guide-content");
        config.database.apiKey = QStringLiteral("key");
        QObject owner;
        QString error;
        const ZEFAApp::Platform platform = ZEFAApp::systemPlatform(config, &owner, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The category is the subsystem, a space and "main". One entry means that the warning was
        // logged once.
        QCOMPARE(categories, QStringList{QStringLiteral("org.example.guide main")});
    }

    // The installation's backend choice alone decides which database the store runs
    // on, and the application has one store.
    void storeRunsOnTheChosenDatabase()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        InstallationConfig config;
        config.database.backend = InstallationConfig::Backend::Embedded;
        config.database.path = directory.filePath(QStringLiteral("guide.sqlite"));
        QObject owner;
        QString error;
        const ZEFAApp::Platform platform = ZEFAApp::systemPlatform(config, &owner, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        FirestoreManager *store = platform.store();
        QVERIFY(store);
        // A second call must give the same pointer, not a new store on the same file.
        QCOMPARE(platform.store(), store);
        const auto *database = dynamic_cast<const SqliteDatabase *>(store->database());
        QVERIFY(database);
        QCOMPARE(database->path(), config.database.path);
    }
};

// No window is opened, so the tests run on a QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestDatabaseBackend)
#include "tst_databasebackend.moc"
