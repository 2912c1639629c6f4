/*
 * Checks the application lock from a single passphrase sheet up to a whole application start. The
 * sheet passes typed text to the harness's KeptPassphrase and asks a check function whether it
 * unlocks; accepting it clears a lock that the windows share, and their sheets go away. At
 * start-up the kept text is checked against the configuration to decide whether the lock is set at
 * all. Most tests build an AppHarness first, since its credentials, defaults and lock have to
 * outlive the windows and applications made from it.
 */
#include "AppHarness.h"

#include "app/AuthenticationView.h"
#include "app/SceneIdentifiers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolButton>
#include <QWindow>

namespace {

// Chosen for its mixed case and its accented letter: toLower() gives a wrong text, and normalising
// to form D gives a different sequence of characters that must still unlock.
const QString passphrase = QStringLiteral("Zindle caf\u00e9");

// Types text as key presses; unlike QTest::keyClicks it takes any character.
void typeText(QWidget *widget, const QString &text)
{
    // Sends one event per UTF-16 unit, with the character in the event's text and no real key
    // code. The composed passphrase takes 11 events and its form D takes 12, as the accent follows
    // its letter separately.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

} // namespace

class TestLock : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    // Emitted by eventFilter() for each activation of a watched object, so that
    // sheetStaysAboveItsWindow() can count them.
    void windowActivated();

protected:
    // Only observes: the base class returns false, so the activation still reaches the window and
    // its normal handling goes on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            Q_EMIT windowActivated();
        return QObject::eventFilter(watched, event);
    }

