// Runs against a real Secret Service (see run-with-secret-service.sh).

#include "app/KeptPassphrase.h"
#include "platform/KeychainCredentialStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// The outcome of one read. A missing entry is an answer with neither value nor error, so
// "answered" is needed to tell it from a read that never came back.
struct ReadResult
{
    bool answered = false;
    std::optional<QString> value;
    std::optional<QString> error;
};

// Runs the event loop until the store answers, for up to 20 seconds because a real service is
// asked. After a timeout the result is still the default one, with answered false.
ReadResult readKey(CredentialStore &store, const QString &key)
{
    ReadResult result;
    store.read(key, [&](std::optional<QString> value, std::optional<QString> error) {
        result = {true, value, error};
    });
    if (!QTest::qWaitFor([&] { return result.answered; }, 20000))
        qWarning("No answer from the credential store");
    return result;
}

// Returns no value on success and the error text otherwise. A timeout counts as an error too, so a
// caller's !writeKey(...) holds only when the store has confirmed the write.
std::optional<QString> writeKey(CredentialStore &store, const QString &key, const QString &value)
{
    bool answered = false;
    std::optional<QString> error;
    store.write(key, value, [&](std::optional<QString> e) {
        answered = true;
        error = e;
    });
    if (!QTest::qWaitFor([&] { return answered; }, 20000))
        return QStringLiteral("no answer");
    return error;
}

// Follows the convention of writeKey(): an empty optional means the store confirmed the removal.
std::optional<QString> removeKey(CredentialStore &store, const QString &key)
{
    bool answered = false;
    std::optional<QString> error;
    store.remove(key, [&](std::optional<QString> e) {
        answered = true;
        error = e;
    });
    if (!QTest::qWaitFor([&] { return answered; }, 20000))
        return QStringLiteral("no answer");
    return error;
}

} // namespace

class TestKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // These names decide where a default-constructed QSettings keeps its data.
        // writeReadRemove() opens one at its end and expects it to be empty, so it needs a place
        // of its own.
        QCoreApplication::setOrganizationName(QStringLiteral("ZEFA-keychain-test"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_keychain"));
    }

    void writeReadRemove()
    {
        // A new random service name on each run keeps entries of earlier runs out of the way; the
        // first read below relies on finding nothing.
        KeychainCredentialStore store(QStringLiteral("ZEFA test ") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        const QString key = QStringLiteral("zindlePassphrase");
        // The accented letter and the symbol are outside ASCII, and the symbol is outside Latin-1
        // as well, so a lossy conversion on the way to the keyring or back would show in the
        // comparison.
        const QString secret = QStringLiteral("Zindle caf\u00e9 \u2728");

        const ReadResult missing = readKey(store, key);
        QVERIFY(missing.answered);
        QVERIFY2(!missing.error, qPrintable(missing.error.value_or(QString())));
        QVERIFY(!missing.value);

        const auto written = writeKey(store, key, secret);
        QVERIFY2(!written, qPrintable(written.value_or(QString())));
        const ReadResult read = readKey(store, key);
        QVERIFY2(!read.error, qPrintable(read.error.value_or(QString())));
        QCOMPARE(read.value, std::optional<QString>(secret));

        // Writing to a key that already has an entry must replace its value and not fail.
        QVERIFY(!writeKey(store, key, QStringLiteral("second")));
        QCOMPARE(readKey(store, key).value, std::optional<QString>(QStringLiteral("second")));

        QVERIFY(!removeKey(store, key));
        QVERIFY(!readKey(store, key).value);
        // Removing what is not there is no failure.
        QVERIFY(!removeKey(store, key));

        // Nothing went to a plain-text fallback file.
        QSettings fallback;
        QVERIFY(fallback.allKeys().isEmpty());
    }

    void oldValueMovesIntoTheKeyring()
    {
        KeychainCredentialStore store(QStringLiteral("ZEFA test ") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QTemporaryDir dir;
        QSettings defaults(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        defaults.setValue(KeptPassphrase::key, QStringLiteral("from before"));
        KeptPassphrase kept(store, defaults);
        std::optional<QString> loaded;
        kept.load([&](const QString &value) { loaded = value; });
        QTRY_VERIFY_WITH_TIMEOUT(loaded.has_value(), 20000);
        QCOMPARE(*loaded, QStringLiteral("from before"));
        // There is no further wait here: once load() has answered, the old value must already be
        // gone from the defaults and readable from the keyring.
        QVERIFY(!defaults.contains(KeptPassphrase::key));
        QCOMPARE(readKey(store, KeptPassphrase::key).value, std::optional<QString>(QStringLiteral("from before")));
        // Also clears the entry from the real keyring, where it would otherwise outlast the run.
        QVERIFY(!removeKey(store, KeptPassphrase::key));
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
