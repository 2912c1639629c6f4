#pragma once

#include "model/Resort.h"
#include "model/SidebarItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

class FirestoreManager;

// The rows of the sidebar: the resorts grouped by resort type (a group only when it
// has resorts, headed by the type's plural title, resorts in the store's order), then
// "Data" with Categories, Guides, Sparks, Characters and Seasons, then "Visual Style"
// with Icons and Themes. Rebuilt whenever the store replaces its resorts.
class SidebarModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarModel)
public:
    enum Role {
        IsHeaderRole = Qt::UserRole + 200, // bool: a section heading, not selectable
        SidebarItemRole,                   // SidebarItem of an entry row
    };

    struct Row
    {
        bool isHeader = false;
        QString headerText;
        SidebarItem item;        // entry rows
        std::optional<Resort> resort; // resort rows

        bool operator==(const Row &) const = default;
    };

    // The fixed entry of a kind with its icon ("Categories" with "Icon/Star", ...).
    static SidebarItem fixedEntry(SidebarItemType type);
    static QList<Row> rows(const QList<Resort> &resorts);

    explicit SidebarModel(const FirestoreManager &store, QObject *parent = nullptr);
    ~SidebarModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const Row &rowAt(int row) const { return m_rows.at(row); }
    // The row of the entry with this id, or -1.
    int rowOf(const QString &id) const;

private:
    void rebuild();

    QPointer<const FirestoreManager> m_store;
    QList<Row> m_rows;
};
