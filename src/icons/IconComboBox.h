#pragma once

#include <QComboBox>
#include <QStringList>

// An editable combo box over icon names for quick typing with completion. It shows
// short names ("Park") and reports full names ("Icon/Park"). A typed entry is
// submitted when editing ends (Return, Tab, focus loss), a list entry as soon as it
// is chosen; only names of the list it currently shows are submitted, anything else
// returns the field to the text it had when editing began.
class IconComboBox : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconComboBox)
public:
    IconComboBox(const QString &text, const QStringList &icons, QWidget *parent = nullptr);

    // The caller's values, applied on every update of the caller: the field shows the
    // short name of `text` (dropping whatever was typed and not submitted) and the
    // list becomes the short names of `icons`, in order.
    void refresh(const QString &text, const QStringList &icons);

    const QStringList &icons() const { return m_icons; }
    // The field's text when the current editing began.
    QString initialText() const { return m_initialText; }

Q_SIGNALS:
    // A listed icon name was chosen, with its "Icon/" prefix.
    void submitted(const QString &iconName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void submit(const QString &text);

    QStringList m_icons;
    QString m_initialText;
    QString m_selectedEntry; // the list entry chosen last, or the text shown by the last update
    bool m_editing = false; // typed into since the last submit or update
};
