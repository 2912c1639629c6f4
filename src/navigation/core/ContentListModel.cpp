#include "navigation/core/ContentListModel.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// More moves than this, or more runs of rows coming or leaving, and the contents are
// shown anew instead: the view lays the list out once instead of once per signal.
constexpr qsizetype mostMoves = 64;
constexpr qsizetype mostRuns = 64;

// What identifies a model row in two contents: a header by the record it carries, else
// by its text; a row by its record's identifier.
struct RowKey
{
    bool header = false;
    QString id;
    bool operator==(const RowKey &) const = default;
};

size_t qHash(const RowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.header, key.id);
}

RowKey keyOf(const ContentListContents &contents, std::pair<int, int> at)
{
    const ContentListSection &section = contents.sections.at(at.first);
    if (at.second < 0)
        return {true, section.header->item ? section.header->item->id : section.header->text};
    return {false, contents.row(section, at.second).item.id};
}

// Whether a row reads the same in both contents: the header, or the row and the tile
// colour of its section.
bool readsSame(const ContentListContents &a, std::pair<int, int> inA, const ContentListContents &b,
               std::pair<int, int> inB)
{
    const ContentListSection &sectionA = a.sections.at(inA.first);
    const ContentListSection &sectionB = b.sections.at(inB.first);
    if (inA.second < 0 || inB.second < 0)
        return inA.second < 0 && inB.second < 0 && sectionA.header == sectionB.header;
    return sectionA.iconBackgroundOverride == sectionB.iconBackgroundOverride
           && a.row(sectionA, inA.second) == b.row(sectionB, inB.second);
}

// Positions in `values` of a longest strictly increasing subsequence.
QList<bool> longestIncreasing(const QList<qsizetype> &values)
{
    QList<qsizetype> tails;                        // per length: position of the smallest tail
    QList<qsizetype> previous(values.size(), -1); // per position: the one before it
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values.at(i),
                                         [&](qsizetype position, qsizetype value) { return values.at(position) < value; });
        const qsizetype length = at - tails.begin();
        if (length > 0)
            previous[i] = tails.at(length - 1);
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QList<bool> kept(values.size(), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.constLast(); i >= 0; i = previous.at(i))
        kept[i] = true;
    return kept;
}

