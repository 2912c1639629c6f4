// The backend an installation configures, on Cloud Firestore: a stray emulator
// variable is shown rather than silently taking the project's data elsewhere.
#include "app/DatabaseBackend.h"
#include "app/ZEFAApp.h"
#include "platform/DocumentDatabase.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/InstallationConfig.h"
#include "store/ConsoleOutput.h"

#include <QScopeGuard>
#include <QTest>

class TestDatabaseBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        const QByteArray previous = qgetenv("FIRESTORE_EMULATOR_HOST");
        auto restore = qScopeGuard([&] {
            if (previous.isEmpty())
                qunsetenv("FIRESTORE_EMULATOR_HOST");
            else
                qputenv("FIRESTORE_EMULATOR_HOST", previous);
            ConsoleOutput::setSink({});
        });
        if (emulatorHost.isEmpty())
            qunsetenv("FIRESTORE_EMULATOR_HOST");
        else
            qputenv("FIRESTORE_EMULATOR_HOST", emulatorHost.toUtf8());
        QStringList printed;
        ConsoleOutput::setSink([&](const QString &line) { printed << line; });

        InstallationConfig config;
        config.database.backend = InstallationConfig::Backend::Firestore;
        config.database.projectID = projectID;
        config.database.apiKey = QStringLiteral("key");
        const QString expected = QStringLiteral("Warning: FIRESTORE_EMULATOR_HOST is set: the Firestore emulator at "
                                                "%1 is used instead of the Cloud Firestore project \"%2\"")
                                     .arg(emulatorHost, projectID);
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(expected)); // fails unless logged
        InMemoryCredentialStore credentials;
        QObject owner;
        const DatabaseBackend backend = makeDatabaseBackend(config, credentials, &owner);
        QVERIFY(backend.database);
        QCOMPARE(printed, warned ? QStringList{expected} : QStringList{});
    }

    // The warning is a line of the log channel like every other: under the
    // installation's subsystem and the category "main".
    void emulatorWarningCarriesTheSubsystem()
    {
        const QByteArray previous = qgetenv("FIRESTORE_EMULATOR_HOST");
        auto restore = qScopeGuard([&] {
            if (previous.isEmpty())
                qunsetenv("FIRESTORE_EMULATOR_HOST");
            else
                qputenv("FIRESTORE_EMULATOR_HOST", previous);
            ConsoleOutput::setSink({});
        });
        qputenv("FIRESTORE_EMULATOR_HOST", "127.0.0.1:8080");
        ConsoleOutput::setSink([](const QString &) {});
        static QStringList categories;
        categories.clear();
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                if (message.contains(QStringLiteral("FIRESTORE_EMULATOR_HOST is set")))
                    categories.append(QString::fromUtf8(context.category));
            });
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
        QCOMPARE(categories, QStringList{QStringLiteral("org.example.guide main")});
    }
};

QTEST_GUILESS_MAIN(TestDatabaseBackend)
#include "tst_databasebackend.moc"
