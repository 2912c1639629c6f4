// Anonymous sign-in against the Authentication emulator.
#include "support/emulator/EmulatorSupport.h"

#include "platform/InMemoryCredentialStore.h"
#include "platform/firestore/FirestoreDatabase.h"
#include "platform/firestore/IdentityToolkitSignIn.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace EmulatorSupport;
using namespace std::chrono_literals;

class TestIdentityToolkitSignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZEFA_REQUIRE_EMULATOR(authHost(), missingAuthMessage()); }

    void signsUpOnceAndKeepsTheRefreshToken()
    {
        InMemoryCredentialStore credentials;
        IdentityToolkitSignIn signIn(freshSettings(), &credentials);
        QVERIFY(!signIn.isSignedIn());
        QVERIFY(!signIn.tokenProvider()->waitForToken(std::stop_token(), 0ms).token.has_value());

        // Two sign-ins under way at once share one session.
        std::optional<QString> firstResult = QStringLiteral("pending");
        signIn.signInAnonymously([&](std::optional<QString> error) { firstResult = error; });
        QCOMPARE(signInAndWait(signIn), std::nullopt);
        QTRY_COMPARE(firstResult, std::nullopt);
        QVERIFY(signIn.isSignedIn());
        const QString user = signIn.userID();
        QVERIFY(!user.isEmpty());
        QVERIFY(!currentToken(signIn).isEmpty());
        // Only the refresh token is stored; the ID token stays in memory.
        QCOMPARE(credentials.entries().keys(), QStringList{IdentityToolkitSignIn::refreshTokenKey});
        QVERIFY(credentials.entries().value(IdentityToolkitSignIn::refreshTokenKey) != currentToken(signIn));
        // The refresh is planned before the token expires (one hour on the service).
        QVERIFY(signIn.msecondsToRefresh() > 0);
        QVERIFY(signIn.msecondsToRefresh() <= 3600 * 1000);

        // Signing in again reuses the session, and answers asynchronously.
        bool again = false;
        signIn.signInAnonymously([&](std::optional<QString> error) { again = !error; });
        QVERIFY(!again);
        QTRY_VERIFY(again);
        QCOMPARE(signIn.userID(), user);
    }

    void refreshKeepsTheUser()
    {
        InMemoryCredentialStore credentials;
        IdentityToolkitSignIn signIn(freshSettings(), &credentials);
        QCOMPARE(signInAndWait(signIn), std::nullopt);
        const QString user = signIn.userID();

        QSignalSpy changed(&signIn, &IdentityToolkitSignIn::idTokenChanged);
        QSignalSpy failed(&signIn, &IdentityToolkitSignIn::refreshFailed);
        signIn.refreshNow();
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 30000);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(signIn.userID(), user);
        QVERIFY(!currentToken(signIn).isEmpty());
    }

    void nextLaunchResumesTheKeptSession()
    {
        InMemoryCredentialStore credentials;
        const FirestoreSettings settings = freshSettings();
        QString user;
        {
            IdentityToolkitSignIn first(settings, &credentials);
            QCOMPARE(signInAndWait(first), std::nullopt);
            user = first.userID();
        }
        IdentityToolkitSignIn second(settings, &credentials);
        QCOMPARE(signInAndWait(second), std::nullopt);
        QCOMPARE(second.userID(), user);

        // A kept token the service rejects leads to a new anonymous user.
        credentials.setEntry(IdentityToolkitSignIn::refreshTokenKey, QStringLiteral("not-a-token"));
        IdentityToolkitSignIn third(settings, &credentials);
        QCOMPARE(signInAndWait(third), std::nullopt);
        QVERIFY(!third.userID().isEmpty());
        QVERIFY(third.userID() != user);
    }

    void keptSessionStartsWithoutTheService()
    {
        InMemoryCredentialStore credentials;
        FirestoreSettings settings = freshSettings();
        TcpRelay network(authHost());
        QVERIFY(network.open());
        settings.authEmulatorHost = network.host();
        QString user;
        {
            IdentityToolkitSignIn first(settings, &credentials);
            QCOMPARE(signInAndWait(first), std::nullopt);
            user = first.userID();
        }
        const QString kept = credentials.entries().value(IdentityToolkitSignIn::refreshTokenKey);

        // The next launch has no network: the kept session is resumed all the same,
        // without an ID token for now.
        network.close();
        IdentityToolkitSignIn signIn(settings, &credentials);
        QSignalSpy changed(&signIn, &IdentityToolkitSignIn::idTokenChanged);
        QSignalSpy failed(&signIn, &IdentityToolkitSignIn::refreshFailed);
        QCOMPARE(signInAndWait(signIn), std::nullopt);
        QVERIFY(signIn.isSignedIn());
        QVERIFY(currentToken(signIn).isEmpty());
        QVERIFY(failed.size() >= 1);
        QTest::qWait(1500); // retried in the background meanwhile
        QCOMPARE(changed.size(), 0);

        // The network returns: the token follows by itself, for the same user.
        QVERIFY(network.open(network.port()));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
        QVERIFY(!currentToken(signIn).isEmpty());
        QCOMPARE(signIn.userID(), user);
        QCOMPARE(credentials.entries().value(IdentityToolkitSignIn::refreshTokenKey), kept);

        // A refresh that fails on the way keeps the session too.
        network.close();
        failed.clear();
        signIn.refreshNow();
        QTRY_VERIFY_WITH_TIMEOUT(failed.size() >= 1, 20000);
        QVERIFY(network.open(network.port()));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 20000);
        QCOMPARE(signIn.userID(), user);
        QCOMPARE(credentials.entries().value(IdentityToolkitSignIn::refreshTokenKey), kept);
    }

    // With the session's token expired (the machine slept) and the sign-in service out
    // of reach, a database call fails within 5 s with the reason, and the sign-in
    // says so while it lasts; once the service answers, the same session resumes.
    void expiredTokenWithoutTheServiceFailsFast_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("relaunch");
        QTest::newRow("service refuses connections") << false << false;
        QTest::newRow("service never answers") << true << false;
        QTest::newRow("kept session, next launch") << false << true;
    }

    void expiredTokenWithoutTheServiceFailsFast()
    {
        QFETCH(bool, silent);
        QFETCH(bool, relaunch);
        ZEFA_REQUIRE_EMULATOR(firestoreHost(), missingFirestoreMessage());
        TcpRelay network(authHost());
        QVERIFY(network.open());
        FirestoreSettings settings = freshSettings();
        settings.authEmulatorHost = network.host();
        InMemoryCredentialStore credentials;
        auto signIn = std::make_unique<IdentityToolkitSignIn>(settings, &credentials);
        QCOMPARE(signInAndWait(*signIn), std::nullopt);
        const QString user = signIn->userID();
        auto database = std::make_unique<FirestoreDatabase>(settings, signIn->tokenProvider());
        QCOMPARE(setAndWait(*database, "resorts", "a", {{"title", "A"}}), std::nullopt);

        if (silent) {
            network.freezeOpenConnections();
            network.holdNewConnections(true);
        } else {
            network.close();
        }
        if (relaunch) {
            database.reset();
            signIn = std::make_unique<IdentityToolkitSignIn>(settings, &credentials);
            QCOMPARE(signInAndWait(*signIn), std::nullopt); // the kept session, without a token
            database = std::make_unique<FirestoreDatabase>(settings, signIn->tokenProvider());
        } else {
            signIn->setWallClock([] { return std::chrono::system_clock::now() + 2h; });
        }
        QSignalSpy problemChanged(signIn.get(), &SignInService::renewalProblemChanged);
        QElapsedTimer timer;
        timer.start();
        const std::optional<DatabaseError> error = setAndWait(*database, "resorts", "b", {{"title", "B"}}, 30000);
        const qint64 failedAfter = timer.elapsed();
        QVERIFY(error.has_value());
        QVERIFY2(error->description.startsWith(QStringLiteral("Can't renew the sign-in: ")),
                 qPrintable(error->fullText()));
        QVERIFY2(failedAfter <= 5500, qPrintable(QString::number(failedAfter)));
        QTRY_VERIFY(signIn->renewalProblem().has_value());
        QCOMPARE(signIn->renewalProblem()->description, error->description);
        QVERIFY(problemChanged.size() >= 1);

        // The service answers again: the next call gets a renewed token of the same session.
        if (silent) {
            network.holdNewConnections(false);
            network.cutOpenConnections();
        } else {
            QVERIFY(network.open(network.port()));
        }
        QCOMPARE(setAndWait(*database, "resorts", "c", {{"title", "C"}}, 30000), std::nullopt);
        QCOMPARE(signIn->userID(), user);
        QTRY_VERIFY(!signIn->renewalProblem().has_value());
    }

    void rejectedKeyReportsAnErrorWithoutSecrets()
    {
        FirestoreSettings settings = freshSettings();
        settings.apiKey.clear(); // the emulator rejects a request without a key
        InMemoryCredentialStore credentials;
        IdentityToolkitSignIn signIn(settings, &credentials);
        const std::optional<QString> error = signInAndWait(signIn);
        QVERIFY(error.has_value());
        QVERIFY2(error->contains(QStringLiteral("API key")), qPrintable(*error));
        QVERIFY(!signIn.isSignedIn());
        QVERIFY(credentials.entries().isEmpty());

        // The message never carries the key or the address.
        settings.apiKey = QStringLiteral("secret-key-123");
        settings.authEmulatorHost = QStringLiteral("127.0.0.1:1"); // nothing listens there
        IdentityToolkitSignIn unreachable(settings, &credentials);
        const std::optional<QString> networkError = signInAndWait(unreachable);
        QVERIFY(networkError.has_value());
        QVERIFY(!networkError->contains(QStringLiteral("secret-key-123")));
        QVERIFY(!networkError->contains(QStringLiteral("127.0.0.1")));
    }
};

QTEST_GUILESS_MAIN(TestIdentityToolkitSignIn)
#include "tst_identitytoolkitsignin.moc"
