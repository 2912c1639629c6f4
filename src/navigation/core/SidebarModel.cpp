/*
 * Flattens the store's resorts and the fixed entries into one list of heading and entry rows. The
 * static rows() does all the building from its argument; the constructor uses it for the first
 * fill, and rebuild() runs it again on resortsChanged. Views read the result through data() and
 * flags(), which tell headings from entries by isHeader.
 */
#include "navigation/core/SidebarModel.h"

#include "model/ItemRepresentable.h"
#include "navigation/core/ContentRowRoles.h"
#include "navigation/core/SidebarSection.h"
#include "store/FirestoreManager.h"

SidebarItem SidebarModel::fixedEntry(SidebarItemType type)
{
    switch (type) {
    case SidebarItemType::resorts: return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Park"));
    case SidebarItemType::categories: return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Star"));
    case SidebarItemType::guides: return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Guide"));
    case SidebarItemType::sparks: return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Sparks"));
    case SidebarItemType::characters: return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Character"));
    case SidebarItemType::seasons: return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Snowflake"));
    case SidebarItemType::icons: return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Icons"));
    case SidebarItemType::themes: return SidebarItem::fixedEntry(type, QStringLiteral("Icon/Theme"));
    }
    // Reached by a kind without a case above, which gets a default-constructed entry.
    return {};
}

QList<SidebarModel::Row> SidebarModel::rows(const QList<Resort> &resorts)
{
    QList<Row> rows;
    for (SidebarSection section : SidebarSection::allCases()) {
        if (section == SidebarSection::resorts) {
            for (ResortType type : ResortType::allCases()) {
                // The heading is appended at the first resort of the type, so a type without
                // resorts adds no row. Resorts of types A, B, A become heading A, two rows,
                // heading B, one row, when A comes first in allCases().
                bool headed = false;
                for (const Resort &resort : resorts) {
                    if (resort.type != type)
                        continue;
                    if (!headed) {
                        rows.append(Row{true, type.pluralTitle(), {}, std::nullopt});
                        headed = true;
                    }
                    rows.append(Row{false, {}, SidebarItem::forResort(resort), resort});
                }
            }
            // This section adds no heading of its own; the type headings take that place.
            continue;
        }
        rows.append(Row{true, section.title(), {}, std::nullopt});
        for (SidebarItemType type : SidebarItemType::allCases()) {
            if (type != SidebarItemType::resorts && SidebarSection::of(type) == section)
                rows.append(Row{false, {}, fixedEntry(type), std::nullopt});
        }
    }
    return rows;
}

SidebarModel::SidebarModel(const FirestoreManager &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(&store)
{
    connect(&store, &FirestoreManager::resortsChanged, this, &SidebarModel::rebuild);
    // Assigned without a model reset, since no view can be attached during construction.
    m_rows = rows(store.resorts());
}

SidebarModel::~SidebarModel() = default;

void SidebarModel::rebuild()
{
    // The guarded pointer turns null when the store is destroyed.
    if (!m_store)
        return;
    QList<Row> fresh = rows(m_store->resorts());
    // A reset makes views drop their selection and current row, so it is spared when the new rows
    // equal the old ones.
    if (fresh == m_rows)
        return;
    beginResetModel();
    m_rows = std::move(fresh);
    endResetModel();
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    // Also turns away indexes of another model or beyond the last row, so at() below stays in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.isHeader ? row.headerText : row.item.title;
    case IsHeaderRole:
        return row.isHeader;
    case SidebarItemRole:
        return row.isHeader ? QVariant() : QVariant::fromValue(row.item);
    case ContentRow::ItemRole:
        if (row.isHeader)
            return {};
        // Resort rows hand out an item made from the full resort record, fixed entries one made
        // from the sidebar entry.
        if (row.resort)
            return QVariant::fromValue(toItem(*row.resort));
        return QVariant::fromValue(toItem(row.item));
    case ContentRow::TitlePrefixRole:
        // Headings and fixed entries hold no resort, so they give an invalid variant, as does a
        // resort without a prefix.
        return row.resort && row.resort->titlePrefix ? QVariant(*row.resort->titlePrefix) : QVariant();
    case ContentRow::TitleSuffixRole:
        return row.resort && row.resort->titleSuffix ? QVariant(*row.resort->titleSuffix) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Headings stay enabled but lack the selectable flag, so the selection cannot land on them.
    return m_rows.at(index.row()).isHeader ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Headings are passed over because their item is only default-constructed. If two entries share an
// id, the upper one is returned.
int SidebarModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].isHeader && m_rows[i].item.id == id)
            return i;
    }
    return -1;
}
