#include "icons/IconComboBox.h"

#include "icons/IconSearch.h"

#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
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

    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_editing = true; });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_editing)
            submit(lineEdit()->text());
    });
    // A choice from the list submits at once when it changes the selected entry
    // (opening the list can re-activate the entry already shown).
    connect(this, &QComboBox::textActivated, this, [this](const QString &entry) {
        if (entry == m_selectedEntry && !m_editing)
            return;
        m_selectedEntry = entry;
        submit(entry);
    });
}

void IconComboBox::refresh(const QString &text, const QStringList &icons)
{
    if (icons != m_icons) {
        m_icons = icons;
        QStringList shortNames;
        shortNames.reserve(icons.size());
        for (const QString &icon : icons)
            shortNames.append(IconSearch::shortIconName(icon));
        const QSignalBlocker blocker(this);
        clear();
        addItems(shortNames);
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(-1);
    setEditText(IconSearch::shortIconName(text));
    m_initialText = lineEdit()->text();
    m_selectedEntry = m_initialText;
    m_editing = false;
}

bool IconComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::FocusIn && !m_editing) {
            m_initialText = lineEdit()->text();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Return ends the editing: submit the typed text ourselves, so the
                // combo box does not also activate an entry matching its text.
                if (m_editing)
                    submit(lineEdit()->text());
                return true;
            }
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void IconComboBox::submit(const QString &text)
{
    const QString name = QStringLiteral("Icon/") + IconSearch::shortIconName(text);
    m_editing = false;
    if (m_icons.contains(name))
        Q_EMIT submitted(name);
    else
        setEditText(m_initialText);
    // A later editing begins with the text shown now.
    m_initialText = lineEdit()->text();
}
