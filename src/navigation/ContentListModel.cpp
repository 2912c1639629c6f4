/*
 * Presents sectioned contents as a flat list, since a list view knows only rows. m_rows maps each
 * flat row to a pair of section and position, with -1 as the position of a header, and every
 * lookup goes through it. It must therefore be rebuilt whenever the shape of m_contents changes,
 * and setContents() picks its signal by that same test.
 */
#include "navigation/ContentListModel.h"

namespace {

// Same sections with the same headers present and the same number of rows.
bool sameShape(const ContentListContents &a, const ContentListContents &b)
{
    // Headers are compared by presence only and rows by number, not content: that is all m_rows
    // depends on, so equal shapes can share one mapping.
    if (a.sections.size() != b.sections.size())
        return false;
    for (qsizetype i = 0; i < a.sections.size(); ++i) {
        if (a.sections.at(i).header.has_value() != b.sections.at(i).header.has_value()
            || a.sections.at(i).size() != b.sections.at(i).size())
            return false;
    }
    return true;
}

} // namespace

qsizetype ContentListContents::rowCount() const
{
    qsizetype count = 0;
    for (const ContentListSection &section : sections)
        count += section.size() + (section.header ? 1 : 0);
    return count;
}

ContentListModel::ContentListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ContentListModel::setContents(ContentListContents contents)
{
    // Equal contents send no signal, so the view neither repaints nor loses its place.
    if (contents == m_contents)
        return;
    // With the same shape the rows keep their numbers, so a data change is enough and the scroll
    // position survives, which a reset would not ensure.
    if (sameShape(contents, m_contents)) {
        m_contents = std::move(contents);
        // With no rows the last index would be -1, which is no valid range to announce.
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // Contents and mapping change together between begin and end, so the view never reads new
    // contents through old offsets.
    beginResetModel();
    m_contents = std::move(contents);
    rebuildOffsets();
    endResetModel();
}

void ContentListModel::rebuildOffsets()
{
    // A section with a header and two rows, then one without a header and one row, gives (0,-1),
    // (0,0), (0,1), (1,0).
    m_rows.clear();
    m_rows.reserve(m_contents.rowCount());
    for (int section = 0; section < int(m_contents.sections.size()); ++section) {
        const ContentListSection &entry = m_contents.sections.at(section);
        if (entry.header)
            m_rows.append({section, -1});
        for (int row = 0, size = int(entry.size()); row < size; ++row)
            m_rows.append({section, row});
    }
}

int ContentListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has children only under the invalid root index.
    return parent.isValid() ? 0 : int(m_rows.size());
}

ContentListModel::RowKind ContentListModel::rowKind(int row) const
{
    // The row must be within range here and in the two lookups below; nothing checks it.
    return m_rows.at(row).second < 0 ? RowKind::Header : RowKind::Row;
}

std::pair<int, int> ContentListModel::location(int row) const
{
    return m_rows.at(row);
}

const ContentListRow *ContentListModel::row(int row) const
{
    const auto [section, position] = m_rows.at(row);
    // Null marks a header, so callers must test for it or know the kind already. Do not keep the
    // pointer past a change of contents.
    return position < 0 ? nullptr : &m_contents.row(m_contents.sections.at(section), position);
}

Qt::ItemFlags ContentListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    // Rows are enabled but not selectable, as the selection lives in SelectionManager and not in
    // the view.
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant ContentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return {};
    const auto [sectionIndex, position] = m_rows.at(index.row());
    const ContentListSection &section = m_contents.sections.at(sectionIndex);

    // Answered before the split because both kinds must reply to it; the delegate asks it first to
    // choose how to paint.
    if (role == RowKindRole)
        return QVariant::fromValue(position < 0 ? RowKind::Header : RowKind::Row);

    if (position < 0) {
        const ContentListHeader &header = *section.header;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return header.text;
        case HeaderSelectedRole:
            return header.selected;
        case HeaderItemRole:
            return header.item ? QVariant::fromValue(*header.item) : QVariant();
        default:
            return {};
        }
    }

    const ContentListRow &row = m_contents.row(section, position);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.item.title;
    // The override is applied to a copy, so the stored item keeps its own colour.
    case ContentRow::ItemRole: {
        // A section with an icon colour paints every tile in it in that colour.
        ItemRepresentable item = row.item;
        if (section.iconBackgroundOverride)
            item.color = *section.iconBackgroundOverride;
        return QVariant::fromValue(item);
    }
    case ContentRow::TitlePrefixRole:
        // An absent prefix gives an invalid variant, which a reader can tell from an empty string.
        return row.titlePrefix ? QVariant(*row.titlePrefix) : QVariant();
    case ContentRow::TitleSuffixRole:
        return row.titleSuffix ? QVariant(*row.titleSuffix) : QVariant();
    case ContentRow::ShowCountRole:
        return row.showCount;
    case ContentRow::CountRole:
        return row.count;
    case ContentRow::HideDisclosureIndicatorRole:
        return row.hideDisclosureIndicator;
    case ContentRow::HiddenStatusRole:
        return row.hiddenStatus;
    case IndexRole:
        return row.index;
    default:
        return {};
    }
}
