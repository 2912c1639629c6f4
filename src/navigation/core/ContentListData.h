#pragma once

#include "model/AssetColor.h"
#include "model/ItemRepresentable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of a content list: the record and the row's look (the content row's
// inputs other than the window's selection model and focus flag).
struct ContentListRow
{
    ContentListRow() = default;
    explicit ContentListRow(ItemRepresentable item, int index = 0)
        : item(std::move(item))
        , index(index)
    {
    }

    ItemRepresentable item;
    std::optional<QString> titlePrefix;
    std::optional<QString> titleSuffix;
    int index = 0; // the depth of the column the row stands in
    bool hideDisclosureIndicator = false;
    bool hiddenStatus = false;
    bool showCount = false;
    int count = 0;

    bool operator==(const ContentListRow &) const = default;
};

// The header of a section. A header that carries a record selects it when clicked.
struct ContentListHeader
{
    ContentListHeader() = default;
    explicit ContentListHeader(QString text, bool selected = false,
                           std::optional<ItemRepresentable> item = std::nullopt)
        : text(std::move(text))
        , selected(selected)
        , item(std::move(item))
    {
    }

    QString text;
    bool selected = false;
    std::optional<ItemRepresentable> item;

    bool operator==(const ContentListHeader &) const = default;
};

struct ContentListSection
{
    std::optional<ContentListHeader> header;
    QList<ContentListRow> rows;
    // When set, every icon tile of the section is painted in this colour instead
    // of its record's own.
    std::optional<AssetColor> iconBackgroundOverride;
    // Further rows, after `rows`: positions in the contents' row table.
    QList<int> tableRows = {};

    qsizetype size() const { return rows.size() + tableRows.size(); }
    bool operator==(const ContentListSection &) const = default;
};

// What one content column shows: its sections and, when its list has no members,
// the description of its empty state.
struct ContentListContents
{
    QList<ContentListSection> sections;
    std::optional<QString> emptyStateDescription;
    // Rows built once and shown by many contents (a long list narrowed by a search):
    // sections pick them by position instead of holding copies. Contents that share
    // one table compare their positions only.
    QList<ContentListRow> rowTable;

    // The model rows: each section's rows plus one for each header.
    qsizetype rowCount() const;
    // Whether a row shows a record with one of these identifiers.
    bool showsAnyOf(const QStringList &ids) const;
    // The row at a position of a section, counting its own rows first.
    const ContentListRow &row(const ContentListSection &section, qsizetype position) const
    {
        return position < section.rows.size() ? section.rows.at(position)
                                              : rowTable.at(section.tableRows.at(position - section.rows.size()));
    }
    bool operator==(const ContentListContents &) const = default;
};
