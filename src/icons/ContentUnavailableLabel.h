#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// The label of an empty state: a picture 64 points wide above a title.
class ContentUnavailableLabel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentUnavailableLabel)
public:
    // `title` is shown as plain text; `icon` is an icon name ("Icon/CircleQuestion").
    ContentUnavailableLabel(const QString &title, const QString &icon, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QString icon() const { return m_icon; }
    void setBold(bool bold);

    QLabel *titleLabel() const { return m_title; }
    QLabel *imageLabel() const { return m_image; }

    static constexpr int imageWidth = 64;

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateImage();

    QString m_icon;
    QLabel *m_image;
    QLabel *m_title;
};

// An empty state: its label, an optional description and optional actions,
// centred in the available space.
class ContentUnavailableView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentUnavailableView)
public:
    ContentUnavailableView(ContentUnavailableLabel *label, const QString &description = {},
                           QWidget *parent = nullptr);

    ContentUnavailableLabel *label() const { return m_label; }
    QLabel *descriptionLabel() const { return m_description; }
    void setDescription(const QString &description);
    // Adds a control (a button) below the description.
    void addActionWidget(QWidget *widget);

private:
    ContentUnavailableLabel *m_label;
    QLabel *m_description;
    QVBoxLayout *m_actions;
};

// The empty state of a search that found nothing.
class NoSearchResultsView : public ContentUnavailableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoSearchResultsView)
public:
    explicit NoSearchResultsView(const QString &searchText = {}, QWidget *parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &searchText);

    // "No Results for “Park”".
    static QString titleFor(const QString &searchText);

private:
    QString m_searchText;
};
