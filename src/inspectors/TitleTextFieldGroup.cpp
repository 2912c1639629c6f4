/*
 * Stacks three line edits for prefix, title and suffix, and passes typed text through
 * TypographyFixer before anyone else sees it. A keystroke is fixed, shown again in the field and
 * then reported through that field's own signal. In the other direction setParts() fills the
 * fields without emitting those signals, since setText() does not raise textEdited.
 */
#include "inspectors/TitleTextFieldGroup.h"

#include "model/TypographyFixer.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shows the fixed text of an edit without moving the caret (the fixer keeps lengths).
void showText(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    // setText() moves the caret to the end, so the position is saved first; qMin keeps it inside
    // the text should that be shorter.
    const int cursor = field->cursorPosition();
    field->setText(text);
    field->setCursorPosition(qMin(cursor, int(text.size())));
}

} // namespace

TitleTextFieldGroup::TitleTextFieldGroup(const QString &prefixName, const QString &titleName,
                                         const QString &suffixName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("titleTextFieldGroup"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_prefix = makeField(prefixName, "prefixField", &TitleTextFieldGroup::prefixEdited);
    m_title = makeField(titleName, "titleField", &TitleTextFieldGroup::titleEdited);
    m_suffix = makeField(suffixName, "suffixField", &TitleTextFieldGroup::suffixEdited);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    m_title->setFont(titleFont);
    layout->addWidget(m_prefix);
    layout->addWidget(m_title);
    layout->addWidget(m_suffix);
    // Giving focus to the group puts the caret in the title, not in the prefix above it.
    setFocusProxy(m_title);
}

QLineEdit *TitleTextFieldGroup::makeField(const QString &name, const char *objectName,
                                         void (TitleTextFieldGroup::*edited)(const QString &))
{
    auto *field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setPlaceholderText(name);
    field->setAccessibleName(name);
    connect(field, &QLineEdit::textEdited, this, [this, field, edited](const QString &typed) {
        // The fixed text is shown before the signal goes out, so a listener that answers with
        // setParts() and the same text finds nothing to change and the caret stays put.
        const QString fixed = typographyPass(typed);
        showText(field, fixed);
        Q_EMIT(this->*edited)(fixed);
    });
    return field;
}

void TitleTextFieldGroup::setParts(const std::optional<QString> &prefix, const QString &title,
                                   const std::optional<QString> &suffix)
{
    // A field already showing its part (the user's own edit) is left alone.
    for (const auto &[field, text] : {std::pair{m_prefix, prefix.value_or(QString())}, std::pair{m_title, title},
                                      std::pair{m_suffix, suffix.value_or(QString())}}) {
        // An absent prefix or suffix is compared as an empty string, so nullopt and "" look the
        // same here.
        if (field->text() != text)
            field->setText(text);
    }
}

QString TitleTextFieldGroup::typographyPass(const QString &text)
{
    return TypographyFixer(QStringLiteral("en"), text).fix();
}
