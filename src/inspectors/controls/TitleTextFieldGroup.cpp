#include "inspectors/controls/TitleTextFieldGroup.h"

#include "model/TypographyFixer.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// What a typed quotation mark opens after: white space or an opening bracket.
bool opensQuotation(QChar before)
{
    return before.isSpace() || TypographyFixer::openingBracketsSet.contains(before.unicode());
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
        const QString fixed = typingPass(m_shown.value(field), typed);
        showText(field, fixed);
        Q_EMIT(this->*edited)(fixed);
    });
    return field;
}

void TitleTextFieldGroup::showText(QLineEdit *field, const QString &text)
{
    // The fixer keeps lengths, so the caret stays where it was.
    m_shown.insert(field, text);
    if (field->text() == text)
        return;
    const int cursor = field->cursorPosition();
    field->setText(text);
    field->setCursorPosition(qMin(cursor, int(text.size())));
}

void TitleTextFieldGroup::setParts(const std::optional<QString> &prefix, const QString &title,
                                   const std::optional<QString> &suffix)
{
    // A field already showing its part (the user's own edit) is left alone.
    for (const auto &[field, text] : {std::pair{m_prefix, prefix.value_or(QString())}, std::pair{m_title, title},
                                      std::pair{m_suffix, suffix.value_or(QString())}}) {
        m_shown.insert(field, text);
        if (field->text() != text) {
            field->setText(text);
            // A title longer than the field shows its start.
            field->setCursorPosition(0);
        }
    }
}

QString TitleTextFieldGroup::typographyPass(const QString &text)
{
    return TypographyFixer(QStringLiteral("en"), text).fix();
}

QString TitleTextFieldGroup::typingPass(const QString &before, const QString &after)
{
    // The edit put one new character at the end: the text before it was there already.
    const qsizetype at = after.size() - 1;
    const bool typedAtEnd = at >= 0 && QStringView(before).left(at) == QStringView(after).left(at)
                            && (before.size() == at || (before.size() > at && before.at(at) != after.at(at)));
    if (!typedAtEnd || (after.at(at) != u'"' && after.at(at) != u'\'') || (at > 0 && !opensQuotation(after.at(at - 1))))
        return typographyPass(after);
    // The fixer keeps the typographic mark as it is.
    const TypographyFixer marks(QStringLiteral("en"), QString());
    QString text = after;
    text.replace(at, 1, after.at(at) == u'"' ? marks.openingDoubleQuote() : marks.openingSingleQuote());
    return typographyPass(text);
}
