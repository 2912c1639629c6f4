#pragma once

#include <QLineEdit>

#include <functional>

// The search box shared by the icon views and the lists: a line edit with a
// placeholder, a search mark and a clear button. Every edit reports the new text
// at once through searchTextChanged; when an edit leaves the field empty the
// `onClear` given at construction runs. Setting the text from outside
// (setText) shows it without reporting it and without calling `onClear`.
class SearchField : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchField)
public:
    explicit SearchField(const QString &prompt, std::function<void()> onClear = {}, QWidget *parent = nullptr);

Q_SIGNALS:
    // Emitted on every edit made in the field (typing, deleting, pasting, clearing).
    void searchTextChanged(const QString &text);

private:
    void handleEdit(const QString &text);

    const std::function<void()> m_onClear;
};
