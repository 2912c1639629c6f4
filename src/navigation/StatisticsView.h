#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class FirestoreManager;
class QVBoxLayout;

// The content of the "Statistics" window: how many resorts, locations, areas and
// points of interest the store holds, per type or category, and the icon categories
// and icons. Counts follow the store live.
class StatisticsView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsView)
public:
    struct Row
    {
        QString title;
        qsizetype count = 0;
        bool operator==(const Row &) const = default;
    };
    struct Section
    {
        QString title;
        qsizetype total = 0;
        QList<Row> rows;
        bool operator==(const Section &) const = default;
    };

    // The five sections as the store holds them now.
    static QList<Section> sections(const FirestoreManager &store);

    explicit StatisticsView(const FirestoreManager &store, QWidget *parent = nullptr);
    ~StatisticsView() override;

    // What the view shows now.
    const QList<Section> &shownSections() const { return m_shown; }

private:
    void refresh();

    QPointer<const FirestoreManager> m_store;
    QList<Section> m_shown;
    QWidget *m_form = nullptr;
    QVBoxLayout *m_formLayout = nullptr;
};
