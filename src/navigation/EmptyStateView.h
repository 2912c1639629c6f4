#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The empty state of a content column: an image (none for an empty name) and a title, an optional
// description below them and an optional action button.
class EmptyStateView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmptyStateView)

public:
    EmptyStateView(const QString &title, const QString &icon, QWidget *parent = nullptr);

    QString title() const;
    QString description() const;
    void setDescription(const QString &description);
    // Adds the action button below the text; the caller connects its click.
    QPushButton *addAction(const QString &title, const QString &icon);
    QPushButton *actionButton() const { return m_action; }

private:
    QWidget *m_label = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_action = nullptr;
};
