/*
 * Edits a whole number that is committed when editing finishes, not on each keystroke. m_value
 * holds the last accepted number, and the text is brought back to its plain decimal form after
 * each commit or setValue(). Only commit() emits valueCommitted.
 */
#include "inspectors/controls/SortingTextField.h"

#include <QCoreApplication>
#include <QLocale>

QString SortingType::stringValue() const
{
    return m_value == order ? QCoreApplication::translate("SortingType", "Order")
                            : QCoreApplication::translate("SortingType", "Opening Year");
}

// Matches the untranslated English names exactly, including case; other text gives nullopt.
std::optional<SortingType> SortingType::fromString(const QString &text)
{
    if (text == u"Order")
        return SortingType(order);
    if (text == u"Opening Year")
        return SortingType(opening);
    return std::nullopt;
}

SortingTextField::SortingTextField(SortingType sortingType, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(sortingType == SortingType::order ? QStringLiteral("orderField") : QStringLiteral("openingField"));
    setPlaceholderText(sortingType.stringValue());
    setAccessibleName(sortingType.stringValue());
    setText(format(m_value));
    connect(this, &QLineEdit::editingFinished, this, &SortingTextField::commit);
}

void SortingTextField::setValue(qint64 value)
{
    m_value = value;
    const QString text = format(value);
    if (this->text() != text)
        setText(text);
}

QString SortingTextField::format(qint64 value)
{
    return QString::number(value);
}

std::optional<qint64> SortingTextField::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Plain digits are tried first; text that is empty, not a number or beyond 64 bits leaves ok
    // false.
    qint64 value = trimmed.toLongLong(&ok);
    if (ok)
        return value;
    // The user's own locale, without grouping (its minus sign, its digits).
    QLocale locale;
    // Rejecting group separators means "1,999" is refused in an English locale instead of being
    // read as 1999.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    value = locale.toLongLong(trimmed, &ok);
    if (ok)
        return value;
    return std::nullopt;
}

void SortingTextField::commit()
{
    const std::optional<qint64> value = parse(text());
    // Unreadable or unchanged input only resets the text: with 7 held, "007" becomes "7" and
    // nothing is emitted.
    if (!value || *value == m_value) {
        setText(format(m_value));
        return;
    }
    m_value = *value;
    setText(format(m_value));
    Q_EMIT valueCommitted(m_value);
}
