#pragma once

#include <QDialog>

#include <functional>

class KeptPassphrase;
class QLineEdit;
class QPushButton;
class QVariantAnimation;
class QHBoxLayout;

// The passphrase sheet that covers a main window while the application is locked.
// Every change of its field is kept at once (KeptPassphrase); "Unlock" and Return
// check the text and close the sheet only when it is the unlock passphrase. A
// wrong text shakes the field. The sheet has no other way out: it has no close
// button and Escape leaves it open; the standard Quit keys (Ctrl+Q) ask to quit
// the application, which stays locked.
//
// It is a dialog owned by its main window, so window managers keep it above that
// window; it does not block the window, whose close button must still quit.
class AuthenticationView : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthenticationView)
public:
    using Check = std::function<bool(const QString &text)>;

    static QString titleText();
    static QString promptText();
    static QString fieldPrompt();
    static QString unlockText();

    AuthenticationView(KeptPassphrase &keptPassphrase, Check isUnlockPassphrase, QWidget *parent = nullptr);
    ~AuthenticationView() override;

    int unlockAttempts() const { return m_unlockAttempts; }
    // Whether the field is shaking after a refused check.
    bool isShaking() const;
    QLineEdit *passphraseField() const { return m_field; }
    QPushButton *unlockButton() const { return m_unlockButton; }

    // Runs the check on the field's current text.
    void check();
    // Closes the sheet because the application was unlocked (here or in another window).
    void dismissUnlocked();

Q_SIGNALS:
    // The check succeeded; the sheet closes.
    void unlocked();
    void unlockAttemptsChanged(int attempts);
    // Quit was asked for in the sheet.
    void quitRequested();

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void shake();

    KeptPassphrase &m_keptPassphrase;
    Check m_isUnlockPassphrase;
    int m_unlockAttempts = 0;
    bool m_mayClose = false;
    QLineEdit *m_field = nullptr;
    QPushButton *m_unlockButton = nullptr;
    QHBoxLayout *m_entryRow = nullptr;
    QVariantAnimation *m_shake = nullptr;
};
