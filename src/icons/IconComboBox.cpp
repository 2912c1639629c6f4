#include "icons/IconComboBox.h"

#include "icons/Utilities.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>

IconComboBox::IconComboBox(const QString &text, const QStringList &icons, QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    lineEdit()->installEventFilter(this);
    refresh(text, icons);

    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_lastSubmitted.clear(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { submit(lineEdit()->text()); });
    connect(this, &QComboBox::textActivated, this, [this](const QString &entry) { submit(entry); });
}

void IconComboBox::refresh(const QString &text, const QStringList &icons)
{
    if (icons != m_icons) {
        m_icons = icons;
        QStringList shortNames;
        shortNames.reserve(icons.size());
        for (const QString &icon : icons)
            shortNames.append(Utilities::shortIconName(icon));
        const QSignalBlocker blocker(this);
        clear();
        addItems(shortNames);
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(-1);
    setEditText(Utilities::shortIconName(text));
    m_lastSubmitted.clear();
}

bool IconComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::FocusIn)
        m_initialText = lineEdit()->text();
    return QComboBox::eventFilter(watched, event);
}

void IconComboBox::submit(const QString &text)
{
    const QString name = QStringLiteral("Icon/") + Utilities::shortIconName(text);
    if (m_icons.contains(name)) {
        // Return on a listed entry also activates it: report each choice once.
        if (name != m_lastSubmitted) {
            m_lastSubmitted = name;
            Q_EMIT submitted(name);
        }
        return;
    }
    setEditText(m_initialText);
}