private Q_SLOTS:
    void sheetChecksThePassphrase()
    {
        AppHarness harness;
        const InstallationConfig config = AppHarness::configWithPassphrase(passphrase);
        // The check function holds a reference to config, so config is declared first and is
        // destroyed after the sheet.
        AuthenticationView sheet(harness.kept, [&](const QString &text) { return config.isUnlockPassphrase(text); });
        QSignalSpy unlocked(&sheet, &AuthenticationView::unlocked);
        QVERIFY(Fixture::showWindow(sheet));

        QCOMPARE(sheet.passphraseField()->echoMode(), QLineEdit::Password);
        QCOMPARE(sheet.passphraseField()->placeholderText(), QStringLiteral("Zindle Passphrase"));
        QVERIFY(!sheet.unlockButton()->isEnabled());
        typeText(sheet.passphraseField(), "z");
        QVERIFY(sheet.unlockButton()->isEnabled());
        // Typing alone updates the kept text; no unlock attempt has been made yet.
        QCOMPARE(harness.kept.value(), QStringLiteral("z"));

        // Wrong in letter case, then with a trailing space: refused, one attempt each.
        sheet.passphraseField()->clear();
        typeText(sheet.passphraseField(), passphrase.toLower());
        QVERIFY(!sheet.isShaking());
        QTest::mouseClick(sheet.unlockButton(), Qt::LeftButton);
        QCOMPARE(sheet.unlockAttempts(), 1);
        QVERIFY(sheet.isShaking());
        // The refused text is still in the field, so this appends to it and makes the second wrong
        // entry.
        typeText(sheet.passphraseField(), " ");
        QTest::keyClick(sheet.passphraseField(), Qt::Key_Return);
        QCOMPARE(sheet.unlockAttempts(), 2);
        QVERIFY(sheet.isVisible());
        QCOMPARE(unlocked.count(), 0);
        // The refused text stays in the field and is what is kept.
        QCOMPARE(harness.kept.value(), passphrase.toLower() + " ");

        // Escape and the close button leave the sheet in place.
        QTest::keyClick(&sheet, Qt::Key_Escape);
        QVERIFY(sheet.isVisible());
        QVERIFY(!sheet.close());
        QVERIFY(sheet.isVisible());
        QCOMPARE(unlocked.count(), 0);

        // The canonically equivalent (decomposed) text unlocks.
        sheet.passphraseField()->clear();
        typeText(sheet.passphraseField(), passphrase.normalized(QString::NormalizationForm_D));
        QTest::keyClick(sheet.passphraseField(), Qt::Key_Return);
        QCOMPARE(unlocked.count(), 1);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    void emptyFieldStillChecksOnReturn()
    {
        AppHarness harness;
        const InstallationConfig config = AppHarness::configWithPassphrase(passphrase);
        AuthenticationView sheet(harness.kept, [&](const QString &text) { return config.isUnlockPassphrase(text); });
        sheet.show();
        // The unlock button is disabled while the field is empty, but Return takes its own way to
        // the check. The empty text is counted as an attempt and refused.
        QTest::keyClick(sheet.passphraseField(), Qt::Key_Return);
        QCOMPARE(sheet.unlockAttempts(), 1);
        QVERIFY(sheet.isVisible());
    }

    void oneUnlockClearsEveryWindow()
    {
        AppHarness harness;
        // Both windows get their services from this harness and so share its lock, which is set
        // before they are built.
        harness.lock.setLocked(true);
        const InstallationConfig config = AppHarness::configWithPassphrase(passphrase);
        ContentView first(harness.services(config));
        ContentView second(harness.services(config));
        first.show();
        second.show();
        // The sheets appear once events run. Waiting for both pointers first also keeps the next
        // line from calling through null.
        QTRY_VERIFY(first.lockSheet() && second.lockSheet());
        QTRY_VERIFY(first.lockSheet()->isVisible() && second.lockSheet()->isVisible());
        // While locked the content does not take the focus.
        QVERIFY(!first.contentArea()->hasFocus());

        // Closing a sheet any other way keeps the application locked.
        QTest::keyClick(first.lockSheet(), Qt::Key_Escape);
        first.lockSheet()->close();
        QVERIFY(first.lockSheet()->isVisible());
        QVERIFY(harness.lock.isLocked());

        // Only the second window's sheet is used; the first one has to go because the shared lock
        // changes.
        typeText(second.lockSheet()->passphraseField(), passphrase);
        QTest::mouseClick(second.lockSheet()->unlockButton(), Qt::LeftButton);
        QVERIFY(!harness.lock.isLocked());
        QTRY_VERIFY(!first.lockSheet() && !second.lockSheet());

        // A window opened once unlocked shows no sheet.
        ContentView third(harness.services(config));
        third.show();
        // Gives a sheet that would be opened through the event loop the chance to appear before
        // its absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(!third.lockSheet());
    }

    // The sheet is a dialog of its window, so a window manager keeps it above it; a
    // click on the window brings the sheet back to the front, and the window's content
    // takes no input while locked.
    void sheetStaysAboveItsWindow()
    {
        AppHarness harness;
        const auto app = harness.startApp(AppHarness::configWithPassphrase(passphrase));
        QWidget *window = app->openWindow(SceneIdentifier::mainWindow());
        ContentView *view = mainContentView(window);
        QTRY_VERIFY(view->lockSheet() && view->lockSheet()->isVisible());
        AuthenticationView *sheet = view->lockSheet();
        QCOMPARE(sheet->windowType(), Qt::Dialog);
        QVERIFY(sheet->windowHandle());
        // The transient parent is how the window system learns which window the dialog belongs to.
        QCOMPARE(sheet->windowHandle()->transientParent(), window->windowHandle());
        QVERIFY(!(sheet->windowFlags() & Qt::WindowCloseButtonHint));
        // The sheet must be active before the filter goes in, so that activations of the window
        // while it is first shown are not counted.
        QTRY_COMPARE(QApplication::activeWindow(), sheet);

        int activations = 0;
        window->installEventFilter(this);
        connect(this, &TestLock::windowActivated, this, [&] { ++activations; });
        window->activateWindow();
        // The sheet was already active, so the next check could pass before anything had happened.
        // Seeing the window activated first proves that the sheet came back.
        QTRY_VERIFY(activations > 0);
        QTRY_COMPARE(QApplication::activeWindow(), sheet);
        QVERIFY(!view->splitView()->isEnabled());
        QVERIFY(!view->createItemButton()->isEnabled());

        typeText(sheet->passphraseField(), passphrase);
        QTest::keyClick(sheet->passphraseField(), Qt::Key_Return);
        QTRY_VERIFY(!view->lockSheet());
        QVERIFY(view->splitView()->isEnabled());
        QVERIFY(view->createItemButton()->isEnabled());
        // The connection stays on this object after the test, and its lambda refers to the local
        // counter. Without the filter the signal is no longer emitted, so the lambda is not called
        // once the counter is gone.
        window->removeEventFilter(this);
    }

    // While locked, closing the window or Ctrl+Q quits the application, which stays
    // locked; once unlocked, closing a window is only that.
    void lockedWindowQuits_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("keys"); // Ctrl+Q instead of closing the window
        QTest::newRow("locked, window closed") << true << false;
        QTest::newRow("locked, Ctrl+Q") << true << true;
        // There is no unlocked row with Ctrl+Q, because the key press is sent to the field of the
        // lock sheet, which exists only while locked.
        QTest::newRow("unlocked, window closed") << false << false;
    }

    void lockedWindowQuits()
    {
        QFETCH(bool, locked);
        QFETCH(bool, keys);
        AppHarness harness;
        // The entry has to be in the store before startApp(), which reads it to decide the lock.
        if (!locked)
            harness.credentials.setEntry(KeptPassphrase::key, passphrase);
        const auto app = harness.startApp(AppHarness::configWithPassphrase(passphrase));
        QCOMPARE(app->lock().isLocked(), locked);
        QWidget *window = app->openWindow(SceneIdentifier::mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ContentView *view = mainContentView(window);
        if (locked) {
            QTRY_VERIFY(view->lockSheet());
            QTRY_COMPARE(QApplication::activeWindow(), view->lockSheet());
            // A wrong text that is never submitted: it must neither unlock nor be lost when the
            // application quits.
            typeText(view->lockSheet()->passphraseField(), QStringLiteral("wrong"));
        }
        if (keys)
            QTest::keyClick(view->lockSheet()->passphraseField(), Qt::Key_Q, Qt::ControlModifier);
        else
            QVERIFY(window->close());
        // The harness counts requests to quit, so the test process itself keeps running.
        QCOMPARE(harness.quits, locked ? 1 : 0);
        QCOMPARE(app->lock().isLocked(), locked);
        if (locked)
            QCOMPARE(app->keptPassphrase().value(), QStringLiteral("wrong"));
    }

    void startUpDecidesTheLock_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("secure");   // kept in the credential store ("-" for none)
        QTest::addColumn<QString>("defaults"); // left in the user defaults ("-" for none)
        QTest::addColumn<bool>("locked");

        // The last column is the expected lock. With a passphrase configured and nothing kept, the
        // application starts locked; in the last row nothing is configured, so there is nothing to
        // ask for and it starts unlocked.
        QTest::newRow("first launch") << true << "-" << "-" << true;
        QTest::newRow("kept correct") << true << passphrase << "-" << false;
        QTest::newRow("kept decomposed") << true << passphrase.normalized(QString::NormalizationForm_D) << "-" << false;
        QTest::newRow("kept wrong") << true << "nope" << "-" << true;
        QTest::newRow("old installation, correct") << true << "-" << passphrase << false;
        // A wrong old value is moved like a correct one: "nope" ends up in the credential store
        // and the application is locked.
        QTest::newRow("old installation, wrong") << true << "-" << "nope" << true;
        QTest::newRow("nothing configured") << false << "-" << "-" << false;
    }

    void startUpDecidesTheLock()
    {
        QFETCH(bool, configured);
        QFETCH(QString, secure);
        QFETCH(QString, defaults);
        QFETCH(bool, locked);

        AppHarness harness;
        if (secure != "-")
            harness.credentials.setEntry(KeptPassphrase::key, secure);
        if (defaults != "-")
            harness.userDefaults.setValue(KeptPassphrase::key, defaults);
        const auto app = harness.startApp(configured ? AppHarness::configWithPassphrase(passphrase) : InstallationConfig());
        QVERIFY(app->isStarted());
        // Read straight after startApp() without waiting, so the kept value must have been loaded
        // and checked by the time that returns.
        QCOMPARE(app->lock().isLocked(), locked);
        if (defaults != "-") {
            // Moved into the secure store and out of the user defaults.
            QCOMPARE(harness.credentials.entries().value(KeptPassphrase::key), defaults);
            QVERIFY(!harness.userDefaults.contains(KeptPassphrase::key));
        }

        auto *window = mainContentView(app->openWindow(SceneIdentifier::mainWindow()));
        QVERIFY(window);
        // Where a sheet is expected it may need events to appear, so the comparison is repeated
        // until it holds or times out.
        QTRY_COMPARE(window->lockSheet() != nullptr, locked);
    }

    void correctEntryIsKeptForTheNextLaunch()
    {
        AppHarness harness;
        const InstallationConfig config = AppHarness::configWithPassphrase(passphrase);
        {
            // The inner scope ends the first application before the next one starts. The harness
            // outside it keeps the credential store, which carries the text across.
            const auto app = harness.startApp(config);
            auto *window = mainContentView(app->openWindow(SceneIdentifier::mainWindow()));
            QTRY_VERIFY(window->lockSheet());
            // Typed, never checked: the next launch starts unlocked all the same.
            typeText(window->lockSheet()->passphraseField(), passphrase);
            // Keystrokes are written one at a time in the background, so the store may still hold
            // a shorter text until writing has stopped.
            QTRY_VERIFY(!app->keptPassphrase().isWriting());
        }
        QCOMPARE(harness.credentials.entries().value(KeptPassphrase::key), passphrase);
        const auto next = harness.startApp(config);
        QVERIFY(!next->lock().isLocked());
    }
};

// Unlike the two other passphrase tests this needs QTEST_MAIN, because widgets require a full
// QApplication.
QTEST_MAIN(TestLock)
#include "tst_lock.moc"
