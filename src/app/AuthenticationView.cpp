/*
 * Builds a password dialog whose field starts with the kept text, writes typed edits back, and
 * hands the text to a caller-supplied predicate on Return or a button click. A refused text raises
 * the attempt count and plays a shake; an accepted one emits unlocked and closes the dialog.
 * Closing hangs on m_mayClose, which only dismissUnlocked() sets.
 */
#include "app/AuthenticationView.h"

#include "app/KeptPassphrase.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Only marked for extraction here: static initialisation runs before a translator can be
// installed, so the lookup waits until the accessors call tr().
const char *const titleSource = QT_TRANSLATE_NOOP("AuthenticationView", "Welcome to ZEFA");
const char *const promptSource =
    QT_TRANSLATE_NOOP("AuthenticationView", "Please enter the Zindle Passphrase to unlock and use the zindle powers of ZEFA");
const char *const fieldSource = QT_TRANSLATE_NOOP("AuthenticationView", "Zindle Passphrase");
const char *const unlockSource = QT_TRANSLATE_NOOP("AuthenticationView", "Unlock");

QFont scaledFont(const QFont &base, double factor, bool bold)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

} // namespace

QString AuthenticationView::titleText()
{
    return tr(titleSource);
}

QString AuthenticationView::promptText()
{
    return tr(promptSource);
}

QString AuthenticationView::fieldPrompt()
{
    return tr(fieldSource);
}

QString AuthenticationView::unlockText()
{
    return tr(unlockSource);
}

AuthenticationView::AuthenticationView(KeptPassphrase &keptPassphrase, Check isUnlockPassphrase, QWidget *parent)
    : QDialog(parent)
    , m_keptPassphrase(keptPassphrase)
    , m_isUnlockPassphrase(std::move(isUnlockPassphrase))
{
    setObjectName(QStringLiteral("AuthenticationView"));
    setWindowTitle(titleText());
    // A dialog with a title and no close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::NonModal);

    auto *quit = new QAction(this);
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    connect(quit, &QAction::triggered, this, &AuthenticationView::quitRequested);
    // The dialog has no menu, and a shortcut works only while its action belongs to a widget, so
    // the dialog holds the action itself.
    addAction(quit);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->setContentsMargins(32, 32, 32, 32);

    auto *title = new QLabel(titleText(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(scaledFont(font(), 2.0, true));
    title->setAlignment(Qt::AlignHCenter);
    auto *prompt = new QLabel(promptText(), this);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setAlignment(Qt::AlignHCenter);
    prompt->setWordWrap(true);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(16);
    heading->addWidget(title);
    heading->addWidget(prompt);
    column->addLayout(heading);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("passphraseField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(fieldPrompt());
    m_field->setAccessibleName(fieldPrompt());
    m_field->setFont(scaledFont(font(), 1.3, false));
    m_field->setMinimumWidth(280);
    m_field->setText(m_keptPassphrase.value());
    m_entryRow = new QHBoxLayout;
    m_entryRow->addStretch();
    m_entryRow->addWidget(m_field);
    m_entryRow->addStretch();
    column->addLayout(m_entryRow);

    m_unlockButton = new QPushButton(unlockText(), this);
    m_unlockButton->setObjectName(QStringLiteral("unlockButton"));
    m_unlockButton->setFont(scaledFont(font(), 1.6, false));
    m_unlockButton->setContentsMargins(4, 4, 4, 4);
    // Return already runs check() through returnPressed. As a default button this one would be
    // clicked by the same key press, and one wrong text would count as two attempts.
    m_unlockButton->setAutoDefault(false);
    m_unlockButton->setDefault(false);
    // The field was filled before textChanged is connected, so the starting state has to be worked
    // out here.
    m_unlockButton->setEnabled(!m_field->text().isEmpty());
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_unlockButton);
    buttonRow->addStretch();
    column->addLayout(buttonRow);

    // textEdited reports typing only, not setText(), so just the user's edits are written back;
    // the button follows textChanged, which reports both.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_keptPassphrase.setValue(text);
    });
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_unlockButton->setEnabled(!text.isEmpty()); });
    connect(m_field, &QLineEdit::returnPressed, this, &AuthenticationView::check);
    connect(m_unlockButton, &QPushButton::clicked, this, &AuthenticationView::check);

    m_shake = new QVariantAnimation(this);
    m_shake->setDuration(360);
    m_shake->setStartValue(0);
    m_shake->setEndValue(0);
    // Eight shrinking swings at ninths of the run, 40 ms apart in 360 ms: -12 at 1/9, 2 at 8/9,
    // then back to 0.
    const int offsets[] = {-12, 12, -9, 9, -5, 5, -2, 2};
    for (int i = 0; i < 8; ++i)
        m_shake->setKeyValueAt((i + 1) / 9.0, offsets[i]);
    connect(m_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const int offset = value.toInt();
        // The field is centred between two stretches, so a margin on one side moves it by half
        // that margin. Offset 12 gives a left margin of 24 and a shift of 12 to the right.
        m_entryRow->setContentsMargins(std::max(offset, 0) * 2, 0, std::max(-offset, 0) * 2, 0);
    });
}

AuthenticationView::~AuthenticationView() = default;

void AuthenticationView::check()
{
    if (m_isUnlockPassphrase(m_field->text())) {
        // The dialog is still used after this signal, so a listener must not delete it outright.
        Q_EMIT unlocked();
        dismissUnlocked();
        return;
    }
    ++m_unlockAttempts;
    Q_EMIT unlockAttemptsChanged(m_unlockAttempts);
    shake();
}

void AuthenticationView::dismissUnlocked()
{
    // Set before accept(), because closeEvent() refuses a close event while the flag is down.
    m_mayClose = true;
    accept();
}

void AuthenticationView::reject()
{
    // Escape and other ways of cancelling leave the application locked and the sheet open.
}

void AuthenticationView::closeEvent(QCloseEvent *event)
{
    if (m_mayClose)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool AuthenticationView::isShaking() const
{
    return m_shake->state() == QAbstractAnimation::Running;
}

void AuthenticationView::shake()
{
    // start() does nothing on a running animation, so without the stop a second wrong text within
    // 360 ms would not shake afresh.
    m_shake->stop();
    m_shake->start();
}
