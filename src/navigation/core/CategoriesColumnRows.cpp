/*
 * Turns points of interest into the rows of the category columns, in two ways. The free functions
 * compute a column from scratch at each call. POIColumnCache instead prepares the members of one
 * category once, in m_rows, m_members and m_memberPOIs, which run in parallel, and a search then
 * yields positions in them. contents() ties this together: it prepares when the array or category
 * changed, searches, and spreads the positions over sections that share one row table.
 */
#include "navigation/core/CategoriesColumnRows.h"

#include "model/ItemRepresentable.h"
#include "navigation/core/POIListRules.h"
#include "navigation/core/TitleSearch.h"

#include <numeric>
#include <utility>

namespace CategoriesColumnRows {

namespace {

ContentListRow poiRow(const POI &poi)
{
    ContentListRow row(toItem(poi), 1);
    row.titlePrefix = poi.titlePrefix;
    row.titleSuffix = poi.titleSuffix;
    row.hideDisclosureIndicator = true;
    return row;
}

// Whether two records give the same row in the points-of-interest column, in the
// same group and with the same title parts.
bool showsSameRow(const POI &a, const POI &b)
{
    if (a.id != b.id || a.title != b.title || a.titlePrefix != b.titlePrefix || a.titleSuffix != b.titleSuffix
        || a.icon != b.icon || a.category != b.category || a.type != b.type
        || a.locations.isEmpty() != b.locations.isEmpty())
        return false;
    // Reached only when both records have locations or both have none. Without locations the
    // colour is not compared; with them, first areas that share their data spare the two calls of
    // color().
    return a.locations.isEmpty() || a.locations.first().area.isSharedWith(b.locations.first().area)
           || a.color() == b.color();
}

// Each title part is tested by itself, so a query that runs from the prefix into the title finds
// nothing.
bool matches(const POI &poi, const TitleSearch::Query &query)
{
    if (query.isEmpty())
        return true;
    return (poi.titlePrefix && query.matchesPart(*poi.titlePrefix)) || query.matchesPart(poi.title)
           || (poi.titleSuffix && query.matchesPart(*poi.titleSuffix));
}

} // namespace

POIColumnCache::Member POIColumnCache::makeMember(const POI &poi, const QList<CategoryType> &types)
{
    Member member;
    if (poi.titlePrefix)
        member.prefix = TitleSearch::normalized(*poi.titlePrefix);
    member.title = TitleSearch::normalized(poi.title);
    if (poi.titleSuffix)
        member.suffix = TitleSearch::normalized(*poi.titleSuffix);
    if (types.isEmpty()) {
        // A category without types puts all its members under "No Category Type".
        member.group = -1;
    } else {
        const qsizetype slot = poi.type ? types.indexOf(*poi.type) : -1;
        // Where the category has types, a record with none, or with one that is not among them,
        // gets -2 and is left out of the grouped list.
        member.group = slot >= 0 ? int(slot) : -2;
    }
    return member;
}

ContentListContents categoriesColumn(const QList<POI> &pois)
{
    std::array<int, categoryCount> counts{};
    for (const POI &poi : pois)
        ++counts[std::size_t(Category::Value(poi.category))];

    ContentListSection section;
    // Categories without points of interest keep their row, with a count of 0.
    for (const Category category : Category::allCases()) {
        ContentListRow row(toItem(category), 0);
        row.showCount = true;
        row.count = counts[std::size_t(Category::Value(category))];
        section.rows.append(std::move(row));
    }
    ContentListContents contents;
    contents.sections.append(std::move(section));
    return contents;
}

ContentListContents poisColumn(const QList<POI> &pois, const Slots &slots,
                               const QString &searchText, POISortType sortType)
{
    ContentListContents contents;
    // Slot 0 holds the item selected in the first column, and its id is read back as a category.
    // With nothing selected, or an id that names no category, the column stays empty.
    if (!slots[0])
        return contents;
    const std::optional<Category> category = Category::fromString((*slots[0]).id);
    if (!category)
        return contents;

    const TitleSearch::Query query(searchText);
    QList<qsizetype> matching;
    // Positions are collected instead of records, so nothing is copied until the rows are built;
    // they ascend, which keeps the store's order.
    for (qsizetype i = 0; i < pois.size(); ++i) {
        const POI &poi = pois.at(i);
        if (poi.category == *category && matches(poi, query))
            matching.append(i);
    }

    if (sortType == POISortType::type) {
        for (const POIListRules::Section &group :
             POIListRules::sectionsByCategoryType(*category, pois, matching)) {
            ContentListSection section;
            section.header = ContentListHeader{group.header};
            section.rows.reserve(group.rows.size());
            for (const qsizetype position : group.rows)
                section.rows.append(poiRow(pois.at(position)));
            contents.sections.append(std::move(section));
        }
    } else if (!matching.isEmpty()) {
        ContentListSection section;
        section.rows.reserve(matching.size());
        for (const qsizetype position : std::as_const(matching))
            section.rows.append(poiRow(pois.at(position)));
        contents.sections.append(std::move(section));
    }
    return contents;
}

ContentListContents POIColumnCache::contents(const QList<POI> &pois, quint64 generation, const Slots &slots,
                                             const QString &searchText, POISortType sortType)
{
    const std::optional<Category> category = slots[0] ? Category::fromString((*slots[0]).id) : std::nullopt;
    if (!category)
        return {};
    // The generation stands for the array, whose contents are not compared: a changed array passed
    // with the old number would still show the old rows.
    if (!m_prepared || generation != m_generation || category != m_category) {
        prepare(pois, *category);
        m_generation = generation;
    }

    const QList<int> matches = search(searchText);
    ContentListContents contents;
    if (sortType == POISortType::type) {
        // Count each group, then fill the sections in the order of the groups.
        const qsizetype groups = m_groupTitles.size();
        // Slots are group numbers plus one: group -1 counts in slot 0 and group 2 in slot 3.
        // Members of group -2 are skipped here and again when the sections are filled.
        QList<int> sizes(groups + 1, 0); // slot 0: "No Category Type", then the types
        for (const int member : matches) {
            if (const int group = m_members.at(member).group; group >= -1)
                ++sizes[group + 1];
        }
        // Maps a slot to its section, as empty slots get none. Sizes of 0, 3, 0, 2 give -1, 0, -1,
        // 1: the second slot fills section 0 and the fourth section 1.
        QList<int> sectionOf(groups + 1, -1);
        for (qsizetype slot = 0; slot <= groups; ++slot) {
            if (sizes.at(slot) == 0)
                continue;
            sectionOf[slot] = int(contents.sections.size());
            ContentListSection section;
            section.header = ContentListHeader(slot == 0 ? POIListRules::noCategoryTypeTitle()
                                                         : m_groupTitles.at(slot - 1));
            section.tableRows.reserve(sizes.at(slot));
            contents.sections.append(std::move(section));
        }
        // The matches ascend, so each section lists its members in store order. A slot used here
        // was counted above and therefore has a section.
        for (const int member : matches) {
            if (const int group = m_members.at(member).group; group >= -1)
                contents.sections[sectionOf.at(group + 1)].tableRows.append(member);
        }
    } else if (!matches.isEmpty()) {
        ContentListSection section;
        section.tableRows = matches;
        contents.sections.append(std::move(section));
    }
    // The positions in tableRows refer to this table, so the two must travel together. The copy
    // shares its data with m_rows until one of them changes.
    if (!contents.sections.isEmpty())
        contents.rowTable = m_rows;
    return contents;
}

// Rebuilds the parallel lists for one category. Rows and members are reused only within the same
// category, since a member's group number depends on that category's types.
void POIColumnCache::prepare(const QList<POI> &pois, Category category)
{
    // What the last preparation built, taken over for records that show the same row.
    const bool reuse = m_prepared && m_category == category;
    const QList<ContentListRow> oldRows = std::exchange(m_rows, {});
    const QList<Member> oldMembers = std::exchange(m_members, {});
    const QList<POI> oldPOIs = std::exchange(m_memberPOIs, {});
    m_category = category;
    m_prepared = true;
    // The last matches are positions in the old member list and would point at other records in
    // the new one.
    m_lastNormalized.clear();
    m_lastMatches.clear();

    const QList<CategoryType> types = category.allowedTypes();
    m_groupTitles.clear();
    // Same order as `types`, so a member's group number is also the index of its title.
    for (const CategoryType &type : types)
        m_groupTitles.append(type.title());

    qsizetype count = 0;
    for (const POI &poi : pois)
        count += poi.category == category ? 1 : 0;
    m_rows.reserve(count);
    m_members.reserve(count);
    m_memberPOIs.reserve(count);

    // The store keeps its order, so a record's old member is found where the last one
    // was, give or take the records added or removed since.
    constexpr qsizetype window = 16;
    qsizetype offset = 0; // old member index minus new member index of the last record found
    for (qsizetype position = 0; position < pois.size(); ++position) {
        const POI &poi = pois.at(position);
        if (poi.category != category)
            continue;
        const qsizetype index = m_members.size();
        qsizetype old = -1;
        // Looks outwards from the expected place. If two records before this one were removed, new
        // member 10 was old member 12: it is found at distance 2, the offset becomes 2, and new
        // member 11 then finds old member 13 at distance 0. A record that moved further than the
        // window is built anew, which costs time but gives the same row.
        for (qsizetype distance = 0; reuse && old < 0 && distance <= window; ++distance) {
            for (const qsizetype candidate : {index + offset + distance, index + offset - distance}) {
                if (candidate >= 0 && candidate < oldMembers.size()
                    && oldPOIs.at(candidate).id == poi.id) {
                    old = candidate;
                    break;
                }
            }
        }
        if (old >= 0)
            offset = old - index;
        // A record found by its id may have changed since; then its row and member are built
        // again, while the offset it gave still helps the next one.
        if (old >= 0 && showsSameRow(oldPOIs.at(old), poi)) {
            m_rows.append(oldRows.at(old));
            m_members.append(oldMembers.at(old));
        } else {
            m_rows.append(poiRow(poi));
            m_members.append(makeMember(poi, types));
        }
        // Appended for every member, reused or not: the three lists must stay equally long, and
        // the next preparation compares against the newest record.
        m_memberPOIs.append(poi);
    }
}

// Returns the positions of the matching members, ascending, and remembers them for the next
// search.
QList<int> POIColumnCache::search(const QString &searchText)
{
    const TitleSearch::Query query(searchText);
    QList<int> matches;
    if (query.isEmpty()) {
        matches.resize(m_members.size());
        std::iota(matches.begin(), matches.end(), 0);
    } else if (!query.normalizedText().isEmpty()) {
        // A query that is not empty but has nothing left after normalising enters neither branch
        // and so matches nothing.
        const QString &needle = query.normalizedText();
        const auto matchesMember = [&needle](const Member &member) {
            return TitleSearch::containsNormalized(member.prefix, needle)
                   || TitleSearch::containsNormalized(member.title, needle)
                   || TitleSearch::containsNormalized(member.suffix, needle);
        };
        // A query that only grew at its end matches a subset of what the shorter one
        // matched, unless what it added starts with a combining mark.
        const bool narrows =
            !m_lastNormalized.isEmpty() && needle.startsWith(m_lastNormalized)
            && (needle.size() == m_lastNormalized.size()
                || (!needle.at(m_lastNormalized.size()).isMark() && !needle.at(m_lastNormalized.size()).isSurrogate()));
        // Going from "al" to "alp" tests only the members that matched "al"; going back to "al"
        // tests all of them again. A surrogate is half a character, which isMark() cannot judge,
        // so an addition that starts with one also leads to the full search.
        if (narrows) {
            for (const int member : std::as_const(m_lastMatches)) {
                if (matchesMember(m_members.at(member)))
                    matches.append(member);
            }
        } else {
            for (int member = 0; member < int(m_members.size()); ++member) {
                if (matchesMember(m_members.at(member)))
                    matches.append(member);
            }
        }
    }
    // After an empty query this is empty too, which makes the next search go over all the members.
    m_lastNormalized = query.normalizedText();
    m_lastMatches = matches;
    return matches;
}

// Only depth 1 uses the slots, the search text and the sort order; the categories at depth 0 are
// counted over all the points of interest.
ContentListContents column(const QList<POI> &pois, int depth, const Slots &slots,
                           const QString &searchText, POISortType sortType)
{
    switch (depth) {
    case 0:
        return categoriesColumn(pois);
    case 1:
        return poisColumn(pois, slots, searchText, sortType);
    default:
        return {};
    }
}

ContentListContents iconCategoriesColumn(const QList<IconCategory> &iconCategories)
{
    ContentListContents contents;
    // Leaves the contents without any section, instead of with one that has no rows.
    if (iconCategories.isEmpty())
        return contents;
    ContentListSection section;
    for (const IconCategory &category : iconCategories)
        section.rows.append(ContentListRow(toItem(category), 0));
    contents.sections.append(std::move(section));
    return contents;
}

} // namespace CategoriesColumnRows
