#pragma once

#include <QHash>
#include <QWidget>

#include <optional>

class QLineEdit;

// The three parts of a record title, stacked: prefix, title (in a larger font) and
// suffix. Every edit passes the typography fixer (English marks, no HTML) while the
// user types, and the caret stays where it was. An absent prefix or suffix shows as
// empty text; once edited it is present text, possibly empty.
//
// A quotation mark typed at the end of the text is decided by what stands before
// it: after white space, an opening bracket or at the start it opens. (The fixer
// alone, seeing nothing after it, would close it.) Pasted text and every other edit
// follow the fixer's rules unchanged.
class TitleTextFieldGroup : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleTextFieldGroup)
public:
    TitleTextFieldGroup(const QString &prefixName, const QString &titleName, const QString &suffixName,
                        QWidget *parent = nullptr);

    QLineEdit *prefixField() const { return m_prefix; }
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *suffixField() const { return m_suffix; }

    // Shows the record's parts (no signal); a field whose text is already the part
    // keeps its caret and selection.
    void setParts(const std::optional<QString> &prefix, const QString &title, const std::optional<QString> &suffix);

    // The typography pass of a text as a whole (a paste, a stored title).
    static QString typographyPass(const QString &text);
    // The typography pass of one edit that turned `before` into `after`.
    static QString typingPass(const QString &before, const QString &after);

Q_SIGNALS:
    void prefixEdited(const QString &prefix);
    void titleEdited(const QString &title);
    void suffixEdited(const QString &suffix);

private:
    QLineEdit *makeField(const QString &name, const char *objectName, void (TitleTextFieldGroup::*edited)(const QString &));

    void showText(QLineEdit *field, const QString &text);

    QLineEdit *m_prefix;
    QLineEdit *m_title;
    QLineEdit *m_suffix;
    // The text each field showed before the edit being handled.
    QHash<const QLineEdit *, QString> m_shown;
};
