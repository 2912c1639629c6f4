/*
 * Exercises KeptPassphrase over an in-memory credential store and an ini file in a temporary
 * directory that serves as the user defaults. A test seeds either place under the key
 * zindlePassphrase, builds a KeptPassphrase on both, then checks what load() or setValue() left
 * behind in each. init() supplies empty defaults before each test, and the stores are local to
 * their tests, so no state passes between them. Results come through callbacks and signals, so the
 * tests run the event loop until they arrive.
 */
#include "app/KeptPassphrase.h"
#include "platform/InMemoryCredentialStore.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns the callback of KeptPassphrase::load() into a return value by running the event loop until
// it fires. On a timeout it returns a marker text that no test expects, so the caller's QCOMPARE
// fails and shows why.
QString load(KeptPassphrase &kept)
{
    // The optional tells "no answer yet" from an answer that is an empty string, which is what
    // nothingKept() waits for.
    std::optional<QString> result;
    kept.load([&](const QString &value) { result = value; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }))
        return QStringLiteral("<no answer>");
    return *result;
}

} // namespace

class TestKeptPassphrase : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_defaults;

private Q_SLOTS:
    void init()
    {
        // The directory is shared by the whole class, so the file takes the name of the running
        // test, for example nothingKept.ini.
        m_defaults = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction())),
                                                 QSettings::IniFormat);
        m_defaults->clear();
    }

    void readsTheSecureStore()
    {
        InMemoryCredentialStore store;
        store.setEntry(QStringLiteral("zindlePassphrase"), QStringLiteral("kept"));
        m_defaults->setValue(QStringLiteral("zindlePassphrase"), QStringLiteral("old"));
        KeptPassphrase kept(store, *m_defaults);
        QCOMPARE(load(kept), QStringLiteral("kept"));
        // The secure entry wins; an old value elsewhere is left alone.
        QCOMPARE(m_defaults->value(QStringLiteral("zindlePassphrase")).toString(), QStringLiteral("old"));
        QCOMPARE(store.writeCount(), 0);
    }

    void nothingKept()
    {
        InMemoryCredentialStore store;
        KeptPassphrase kept(store, *m_defaults);
        QCOMPARE(load(kept), QString());
        QCOMPARE(store.writeCount(), 0);
    }

    void movesAnOldValueOutOfTheUserDefaults()
    {
        InMemoryCredentialStore store;
        m_defaults->setValue(QStringLiteral("zindlePassphrase"), QStringLiteral("from before"));
        KeptPassphrase kept(store, *m_defaults);
        QCOMPARE(load(kept), QStringLiteral("from before"));
        QCOMPARE(store.entries().value(QStringLiteral("zindlePassphrase")), QStringLiteral("from before"));
        QVERIFY(!m_defaults->contains(QStringLiteral("zindlePassphrase")));
        QSettings reread(m_defaults->fileName(), QSettings::IniFormat);
        QVERIFY(!reread.contains(QStringLiteral("zindlePassphrase")));
    }

    void keepsTheOldValueWhenTheSecureWriteFails()
    {
        InMemoryCredentialStore store;
        // With writes failing, the value in the defaults is the one lasting copy, so load() has to
        // report it and also leave it there.
        store.setFailWrites(true);
        m_defaults->setValue(QStringLiteral("zindlePassphrase"), QStringLiteral("from before"));
        KeptPassphrase kept(store, *m_defaults);
        QSignalSpy failures(&kept, &KeptPassphrase::storeFailed);
        QCOMPARE(load(kept), QStringLiteral("from before"));
        QCOMPARE(m_defaults->value(QStringLiteral("zindlePassphrase")).toString(), QStringLiteral("from before"));
        QCOMPARE(failures.count(), 1);
        // The signal's first argument is readable as text, and that text must not give away the
        // passphrase.
        QVERIFY(!failures.first().first().toString().contains(QStringLiteral("from before")));
    }

    void unreachableStoreLeavesTheOldValueInPlace()
    {
        InMemoryCredentialStore store;
        // A failed read does not say whether an entry exists, unlike the empty store in
        // movesAnOldValueOutOfTheUserDefaults(). The old value is still reported, but nothing is
        // moved.
        store.setFailReads(true);
        m_defaults->setValue(QStringLiteral("zindlePassphrase"), QStringLiteral("from before"));
        KeptPassphrase kept(store, *m_defaults);
        QCOMPARE(load(kept), QStringLiteral("from before"));
        QVERIFY(m_defaults->contains(QStringLiteral("zindlePassphrase")));
        QCOMPARE(store.writeCount(), 0);
    }

    void keystrokeWritesAreSerialised()
    {
        InMemoryCredentialStore store;
        KeptPassphrase kept(store, *m_defaults);
        QSignalSpy idle(&kept, &KeptPassphrase::idle);
        // These calls run without a return to the event loop, so "Zi" and "Zin" are replaced
        // before the write of "Z" is reported finished.
        for (const QString &text : {QStringLiteral("Z"), QStringLiteral("Zi"), QStringLiteral("Zin"), QStringLiteral("Zind")})
            kept.setValue(text);
        QCOMPARE(kept.value(), QStringLiteral("Zind"));
        QVERIFY(idle.wait());
        // With one write at a time, an older text cannot land after a newer one and replace it.
        QCOMPARE(store.maxWritesInFlight(), 1);
        QCOMPARE(store.entries().value(QStringLiteral("zindlePassphrase")), QStringLiteral("Zind"));
        // The first write, then only the latest of those typed meanwhile.
        QCOMPARE(store.writeCount(), 2);
        QVERIFY(!kept.isWriting());
    }

    void quittingWaitsForTheLastValue()
    {
        InMemoryCredentialStore store;
        KeptPassphrase kept(store, *m_defaults);
        // With nothing to write, even a timeout of zero counts as written.
        QVERIFY(kept.waitUntilWritten(0));
        kept.setValue(QStringLiteral("Zi"));
        kept.setValue(QStringLiteral("Zindle"));
        // The second value waits for the first write to finish.
        QCOMPARE(store.entries().value(QStringLiteral("zindlePassphrase")), QStringLiteral("Zi"));
        // This has to run events until the first write is reported and the one for "Zindle" that
        // follows it is done too.
        QVERIFY(kept.waitUntilWritten(5000));
        QCOMPARE(store.entries().value(QStringLiteral("zindlePassphrase")), QStringLiteral("Zindle"));
    }
};

QTEST_GUILESS_MAIN(TestKeptPassphrase)
#include "tst_keptpassphrase.moc"
