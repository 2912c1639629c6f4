#pragma once

#include "model/EditingContext.h"

#include <QLineEdit>

class QLabel;
class QToolButton;

// The identifier of a record, with its verdict beside it: a white check on a green
// disc ("ID is valid") or a cross ("ID is already used or invalid"), and for a new
// record the "Generate new ID" button. The verdict is the session's (the store's
// identifier check); this field only shows it and reports edits.
//
// It fills two cells of the form grid: the text field itself and statusCell().
class IDTextField : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IDTextField)
public:
    // `title`: "Resort ID", "Location ID", ... shown as the placeholder.
    IDTextField(const QString &title, EditingContext context, QWidget *parent = nullptr);

    QWidget *statusCell() const { return m_status; }
    QLabel *statusSymbol() const { return m_symbol; }
    // Only in creating mode.
    QToolButton *generateButton() const { return m_generate; }

    // Shows the record's identifier (no signal); text the user typed stays when equal.
    void setID(const QString &id);
    bool isValid() const { return m_valid; }
    void setValid(bool valid);
    // Updating mode: the identifier the record is stored under. While the field holds
    // another one, its tooltip says that saving writes a copy and the stored record
    // stays.
    void setStoredID(const QString &id);

    static QString validText();   // "ID is valid"
    // "Saving stores a copy under this identifier; the record under “…” stays as it is."
    static QString copyText(const QString &storedID);
    static QString invalidText(); // "ID is already used or invalid"
    // A fresh random identifier: 36 upper-case hexadecimal characters and hyphens.
    static QString newID();

Q_SIGNALS:
    void idEdited(const QString &id);

private:
    void showCopyTip();

    QWidget *m_status;
    QLabel *m_symbol;
    QToolButton *m_generate = nullptr;
    bool m_valid = true;
    EditingContext m_context;
    QString m_storedID;
};
