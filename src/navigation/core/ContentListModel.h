#pragma once

#include "navigation/core/ContentListData.h"
#include "navigation/core/ContentRowRoles.h"

#include <QAbstractListModel>

// The rows of one content column for a list view: each section's header (when it
// has one) followed by its rows. Rows offer the ContentRow roles, so the shared
// row delegate paints them; headers offer their text and selected flag.
class ContentListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentListModel)

public:
    enum Role {
        RowKindRole = Qt::UserRole + 200, // RowKind
        HeaderSelectedRole,               // bool, headers only
        HeaderItemRole,                   // ItemRepresentable a header selects, headers only
        IndexRole,                        // int: the column depth a row selects at
    };
    enum class RowKind { Header, Row };

    explicit ContentListModel(QObject *parent = nullptr);

    const ContentListContents &contents() const { return m_contents; }
    // Shows new contents. Unchanged contents change nothing; contents of the same
    // shape only update their rows; any other change resets the model.
    void setContents(ContentListContents contents);
    // Shows new contents that differ from the shown ones in a few rows: rows that left
    // are removed, rows that came are inserted, rows that changed place are moved and
    // rows that changed look are updated, so that the view keeps everything else.
    // Contents too different for that are shown as setContents() shows them.
    void updateContents(ContentListContents contents);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    RowKind rowKind(int row) const;
    // The section and position within it of a row; position -1 is the header.
    std::pair<int, int> location(int row) const;
    // The content row shown at a model row; null for a header.
    const ContentListRow *row(int row) const;

private:
    void rebuildOffsets();
    static QList<std::pair<int, int>> offsets(const ContentListContents &contents);

    ContentListContents m_contents;
    // Per model row: the section and the position in it (-1 for the header).
    QList<std::pair<int, int>> m_rows;
};