// Same sections with the same headers present and the same number of rows.
bool sameShape(const ContentListContents &a, const ContentListContents &b)
{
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

bool ContentListContents::showsAnyOf(const QStringList &ids) const
{
    if (ids.isEmpty())
        return false;
    for (const ContentListSection &section : sections) {
        for (qsizetype position = 0; position < section.size(); ++position) {
            if (ids.contains(row(section, position).item.id))
                return true;
        }
    }
    return false;
}

ContentListModel::ContentListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ContentListModel::setContents(ContentListContents contents)
{
    if (contents == m_contents)
        return;
    if (sameShape(contents, m_contents)) {
        m_contents = std::move(contents);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_contents = std::move(contents);
    rebuildOffsets();
    endResetModel();
}

void ContentListModel::updateContents(ContentListContents contents)
{
    // Equal contents change no row below, so they are not compared first.
    const QList<std::pair<int, int>> fresh = offsets(contents);
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = fresh.size();

    // The rows before and after the ones that differ keep their places.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && keyOf(m_contents, m_rows.at(head)) == keyOf(contents, fresh.at(head)))
        ++head;
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && keyOf(m_contents, m_rows.at(oldCount - 1 - tail)) == keyOf(contents, fresh.at(newCount - 1 - tail)))
        ++tail;

    // Between them: where each row of the new contents was, and where each old row goes.
    QHash<RowKey, qsizetype> newAt;
    for (qsizetype i = head; i < newCount - tail; ++i) {
        if (newAt.contains(keyOf(contents, fresh.at(i))))
            return setContents(std::move(contents)); // two rows of one record: no way to follow each
        newAt.insert(keyOf(contents, fresh.at(i)), i);
    }
    QSet<RowKey> oldKeys;
    QList<qsizetype> target(oldCount, -1); // per old row: its row in the new contents, -1 when it leaves
    qsizetype runs = 0;
    for (qsizetype i = 0; i < oldCount; ++i) {
        if (i < head) {
            target[i] = i;
        } else if (i >= oldCount - tail) {
            target[i] = i - oldCount + newCount;
        } else {
            const RowKey key = keyOf(m_contents, m_rows.at(i));
            if (oldKeys.contains(key))
                return setContents(std::move(contents));
            oldKeys.insert(key);
            target[i] = newAt.value(key, -1);
            if (target.at(i) < 0 && (i == head || target.at(i - 1) >= 0))
                ++runs;
        }
    }
    for (qsizetype i = head; i < newCount - tail; ++i) {
        if (!oldKeys.contains(keyOf(contents, fresh.at(i))) && (i == head || oldKeys.contains(keyOf(contents, fresh.at(i - 1)))))
            ++runs;
    }
    // The rows that stay keep the longest run of them already in order; the others move.
    QList<qsizetype> staying;
    for (qsizetype i = head; i < oldCount - tail; ++i) {
        if (target.at(i) >= 0)
            staying.append(target.at(i));
    }
    const QList<bool> inOrder = longestIncreasing(staying);
    if (runs > mostRuns || inOrder.count(false) > mostMoves)
        return setContents(std::move(contents));

    // Rows that leave, last first, while the old contents are still shown.
    QList<std::pair<int, int>> before = m_rows; // per row now: where it was in the old contents
    for (qsizetype last = oldCount - tail - 1; last >= head; --last) {
        if (target.at(last) >= 0)
            continue;
        qsizetype first = last;
        while (first > head && target.at(first - 1) < 0)
            --first;
        beginRemoveRows({}, int(first), int(last));
        m_rows.remove(first, last - first + 1);
        before.remove(first, last - first + 1);
        target.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }

    // The rows that stay now read the new contents (their changed looks are announced below).
    const ContentListContents old = std::exchange(m_contents, std::move(contents));
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i] = fresh.at(target.at(i));

    // Rows out of order move, in the new order, each right after the row before it.
    QList<qsizetype> moving;
    for (qsizetype i = 0; i < staying.size(); ++i) {
        if (!inOrder.at(i))
            moving.append(staying.at(i));
    }
    std::sort(moving.begin(), moving.end());
    for (const qsizetype wanted : std::as_const(moving)) {
        const qsizetype from = target.indexOf(wanted);
        // The row before it in the new order that is shown already (or the rows kept in front).
        qsizetype after = head - 1;
        for (qsizetype i = head; i < target.size() - tail; ++i) {
            if (target.at(i) < wanted && (after < head || target.at(i) > target.at(after)))
                after = i;
        }
        const qsizetype to = after + 1;
        if (from == to)
            continue;
        beginMoveRows({}, int(from), int(from), {}, int(to));
        const qsizetype landing = from < to ? to - 1 : to;
        m_rows.move(from, landing);
        before.move(from, landing);
        target.move(from, landing);
        endMoveRows();
    }

    // Rows that came, first first, each run where the new contents have it.
    for (qsizetype first = head; first < newCount - tail; ++first) {
        if (target.value(first, -1) == first)
            continue;
        qsizetype last = first;
        while (last + 1 < newCount - tail && !oldKeys.contains(keyOf(m_contents, fresh.at(last + 1))))
            ++last;
        beginInsertRows({}, int(first), int(last));
        for (qsizetype i = first; i <= last; ++i) {
            m_rows.insert(i, fresh.at(i));
            before.insert(i, {-1, -1});
            target.insert(i, i);
        }
        endInsertRows();
        first = last;
    }
    Q_ASSERT(m_rows == fresh);

    // Rows that stayed and read differently now.
    for (qsizetype first = 0; first < m_rows.size(); ++first) {
        const auto changed = [&](qsizetype i) {
            return before.at(i).first >= 0 && !readsSame(old, before.at(i), m_contents, m_rows.at(i));
        };
        if (!changed(first))
            continue;
        qsizetype last = first;
        while (last + 1 < m_rows.size() && changed(last + 1))
            ++last;
        Q_EMIT dataChanged(index(int(first)), index(int(last)));
        first = last;
    }
}

QList<std::pair<int, int>> ContentListModel::offsets(const ContentListContents &contents)
{
    QList<std::pair<int, int>> rows;
    rows.reserve(contents.rowCount());
    for (int section = 0; section < int(contents.sections.size()); ++section) {
        const ContentListSection &entry = contents.sections.at(section);
        if (entry.header)
            rows.append({section, -1});
        for (int row = 0, size = int(entry.size()); row < size; ++row)
            rows.append({section, row});
    }
    return rows;
}

void ContentListModel::rebuildOffsets()
{
    m_rows = offsets(m_contents);
}

int ContentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

ContentListModel::RowKind ContentListModel::rowKind(int row) const
{
    return m_rows.at(row).second < 0 ? RowKind::Header : RowKind::Row;
}

std::pair<int, int> ContentListModel::location(int row) const
{
    return m_rows.at(row);
}

const ContentListRow *ContentListModel::row(int row) const
{
    const auto [section, position] = m_rows.at(row);
    return position < 0 ? nullptr : &m_contents.row(m_contents.sections.at(section), position);
}

Qt::ItemFlags ContentListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant ContentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return {};
    const auto [sectionIndex, position] = m_rows.at(index.row());
    const ContentListSection &section = m_contents.sections.at(sectionIndex);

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
    case ContentRow::ItemRole: {
        // A section with an icon colour paints every tile in it in that colour.
        ItemRepresentable item = row.item;
        if (section.iconBackgroundOverride)
            item.color = *section.iconBackgroundOverride;
        return QVariant::fromValue(item);
    }
    case ContentRow::TitlePrefixRole:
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
