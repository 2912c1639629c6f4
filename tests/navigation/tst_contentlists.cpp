// The rules of the content lists, without widgets: title search, the
// point-of-interest list (membership and grouping), the resort columns, the
// Categories and Icons columns, the filter bars' change hook and the sort menu.

#include "support/RecordBuilders.h"

#include "model/ItemRepresentable.h"
#include "navigation/core/AreaFilterType.h"
#include "navigation/core/CategoriesColumnRows.h"
#include "navigation/core/POIListRules.h"
#include "navigation/core/POIPlaceIndex.h"
#include "navigation/core/POISortMenuContext.h"
#include "navigation/core/ResortColumnRows.h"
#include "navigation/core/ResortColumnState.h"
#include "navigation/core/TitleSearch.h"

#include <QTest>

using namespace Fixture;

// Checks list-building functions by feeding them small in-memory records and comparing what comes
// back with literal expectations. Most slots pass store arrays and a selection to one column
// function, then flatten the result with describe so that headers, row order, chevrons and counts
// can be matched as plain strings. Where a result is kept up to date step by step, as with the
// place index and the prepared column, the expectation is the same result computed from scratch on
// the changed records. Each test slot builds its own records, so the slots can run in any order.
// The metatype declarations let these types be columns of a Qt Test data table.
Q_DECLARE_METATYPE(Category)
Q_DECLARE_METATYPE(POISortType)
Q_DECLARE_METATYPE(POISortMenuContext)
Q_DECLARE_METATYPE(ItemKind)

namespace {

// One line per header ("# Parks", "#* Group" when selected) and per row (its id,
// with " >" for a chevron, " hidden", " (n)" for a count).
QStringList describe(const ContentListContents &contents)
{
    // Rows are read from section.rows alone. Contents that keep their rows in the shared rowTable
    // must go through withOwnRows first, or their sections would print as headers without rows.
    QStringList lines;
    for (const ContentListSection &section : contents.sections) {
        // The header is optional: a section without one adds its rows and nothing else, so a
        // headerless list reads as bare row lines.
        if (section.header)
            lines.append((section.header->selected ? u"#* "_qs : u"# "_qs) + section.header->text);
        for (const ContentListRow &row : section.rows) {
            QString line = row.item.id;
            // The count is added before the status, which fixes the order in the expected strings:
            // "attraction (2) >".
            if (row.showCount)
                line += u" (" + QString::number(row.count) + u')';
            // A hidden row prints " hidden" even if its chevron is not switched off, so the two
            // marks cannot both appear on one line.
            if (row.hiddenStatus)
                line += u" hidden"_qs;
            else if (!row.hideDisclosureIndicator)
                line += u" >"_qs;
            lines.append(line);
        }
    }
    return lines;
}

// The result holds positions, not records, so `pois` must be the very list that was evaluated, in
// the same order; another list would give wrong ids or an index out of range.
QStringList describe(const POIListRules::Result &result, const QList<POI> &pois)
{
    QStringList lines;
    const auto id = [&pois](qsizetype row) { return pois.at(row).id; };
    // An ungrouped result is read from `rows` and a grouped one from `sections`. A result that is
    // grouped but has no sections gives an empty list, just as an ungrouped one without rows does.
    if (!result.grouped) {
        for (const qsizetype row : result.rows)
            lines.append(id(row));
        return lines;
    }
    for (const POIListRules::Section &section : result.sections) {
        lines.append(u"# " + section.header);
        for (const qsizetype row : section.rows)
            lines.append(id(row));
    }
    return lines;
}

// The same contents with the rows of the shared table copied into their sections.
ContentListContents withOwnRows(const ContentListContents &contents)
{
    // The table is cleared in the copy while the positions are still resolved against the
    // untouched argument, so the order of these steps does not lose rows.
    ContentListContents result = contents;
    result.rowTable.clear();
    for (qsizetype i = 0; i < result.sections.size(); ++i) {
        ContentListSection &section = result.sections[i];
        // Positions index the argument's rowTable. The copied rows go after those the section
        // already owns, in the order the positions are listed.
        for (const int position : std::as_const(section.tableRows))
            section.rows.append(contents.rowTable.at(position));
        // Emptied so that the result can equal contents built without a table; leftover positions
        // would make the whole-value comparison in preparedPOIColumn fail although the rows agree.
        section.tableRows = {};
    }
    return result;
}

// Slots left out by the caller stay empty, which stands for a column without a selection. In these
// tests slot 0 holds the location and slot 1 the area or category chosen beside it.
ResortColumnRows::Slots slots(std::optional<ItemRepresentable> first,
                                std::optional<ItemRepresentable> second = std::nullopt,
                                std::optional<ItemRepresentable> third = std::nullopt)
{
    return {std::move(first), std::move(second), std::move(third)};
}

// A resort with a park (areas A and B) and a hotel (area H).
struct ParkAndHotel
{
    // The declaration order matters twice. The default initialisers run from top to bottom, and
    // hotel and the areas read members declared above them. The structured bindings in the tests
    // also take the members by position, as park, hotel, a, b, h.
    Location park = location(u"Park"_qs, resort(u"R"_qs));
    Location hotel = location(u"Hotel"_qs, park.resort, LocationType::hotel);
    Area a = area(u"A"_qs, park);
    Area b = area(u"B"_qs, park);
    Area h = area(u"H"_qs, hotel);
};

// Checks an index that followed changes against one built anew from `pois`, for every
// place of the guide.
void compareWithRebuilt(const POIPlaceIndex &index, const QList<POI> &pois, const ParkAndHotel &guide)
{
    // A failing QCOMPARE returns from this helper, not from the test that called it. A caller that
    // goes on afterwards has to ask QTest::currentTestFailed() itself, as
    // placeIndexFollowsManyChanges does.
    const POIPlaceIndex rebuilt(pois);
    QCOMPARE(index.size(), pois.size());
    // Both queries are compared for each area, since the list of rows and the yes-or-no answer
    // could go out of step separately while records move.
    for (const Area &place : {guide.a, guide.b, guide.h}) {
        QCOMPARE(index.inArea(place), rebuilt.inArea(place));
        QCOMPARE(index.hasPlaceIn(place), rebuilt.hasPlaceIn(place));
    }
    for (const Location &place : {guide.park, guide.hotel})
        QCOMPARE(index.atLocation(place), rebuilt.atLocation(place));
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot whose name ends in _data is not a
// test: it fills the table for the slot named without the suffix, which then runs once for each
// row, so the two names must stay paired.
class ContentListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleSearch_data();
    void titleSearch();
    void membership();
    void placeIndexFollowsChanges_data();
    void placeIndexFollowsChanges();
    void placeIndexFollowsManyChanges();
    void grouping_data();
    void grouping();
    void locationSections();
    void areaSections();
    void areaSectionHeaderSelection();
    void locationCategories();
    void poiColumnEmptyStatesAndColours_data();
    void poiColumnEmptyStatesAndColours();
    void categoriesColumns();
    void preparedPOIColumn_data();
    void preparedPOIColumn();
    void iconCategoriesColumn();
    void changeHook_data();
    void changeHook();
    void categoriesFilterBar_data();
    void categoriesFilterBar();
    void sortMenuRemapping_data();
    void sortMenuRemapping();
    void areaFilterTypeStrings_data();
    void areaFilterTypeStrings();
};

void ContentListsTest::titleSearch_data()
{
    // The values streamed into a row must follow these columns in order and type. Plain string
    // literals are stored as QString by Qt Test, so they can stand next to the _qs literals used
    // for text beyond ASCII.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("matches");

    // An empty prefix or suffix stands for an absent one.
    QTest::newRow("empty query keeps all") << "" << "" << "Anything" << "" << true;
    // Matching is by substring and ignores case: the query ends in the middle of the word
    // "Mountain" and still matches.
    QTest::newRow("capitals match mixed case") << "SPACE MOUNT" << "" << "Space Mountain" << "" << true;
    // Apostrophes are dropped before comparing, the typographic one included, so the title is
    // searched as "its tough".
    QTest::newRow("typographic apostrophe in title") << "its tough" << "" << u"It\u2019s Tough"_qs << "" << true;
    QTest::newRow("typographic apostrophe in query") << u"It\u2019s"_qs << "" << "It's Tough" << "" << true;
    // A hyphen is removed, not turned into a space. The query becomes "rollercoaster", which does
    // not occur in "roller coaster"; the next row matches because there the title loses its
    // hyphen.
    QTest::newRow("hyphen in query, space in title") << "roller-coaster" << "" << "Roller Coaster" << "" << false;
    QTest::newRow("hyphen in title, none in query") << "rollercoaster" << "" << "Roller-Coaster" << "" << true;
    // Prefix, title and suffix are searched one at a time. "magic mountain" would be found in the
    // joined text, but neither "Magic" nor "Mountain" contains it.
    QTest::newRow("spans prefix and title") << "magic mountain" << "Magic" << "Mountain" << "" << false;
    QTest::newRow("spans title and suffix") << "tough ride" << "" << "Tough" << "Ride" << false;
    // With its punctuation removed this query has nothing left, yet it is not treated like the
    // empty query that keeps all: it matches nothing, not even a title holding the same
    // characters.
    QTest::newRow("punctuation only") << "!?." << "" << "Wow!?." << "" << false;
    // Spaces are neither trimmed nor dropped, so a lone space is a real query that needs a space
    // in one of the parts.
    QTest::newRow("single space") << " " << "" << "Space Mountain" << "" << true;
    QTest::newRow("single space, no space anywhere") << " " << "" << "Spaceship" << "" << false;
    QTest::newRow("suffix alone matches") << "tomorrow" << "" << "Space" << "Tomorrowland" << true;
    QTest::newRow("prefix alone matches") << "disney" << "Disney's" << "Hotel" << "" << true;
    // Accents count: é and e are different letters in both directions, as the next row shows with
    // the roles swapped.
    QTest::newRow("accented query, plain title") << u"caf\u00e9"_qs << "" << "Cafe Rose" << "" << false;
    QTest::newRow("plain query, accented title") << "cafe" << "" << u"Caf\u00e9 Rose"_qs << "" << false;
    // One accented letter can be stored as a single character or as a letter with a combining
    // mark. Both spellings have to compare equal, whichever side uses which.
    QTest::newRow("composed query, decomposed title") << u"caf\u00e9"_qs << "" << u"Cafe\u0301 Rose"_qs << "" << true;
    QTest::newRow("decomposed query, composed title") << u"cafe\u0301"_qs << "" << u"Caf\u00e9 Rose"_qs << "" << true;
    // The first four characters of the title are "Cafe", so a raw substring search would match.
    // The combining mark belongs to the last letter and makes it é, which plain e must not find.
    QTest::newRow("plain query, decomposed accent") << "cafe" << "" << u"Cafe\u0301"_qs << "" << false;
    // Case is ignored beyond ASCII too, so É in the query finds é in the title.
    QTest::newRow("non-ASCII capitals") << u"\u00c9CLAIR"_qs << "" << u"\u00e9clair Bar"_qs << "" << true;
    QTest::newRow("symbols stay") << "$5" << "" << "$5 Snacks" << "" << true;
    QTest::newRow("dollar is not punctuation") << "5 snacks" << "" << "$5 Snacks" << "" << true;
}

void ContentListsTest::titleSearch()
{
    QFETCH(QString, query);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QFETCH(bool, matches);

    const Area place = area(u"A"_qs, location(u"L"_qs, resort(u"R"_qs)));
    // Empty table cells are turned into std::nullopt here, so the record really lacks the prefix
    // or suffix and does not carry an empty one.
    const POI record = titled(poi(u"P"_qs, Category::attraction, CategoryType::gentleRide, {place}),
                              title,
                              prefix.isEmpty() ? std::nullopt : std::optional(prefix),
                              suffix.isEmpty() ? std::nullopt : std::optional(suffix));
    QCOMPARE(POIListRules::matches(record, query), matches);
}

void ContentListsTest::membership()
{
    const ParkAndHotel guide;
    const auto &[park, hotel, a, b, h] = guide;
    // Same identifier, different title. Areas are compared as whole values when membership is
    // decided, so a record holding this copy is not a member of `a`, nor is a record in `a` a
    // member of the copy.
    Area staleA = a;
    staleA.title = u"Old title of A"_qs;

    const QList<POI> pois = {
        poi(u"twice in A"_qs, Category::attraction, CategoryType::show, {a, b}),
        poi(u"in B"_qs, Category::attraction, CategoryType::show, {b}),
        poi(u"stale copy of A"_qs, Category::attraction, CategoryType::show, {staleA}),
        poi(u"A and hotel"_qs, Category::dining, CategoryType::bar, {h, a}),
        poi(u"no places"_qs, Category::attraction, std::nullopt, {}),
        poi(u"shop in park"_qs, Category::shop, std::nullopt, {b}),
    };
    // Two places in one area list the point of interest once.
    POI twice = pois.first();
    // A second place with the same park and area as the first. Listing rows per place instead of
    // per record would show "twice in A" two times.
    POILocation again;
    again.location = park;
    again.area = a;
    twice.locations.append(again);
    QList<POI> withTwice = pois;
    withTwice[0] = twice;

    // Turns positions into ids for readable failures. The positions must come from withTwice, the
    // list that is captured here.
    const auto ids = [&withTwice](const QList<qsizetype> &rows) {
        QStringList result;
        for (const qsizetype row : rows)
            result.append(withTwice.at(row).id);
        return result;
    };
    // Members keep the order of the list. The last record counts although A is its second place,
    // so every place of a record is looked at, not just the first.
    QCOMPARE(ids(POIListRules::members(POIListRules::AreaParent{a}, withTwice)),
             QStringList({u"twice in A"_qs, u"A and hotel"_qs}));
    // The stale area copy still names the park itself.
    QCOMPARE(ids(POIListRules::members(POIListRules::CategoryParent{park, Category::attraction}, withTwice)),
             QStringList({u"twice in A"_qs, u"in B"_qs, u"stale copy of A"_qs}));
    // One record placed in both locations belongs to the dining category of each: it is expected
    // here for the hotel and in the next check for the park.
    QCOMPARE(ids(POIListRules::members(POIListRules::CategoryParent{hotel, Category::dining}, withTwice)),
             QStringList({u"A and hotel"_qs}));
    QCOMPARE(ids(POIListRules::members(POIListRules::CategoryParent{park, Category::dining}, withTwice)),
             QStringList({u"A and hotel"_qs}));
    // The shop lies in area B of the park, so the right category alone is not enough; one of the
    // record's places must be in the location asked for.
    QCOMPARE(ids(POIListRules::members(POIListRules::CategoryParent{hotel, Category::shop}, withTwice)),
             QStringList());
    // Once the store re-reads the stale point of interest, its copy matches.
    QCOMPARE(ids(POIListRules::members(POIListRules::AreaParent{staleA}, withTwice)),
             QStringList({u"stale copy of A"_qs}));

    // The index of places answers as the scan does.
    const POIPlaceIndex index(withTwice);
    // The parents cover both kinds, an area with a stale copy, and a record with two places. The
    // positions are compared as lists, so the index must also keep their order and leave out
    // repeats.
    const QList<POIListRules::Parent> parents = {
        POIListRules::AreaParent{a},   POIListRules::AreaParent{b},
        POIListRules::AreaParent{h},   POIListRules::AreaParent{staleA},
        POIListRules::CategoryParent{park, Category::attraction},
        POIListRules::CategoryParent{hotel, Category::dining},
        POIListRules::CategoryParent{park, Category::shop},
    };
    for (const POIListRules::Parent &parent : parents)
        QCOMPARE(POIListRules::members(parent, withTwice, index), POIListRules::members(parent, withTwice));
    // A record carries exactly this copy, so the index finds a place for it. Z below has the same
    // park but no record placed in it, which shows that the answer is per area and not per
    // location.
    QVERIFY(index.hasPlaceIn(staleA));
    QVERIFY(!index.hasPlaceIn(area(u"Z"_qs, park)));
}

void ContentListsTest::placeIndexFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("id");
    // When this is false, placeIndexFollowsChanges puts p5 into the list of changed ids in place
    // of what the branch wrote there.
    QTest::addColumn<bool>("named"); // whether the change names the record
    QTest::addColumn<bool>("told");  // whether the store says where the record was and is

    // The rows with positions told repeat the row above them with the same change, so the index
    // must reach the same answer with and without the hint.
    QTest::newRow("title re-sorted") << "title" << "p2" << true << false;
    QTest::newRow("title re-sorted, positions told") << "title" << "p2" << true << true;
    QTest::newRow("moved within the middle") << "middle" << "p1" << true << false;
    QTest::newRow("moved within the middle, positions told") << "middle" << "p1" << true << true;
    QTest::newRow("area changed") << "area" << "p1" << true << false;
    QTest::newRow("area changed, positions told") << "area" << "p1" << true << true;
    QTest::newRow("added") << "add" << "p9" << true << false;
    QTest::newRow("removed") << "remove" << "p3" << true << false;
    QTest::newRow("first removed") << "remove" << "p0" << true << false;
    QTest::newRow("removed and another added after it") << "swap" << "p1" << true << false;
    QTest::newRow("moved to the front") << "front" << "p4" << true << false;
    QTest::newRow("moved to the front, positions told") << "front" << "p4" << true << true;
    QTest::newRow("change not named") << "area" << "p4" << false << false;
    QTest::newRow("removal not named") << "remove" << "p4" << false << false;
}

void ContentListsTest::placeIndexFollowsChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, id);
    QFETCH(bool, named);
    QFETCH(bool, told);
    const ParkAndHotel guide;
    const auto &[park, hotel, a, b, h] = guide;
    QList<POI> before;
    for (int i = 0; i < 6; ++i) {
        // The places repeat every three records: p0 and p3 are in A, p1 and p4 in B and the
        // hotel's H, p2 and p5 in A and B. So each area is shared by several records, and a shift
        // in position shows up in more than one group.
        const QList<Area> places = i % 3 == 0 ? QList<Area>{a} : i % 3 == 1 ? QList<Area>{b, h} : QList<Area>{a, b};
        before.append(titled(poi(u"p"_qs + QString::number(i), Category::attraction, CategoryType::show, places),
                             u"Title "_qs + QString::number(i)));
    }
    // The index is const: updated() returns a new one and leaves this one describing `before`.
    const POIPlaceIndex index(before);

    QList<POI> after = before;
    ArrayChange what;
    what.whole = false;
    // Taken before the branches change the list, so this is the old position. For "add" the id is
    // not found and the value is 6, the size of the list; that branch does not use it.
    const qsizetype at = std::find_if(after.begin(), after.end(), [&](const POI &poi) { return poi.id == id; }) - after.begin();
    // The new record goes in at position 2, so p2 to p5 all move up by one and their stored
    // positions have to follow.
    if (change == u"add") {
        after.insert(2, poi(id, Category::dining, CategoryType::bar, {h}));
        what.added = {id};
    } else if (change == u"remove") {
        after.removeAt(at);
        what.removed = {id};
    } else if (change == u"swap") {
        // After p1 is gone the list is p0, p2, p3, p4, p5, and p9 goes in before p5. The length is
        // six again, so a change of length cannot reveal what happened; p2, p3 and p4 moved down
        // by one while p5 kept its position.
        after.removeAt(at);
        after.insert(4, poi(u"p9"_qs, Category::dining, CategoryType::bar, {a}));
        what.removed = {id};
        what.added = {u"p9"_qs};
    } else if (change == u"front") {
        // p4 goes from position 4 to 0, pushing p0 to p3 up by one. The new title keeps the list
        // in title order.
        after.move(at, 0);
        after.first().title = u"Aardvark"_qs;
        what.changed = {id};
    } else if (change == u"title") {
        // p2 goes from position 2 to 5, so p3, p4 and p5 each move down by one.
        after.move(at, after.size() - 1);
        after.last().title = u"Zebra"_qs;
        what.changed = {id};
    } else if (change == u"middle") {
        // p1 ends at position 3, giving p0, p2, p3, p1, p4, p5. Both ends of the list stay where
        // they were, and "Title 3a" sorts between "Title 3" and "Title 4".
        after.move(at, 3);
        after[3].title = u"Title 3a"_qs;
        what.changed = {id};
    } else {
        // The record is replaced where it stands. p1 and p4 were in B and H and are now in H
        // alone, so one group must lose the position while the other keeps it.
        after[at] = poi(id, Category::attraction, CategoryType::show, {h});
        what.changed = {id};
    }
    // In the unnamed area row p4 is the record that differs, while the change lists p5. The
    // updated index must still agree with the rebuilt one.
    if (!named)
        what.changed = {u"p5"_qs};
    if (told) {
        // The two positions refer to different lists: `from` to the array before the change and
        // `to` to the array after it. For the re-sorted title they are 2 and 5.
        what.from = {at};
        what.to = {std::find_if(after.cbegin(), after.cend(), [&](const POI &poi) { return poi.id == id; })
                   - after.cbegin()};
    }

    // The index gets the array as it is after the change, together with the description of how it
    // got there.
    compareWithRebuilt(index.updated(after, what), after, guide);
}

// A long run of changes followed one after the other, as the store delivers them:
// records moved, added, removed and given other places, with the positions told or
// not. Each step is read back against an index built anew, so positions that moved
// by many changes (and the groups a change did not reach) are checked too.
void ContentListsTest::placeIndexFollowsManyChanges()
{
    const ParkAndHotel guide;
    const auto &[park, hotel, a, b, h] = guide;
    // The last choice has no place at all, so records also enter and leave the index's groups
    // entirely.
    const QList<QList<Area>> placeChoices = {{a}, {b, h}, {a, b}, {h}, {}};
    QList<POI> pois;
    // Counts up and is not reset, so an id is not used again after its record is removed. A reused
    // id would make the ids in a change ambiguous.
    int next = 0;
    // The remainder lets any non-negative number pick the places. The twelve starting records run
    // through the five choices in turn; the last one, number 11, gets 11 % 5 = 1, that is B and H.
    const auto make = [&](int choice) {
        const QString id = u"p"_qs + QString::number(next++);
        return poi(id, Category::attraction, CategoryType::show, placeChoices.at(choice % placeChoices.size()));
    };
    for (int i = 0; i < 12; ++i)
        pois.append(make(i));
    POIPlaceIndex index(pois);
    // A fixed start makes each run take the same 400 steps, so the step number in a failure
    // message can be reached again.
    quint32 seed = 7;
    // The bound must be above zero, since it is a divisor. The seed is unsigned, so its overflow
    // wraps in a defined way, and the shift leaves out the low bits, which vary least in this kind
    // of generator. The first call turns 7 into 1025555898, then 4006077 after the shift; for a
    // bound of 2 that gives 1.
    const auto random = [&seed](qsizetype bound) {
        seed = seed * 1664525u + 1013904223u;
        return qsizetype((seed >> 8) % quint32(bound));
    };
    for (int step = 0; step < 400; ++step) {
        ArrayChange what;
        what.whole = false;
        const bool told = random(2) == 0;
        // With fewer than four records the step adds one. This keeps the list from running empty,
        // which would make pois.size() a zero bound in the other branches.
        const qsizetype kind = pois.size() < 4 ? 1 : random(4);
        if (kind == 0) { // moved, and maybe given other places
            // `from` and `to` may be equal, so a change that moves nothing is among the cases as
            // well.
            const qsizetype from = random(pois.size());
            const qsizetype to = random(pois.size());
            const QString id = pois.at(from).id;
            pois.move(from, to);
            // Half of the moves also change the places. They are taken from a throwaway record
            // with the same id, so the moved record keeps its other fields. The drawn places may
            // be those it had already.
            if (random(2) == 0)
                pois[to].locations = poi(id, Category::attraction, CategoryType::show,
                                         placeChoices.at(random(placeChoices.size())))
                                         .locations;
            what.changed = {id};
            what.from = {from};
            what.to = {to};
        } else if (kind == 1) { // added
            // The bound is one more than the size, so the record can also be added after the last
            // one.
            const qsizetype to = random(pois.size() + 1);
            pois.insert(to, make(int(random(placeChoices.size()))));
            what.added = {pois.at(to).id};
            what.to = {to};
        } else if (kind == 2) { // removed
            const qsizetype from = random(pois.size());
            // The id is read before removeAt, since afterwards the position holds the next record
            // or none.
            what.removed = {pois.at(from).id};
            what.from = {from};
            pois.removeAt(from);
        } else { // given other places where it stands
            const qsizetype at = random(pois.size());
            pois[at].locations =
                poi(pois.at(at).id, Category::attraction, CategoryType::show, placeChoices.at(random(placeChoices.size())))
                    .locations;
            what.changed = {pois.at(at).id};
            what.from = {at};
            what.to = {at};
        }
        // Only the positions are withheld; the ids stay. The index must then find out for itself
        // where the records were and are.
        if (!told) {
            what.from.clear();
            what.to.clear();
        }
        // Now and then a view holds the index, and the holder makes a new one.
        if (random(5) == 0)
            index = index.updated(pois, what);
        else
            QVERIFY2(index.follow(pois, what), qPrintable(u"step "_qs + QString::number(step)));
        // Read back only now and then, so that some changes pile up unread.
        if (random(3) != 0)
            continue;
        // Reached in about one step out of three. The comparison therefore often covers several
        // changes taken in since the last look, not just the latest one.
        compareWithRebuilt(index, pois, guide);
        // The comparisons fail inside the helper and return only from there. Without this check
        // the loop would go on with a wrong index and report later steps too.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(u"after step "_qs + QString::number(step)));
    }
}

void ContentListsTest::grouping_data()
{
    QTest::addColumn<bool>("areaContext");
    // This and the sort type are class types with an inner enum, so the rows wrap the enum value,
    // as in Category(Category::attraction). Qt Test checks that the streamed type is exactly the
    // type of the column. In area rows the category is not used.
    QTest::addColumn<Category>("category");
    QTest::addColumn<QString>("query");
    QTest::addColumn<POISortType>("sortType");
    QTest::addColumn<QStringList>("expected");

    // The fixture's points of interest, in store order:
    // shop1, ride (attraction gentleRide), bar, shop2, quick (dining quickService),
    // untypedDining, wrongType (dining typed gentleRide), snacks (dining snacksDrinks).
    QTest::newRow("area by category: category order")
        << true << Category(Category::attraction) << "" << POISortType(POISortType::category)
        << QStringList{"# Attractions", "ride", "# Dining", "bar", "quick", "untypedDining",
                       "wrongType", "snacks", "# Shops", "shop1", "shop2"};
    // No sorting happens here: the rows keep the order in which the store holds them, whatever the
    // sort type, which only decides about grouping.
    QTest::newRow("area by title: flat in store order")
        << true << Category(Category::attraction) << "" << POISortType(POISortType::title)
        << QStringList{"shop1", "ride", "bar", "shop2", "quick", "untypedDining", "wrongType", "snacks"};
    // An area is not grouped by type. The sort type is accepted and the result is the same flat
    // list as by title.
    QTest::newRow("area by type: flat")
        << true << Category(Category::attraction) << "" << POISortType(POISortType::type)
        << QStringList{"shop1", "ride", "bar", "shop2", "quick", "untypedDining", "wrongType", "snacks"};
    // The query is applied before the sections are made, so Attractions and Dining, left without
    // rows, do not appear as bare headers.
    QTest::newRow("area by category with a query")
        << true << Category(Category::attraction) << "SHOP" << POISortType(POISortType::category)
        << QStringList{"# Shops", "shop1", "shop2"};
    // The sections follow the order of the types, not of the records: snacks comes last in the
    // store but first here. untypedDining has no type and wrongType has one that is not a dining
    // type, so neither has a section to go to.
    QTest::newRow("dining by type: type order, untyped and wrong type left out")
        << false << Category(Category::dining) << "" << POISortType(POISortType::type)
        << QStringList{"# Snacks & Drinks", "snacks", "# Quick Service", "quick", "# Bar", "bar"};
    QTest::newRow("dining by title: flat with every member")
        << false << Category(Category::dining) << "" << POISortType(POISortType::title)
        << QStringList{"bar", "quick", "untypedDining", "wrongType", "snacks"};
    // Under a category parent all rows share one category, so grouping by it falls back to the
    // flat list, the same as by title.
    QTest::newRow("dining by category: flat")
        << false << Category(Category::dining) << "" << POISortType(POISortType::category)
        << QStringList{"bar", "quick", "untypedDining", "wrongType", "snacks"};
    // Shops come under one common header. shop2 carries the type bar and is still listed there, so
    // a type from another category does not take a shop out.
    QTest::newRow("shops by type: No Category Type")
        << false << Category(Category::shop) << "" << POISortType(POISortType::type)
        << QStringList{"# No Category Type", "shop1", "shop2"};
    QTest::newRow("query matching nothing: no rows")
        << false << Category(Category::shop) << "zzz" << POISortType(POISortType::type) << QStringList{};
    QTest::newRow("empty category: no rows")
        << false << Category(Category::animal) << "" << POISortType(POISortType::type) << QStringList{};
}

void ContentListsTest::grouping()
{
    QFETCH(bool, areaContext);
    QFETCH(Category, category);
    QFETCH(QString, query);
    QFETCH(POISortType, sortType);
    QFETCH(QStringList, expected);

    const Location park = location(u"Park"_qs, resort(u"R"_qs));
    const Area a = area(u"A"_qs, park);
    // One area serves both contexts, since it lies in the park that the category parent names. The
    // records are mixed by category on purpose of the order checks: a grouped result cannot equal
    // the store order by chance.
    const QList<POI> pois = {
        poi(u"shop1"_qs, Category::shop, std::nullopt, {a}),
        poi(u"ride"_qs, Category::attraction, CategoryType::gentleRide, {a}),
        poi(u"bar"_qs, Category::dining, CategoryType::bar, {a}),
        poi(u"shop2"_qs, Category::shop, CategoryType::bar, {a}),
        poi(u"quick"_qs, Category::dining, CategoryType::quickService, {a}),
        poi(u"untypedDining"_qs, Category::dining, std::nullopt, {a}),
        poi(u"wrongType"_qs, Category::dining, CategoryType::gentleRide, {a}),
        poi(u"snacks"_qs, Category::dining, CategoryType::snacksDrinks, {a}),
    };
    // Both branches are wrapped in Parent because the conditional operator needs one common type,
    // and the two parent structs have none.
    const POIListRules::Parent parent = areaContext
        ? POIListRules::Parent(POIListRules::AreaParent{a})
        : POIListRules::Parent(POIListRules::CategoryParent{park, category});
    const POIListRules::Result result = POIListRules::evaluate(parent, pois, query, sortType);
    QCOMPARE(describe(result, pois), expected);
    // Each expected line is a header or a row, so taking away the sections leaves the rows. For
    // the first row that is 11 lines minus 3 headers, 8 rows. A flat result has to have no
    // sections for this to hold.
    QCOMPARE(result.shownRows().size(), qsizetype(expected.size()) - result.sections.size());
}

void ContentListsTest::locationSections()
{
    const Resort r = resort(u"R"_qs);
    // The resort keeps its identifier but has another title. The location built on it below is
    // left out of the column, since a location belongs to a resort only if the whole resort value
    // is equal.
    Resort changedCopy = r;
    changedCopy.title = u"Renamed"_qs;
    const Location hotel = location(u"Hotel1"_qs, r, LocationType::hotel);
    const Location park2 = location(u"Park2"_qs, r);
    const Location park1 = location(u"Park1"_qs, r);
    const Location stale = location(u"Stale"_qs, changedCopy);
    const Location elsewhere = location(u"Elsewhere"_qs, resort(u"Other"_qs));

    ResortColumnRows::StoreArrays store;
    // The hotel comes first and Park2 before Park1. The expected lines show parks above hotels all
    // the same, with each section in store order.
    store.locations = {hotel, park2, stale, park1, elsewhere};
    // Park1 is the one location with an area, which gives its row the chevron; the other rows have
    // nothing to open.
    store.areas = {area(u"A"_qs, park1)};

    QCOMPARE(describe(ResortColumnRows::locationsColumn(store, r)),
             QStringList({"# Parks", "Park2", "Park1 >", "# Hotels", "Hotel1"}));
    // A section without rows is left out with its header, so a resort without locations gives no
    // lines at all.
    QCOMPARE(describe(ResortColumnRows::locationsColumn(store, resort(u"Empty"_qs))), QStringList());

    // Location rows carry the location's prefix and suffix and column index 0.
    store.locations[1].titlePrefix = u"Disney's"_qs;
    // Computed again after the change to store.locations[1], which is Park2, the first row of the
    // first section.
    const ContentListContents contents = ResortColumnRows::locationsColumn(store, r);
    QCOMPARE(contents.sections.first().rows.first().titlePrefix, std::optional(u"Disney's"_qs));
    QCOMPARE(contents.sections.first().rows.first().index, 0);
    QVERIFY(!contents.sections.first().iconBackgroundOverride);
}

void ContentListsTest::areaSections()
{
    const Resort r = resort(u"R"_qs);
    const Location park = location(u"Park"_qs, r);
    const Location other = location(u"Other"_qs, r);
    const Area land = area(u"Land"_qs, park, AreaType::areaGroup);
    const Area emptyGroup = area(u"EmptyGroup"_qs, park, AreaType::areaGroup);
    const Area otherGroup = area(u"OtherGroup"_qs, other, AreaType::areaGroup);
    const Area plain = area(u"Plain"_qs, park);

    ResortColumnRows::StoreArrays store;
    // An area names its group by identifier alone, given as the last argument. The list mixes
    // members, loose areas, and areas whose group is unknown, is not a group, or belongs to
    // another location.
    store.areas = {
        land,
        area(u"Member"_qs, park, AreaType::area, u"Land"_qs),
        area(u"HiddenMember"_qs, park, AreaType::hiddenArea, u"Land"_qs),
        emptyGroup,
        plain,
        area(u"Loose"_qs, park),
        area(u"UnknownGroup"_qs, park, AreaType::area, u"Deleted group"_qs),
        area(u"InPlainArea"_qs, park, AreaType::area, u"Plain"_qs),
        area(u"InOtherGroup"_qs, park, AreaType::area, u"OtherGroup"_qs),
        otherGroup,
        area(u"ElsewhereLoose"_qs, other),
        // A group named by the decomposed spelling of its identifier.
        area(u"Caf\u00e9"_qs, park, AreaType::areaGroup),
        area(u"CafeMember"_qs, park, AreaType::area, u"Cafe\u0301"_qs),
    };
    store.locations = {park, other};
    // Placed in Member and Plain, so these two rows get a chevron. The place is copied from
    // store.areas so that it equals the stored area in full.
    store.pois = {poi(u"P"_qs, Category::shop, std::nullopt, {store.areas.at(1), plain})};

    const ResortColumnRows::Slots selected = slots(toItem(park));
    // The groups come in store order, even when empty, and loose areas follow under Areas.
    // UnknownGroup counts as loose because nothing has the identifier it names. InPlainArea and
    // InOtherGroup name areas that do exist, but not as groups of this park, and are not listed.
    // CafeMember joins its group although the two spellings of é differ.
    QCOMPARE(describe(ResortColumnRows::locationContentColumn(store, selected, AreaFilterType::areas)),
             QStringList({"# Area Land", "Member >", "HiddenMember hidden", "# Area EmptyGroup", u"# Area Caf\u00e9"_qs,
                          "CafeMember", "# Areas", "Plain >", "Loose", "UnknownGroup"}));

    // Nothing outside groups: no section "Areas".
    const QStringList kept = {u"Land"_qs, u"Member"_qs, u"HiddenMember"_qs, u"EmptyGroup"_qs,
                              u"InOtherGroup"_qs, u"OtherGroup"_qs};
    // InOtherGroup is kept on purpose: it belongs to the park but is not loose, so it must not
    // bring the section Areas back.
    store.areas.removeIf([&kept](const Area &entry) { return !kept.contains(entry.id); });
    QCOMPARE(describe(ResortColumnRows::locationContentColumn(store, selected, AreaFilterType::areas)),
             QStringList({"# Area Land", "Member >", "HiddenMember hidden", "# Area EmptyGroup"}));

    // Slot 0 empty, or naming no location: nothing at all.
    QVERIFY(ResortColumnRows::locationContentColumn(store, slots(std::nullopt), AreaFilterType::areas).sections.isEmpty());
    // Slot 0 holds an area here. Its identifier is looked up among the locations and not found,
    // which counts the same as no selection.
    QVERIFY(ResortColumnRows::locationContentColumn(store, slots(toItem(land)), AreaFilterType::areas).sections.isEmpty());
}

void ContentListsTest::areaSectionHeaderSelection()
{
    const Location park = location(u"Park"_qs, resort(u"R"_qs));
    const Area land = area(u"Land"_qs, park, AreaType::areaGroup);
    ResortColumnRows::StoreArrays store;
    store.locations = {park};
    store.areas = {land, area(u"Member"_qs, park, AreaType::area, u"Land"_qs)};

    // A group's header carries the group for its click and shows selected while
    // the column's own slot holds it.
    ContentListContents contents =
        ResortColumnRows::locationContentColumn(store, slots(toItem(park), toItem(land)), AreaFilterType::areas);
    // Slot 1 is the selection made in this column, and it holds the group itself.
    QVERIFY(contents.sections.first().header->selected);
    // The header carries the whole item, the same value that toItem makes for a selection, so a
    // click can put it into the slot unchanged.
    QCOMPARE(contents.sections.first().header->item, std::optional(toItem(land)));
    QCOMPARE(describe(contents), QStringList({"#* Area Land", "Member"}));

    contents = ResortColumnRows::locationContentColumn(store, slots(toItem(park), toItem(store.areas.at(1))),
                                                         AreaFilterType::areas);
    // A selected member does not mark the header of its group.
    QVERIFY(!contents.sections.first().header->selected);
    // The group still has a member, so its own row would keep a chevron: the
    // group selected at depth 1 lists the points of interest placed in the group.
    const ContentListContents pois =
        ResortColumnRows::poiColumn(store, slots(toItem(park), toItem(land)), {}, POISortType::category);
    // The store has no points of interest. The description is the one for areas, so a group in
    // slot 1 is recognised as an area.
    QCOMPARE(pois.emptyStateDescription, std::optional(u"There are no points of interest in this area."_qs));
}

void ContentListsTest::locationCategories()
{
    // The colour is set on the resort. Park has none of its own, while Coloured has one that
    // differs, which tells inheriting and overriding apart.
    const Resort r = colored(resort(u"R"_qs), Theme::ItemColor::teal);
    const Location park = location(u"Park"_qs, r);
    const Location coloured = colored(location(u"Coloured"_qs, r, LocationType::park), Theme::ItemColor::pink);
    const Area a = area(u"A"_qs, park);
    const Area c = area(u"C"_qs, coloured);
    ResortColumnRows::StoreArrays store;
    store.locations = {park, coloured};
    // ride2 has a place in both locations and is counted in each. The shop is in Coloured alone,
    // so Park shows 0 for shops.
    store.pois = {
        poi(u"ride"_qs, Category::attraction, CategoryType::gentleRide, {a}),
        poi(u"ride2"_qs, Category::attraction, CategoryType::thrillRide, {a, c}),
        poi(u"shop"_qs, Category::shop, std::nullopt, {c}),
    };

    ContentListContents contents =
        ResortColumnRows::locationContentColumn(store, slots(toItem(park)), AreaFilterType::categories);
    // All seven categories are listed in a fixed order, with a chevron even at zero, so the column
    // keeps its shape whatever the records are.
    QCOMPARE(describe(contents),
             QStringList({"attraction (2) >", "transportation (0) >", "dining (0) >", "entertainment (0) >",
                          "shop (0) >", "animal (0) >", "activity (0) >"}));
    QVERIFY(!contents.sections.first().header);
    // The tiles take the location's colour, here inherited from its resort.
    QCOMPARE(contents.sections.first().iconBackgroundOverride, std::optional(Theme::ItemColor(Theme::ItemColor::teal).color()));

    contents = ResortColumnRows::locationContentColumn(store, slots(toItem(coloured)), AreaFilterType::categories);
    // Row 0 is attraction, with ride2 alone, and row 4 is shop.
    QCOMPARE(contents.sections.first().rows.at(0).count, 1);
    QCOMPARE(contents.sections.first().rows.at(4).count, 1);
    // The location's own pink wins over the teal of its resort.
    QCOMPARE(contents.sections.first().iconBackgroundOverride, std::optional(Theme::ItemColor(Theme::ItemColor::pink).color()));
    // The id is the lower-case key that describe prints, while the title is the display name.
    QCOMPARE(contents.sections.first().rows.first().item.title, u"Attractions"_qs);
}

void ContentListsTest::poiColumnEmptyStatesAndColours_data()
{
    // The identifier placed in slot 1. It may be that of an area, of a category, or, in the last
    // row, of neither.
    QTest::addColumn<QString>("slot1");
    QTest::addColumn<QString>("query");
    QTest::addColumn<POISortType>("sortType");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("emptyState");
    QTest::addColumn<QString>("override"); // empty: no override

    const QString areaEmpty = u"There are no points of interest in this area."_qs;
    const QString categoryEmpty = u"There are no points of interest in this category."_qs;
    // For an area the colour goes with the area, so this row and the flat one below expect the
    // same override.
    QTest::newRow("area grouped, own colour") << "Red" << "" << POISortType(POISortType::category)
        << QStringList{"# Attractions", "ride"} << "" << "Theme/Item/Red";
    QTest::newRow("area flat, own colour") << "Red" << "" << POISortType(POISortType::title)
        << QStringList{"ride"} << "" << "Theme/Item/Red";
    QTest::newRow("area without colour: interface colour") << "Plain" << "" << POISortType(POISortType::title)
        << QStringList{"shop"} << "" << "Theme/Interface";
    QTest::newRow("empty area") << "Empty" << "" << POISortType(POISortType::category)
        << QStringList{} << areaEmpty << "Theme/Interface";
    // The area does contain a point of interest and the query filtered it out. The text about an
    // empty area would be untrue, so none is expected.
    QTest::newRow("query matching nothing: no empty state") << "Red" << "zzz" << POISortType(POISortType::category)
        << QStringList{} << "" << "Theme/Item/Red";
    // Grouped by type, a category takes the colour of the location, which Park gets from its blue
    // resort. The flat list in the next row has no override.
    QTest::newRow("category grouped: location colour") << "attraction" << "" << POISortType(POISortType::type)
        << QStringList{"# Gentle Ride", "ride"} << "" << "Theme/Item/Blue";
    QTest::newRow("category flat: own colours") << "attraction" << "" << POISortType(POISortType::title)
        << QStringList{"ride"} << "" << "";
    QTest::newRow("empty category") << "animal" << "" << POISortType(POISortType::type)
        << QStringList{} << categoryEmpty << "Theme/Item/Blue";
    // With an identifier that is neither, the column has no parent to list for: no rows and no
    // empty text.
    QTest::newRow("neither area nor category") << "Park" << "" << POISortType(POISortType::type)
        << QStringList{} << "" << "";
}

void ContentListsTest::poiColumnEmptyStatesAndColours()
{
    QFETCH(QString, slot1);
    QFETCH(QString, query);
    QFETCH(POISortType, sortType);
    QFETCH(QStringList, expected);
    QFETCH(QString, emptyState);
    QFETCH(QString, override);

    const Location park = location(u"Park"_qs, colored(resort(u"R"_qs), Theme::ItemColor::blue));
    const Area red = colored(area(u"Red"_qs, park, AreaType::area, Area::noAreaGroupAssigned()), Theme::ItemColor::red);
    // No colour of its own, and a blue resort above it. Its row still expects the interface
    // colour, so an area does not inherit as a location does.
    const Area plain = area(u"Plain"_qs, park);
    const Area empty = area(u"Empty"_qs, park);
    ResortColumnRows::StoreArrays store;
    store.locations = {park};
    store.areas = {red, plain, empty};
    store.pois = {poi(u"ride"_qs, Category::attraction, CategoryType::gentleRide, {red}),
                  poi(u"shop"_qs, Category::shop, std::nullopt, {plain})};

    // Built by hand so that one column can stand for areas and categories alike. The text is in
    // both of the first two fields.
    ItemRepresentable second{slot1, slot1, {}, {}};
    const ContentListContents contents =
        ResortColumnRows::poiColumn(store, slots(toItem(park), second), query, sortType);
    QCOMPARE(describe(contents), expected);
    // An absent description is compared as an empty string, which is what the table uses for none.
    QCOMPARE(contents.emptyStateDescription.value_or(QString()), emptyState);
    for (const ContentListSection &section : contents.sections) {
        QCOMPARE(section.iconBackgroundOverride ? section.iconBackgroundOverride->name() : QString(), override);
        for (const ContentListRow &row : section.rows) {
            // These rows belong to the third column, index 2; the rows of locationsColumn have
            // index 0.
            QCOMPARE(row.index, 2);
            // A point of interest is the last level, so its row has nothing to open and nothing to
            // count.
            QVERIFY(row.hideDisclosureIndicator);
            QVERIFY(!row.showCount);
        }
    }
}

void ContentListsTest::categoriesColumns()
{
    const Area a = area(u"A"_qs, location(u"Park"_qs, resort(u"R"_qs)));
    // A place in another resort. The Categories column takes no resort or location, so the records
    // in `b` count along with those in `a`, and so does the train, which has no place.
    const Area b = area(u"B"_qs, location(u"Far"_qs, resort(u"Elsewhere"_qs)));
    const QList<POI> pois = {
        titled(poi(u"tough"_qs, Category::attraction, CategoryType::thrillRide, {a}), u"It\u2019s Tough"_qs),
        poi(u"gentle"_qs, Category::attraction, CategoryType::gentleRide, {b}),
        poi(u"untyped"_qs, Category::attraction, std::nullopt, {b}),
        poi(u"train"_qs, Category::transportation, std::nullopt, {}),
    };

    QCOMPARE(describe(CategoriesColumnRows::categoriesColumn(pois)),
             QStringList({"attraction (3) >", "transportation (1) >", "dining (0) >", "entertainment (0) >",
                          "shop (0) >", "animal (0) >", "activity (0) >"}));

    const auto column = [&pois](const QString &slot0, const QString &query, POISortType sortType) {
        // An empty slot0 leaves the slot unset, which is not the same as an item with an empty
        // identifier.
        CategoriesColumnRows::Slots selected;
        if (!slot0.isEmpty())
            selected[0] = ItemRepresentable{slot0, slot0, {}, {}};
        return describe(CategoriesColumnRows::poisColumn(pois, selected, query, sortType));
    };
    // The order of the types puts Gentle Ride first although tough precedes it in the list. The
    // untyped attraction drops out here and is back in the flat list below.
    QCOMPARE(column(u"attraction"_qs, {}, POISortType::type),
             QStringList({"# Gentle Ride", "gentle", "# Thrill Ride", "tough"}));
    QCOMPARE(column(u"attraction"_qs, {}, POISortType::title), QStringList({"tough", "gentle", "untyped"}));
    QCOMPARE(column(u"attraction"_qs, u"its"_qs, POISortType::title), QStringList({"tough"}));
    // Transportation has no types to group by, so its records go under one header, like the shops
    // of an area list.
    QCOMPARE(column(u"transportation"_qs, {}, POISortType::type), QStringList({"# No Category Type", "train"}));
    QCOMPARE(column(u"dining"_qs, {}, POISortType::type), QStringList());
    // The identifier is matched with its case: "Attraction" names no category, and the column
    // stays as empty as with no selection.
    QCOMPARE(column(u"Attraction"_qs, {}, POISortType::type), QStringList());
    QCOMPARE(column({}, {}, POISortType::type), QStringList());
}

void ContentListsTest::preparedPOIColumn_data()
{
    // Steps: a query (typed, deleted or pasted), "@title" or "@type" to switch the
    // grouping, "@category" to switch to the category named after it; and new store
    // arrays: "@rename" (a record has another title), "@insert" (records added at the
    // start and in the middle), "@remove" (the first attraction removed), "@retype" (a
    // record moves to another type), "@recolour" (an area has another colour).
    QTest::addColumn<QStringList>("steps");
    // The query grows, shrinks and is cleared, where {} is the empty string, and then starts over
    // with other letters. Shrinking matters because rows dropped by "bigg" must come back at
    // "big".
    QTest::newRow("typing and deleting") << QStringList{u"b"_qs, u"bi"_qs, u"big"_qs, u"bigg"_qs, u"big"_qs,
                                                        u"bi"_qs, u"b"_qs, {}, u"r"_qs, u"ri"_qs, u"rid"_qs};
    // Some steps make the text longer without changing what is searched for, as the apostrophe
    // after "it" does. "!" has nothing left to search for and must empty the list, though the
    // query before it had text.
    QTest::newRow("parts and punctuation") << QStringList{u"i"_qs, u"it"_qs, u"it’"_qs, u"it’s"_qs,
                                                          u"its"_qs, u"fast"_qs, u"fast!"_qs, u"!"_qs, u"!!"_qs,
                                                          u"l"_qs, u"la"_qs, u"lan"_qs, u"land"_qs};
    // A combining mark typed after a letter changes that letter instead of adding one. The
    // accented q has no single-character form, so it stays two characters even when normalised.
    QTest::newRow("case and accents") << QStringList{u"C"_qs, u"Ca"_qs, u"Caf"_qs, u"Café"_qs,
                                                     u"Café"_qs, u"cafe"_qs, u"q"_qs, u"q́"_qs,
                                                     u"q́u"_qs, u"q"_qs};
    // A new query need not continue the old one at its end: "rde" is "ride" with a letter taken
    // out, and "coasters" extends "oaste" on both sides.
    QTest::newRow("middle edits and pastes") << QStringList{u"ride"_qs, u"rde"_qs, u"ide"_qs, u"xide"_qs,
                                                            u"coaster"_qs, u"oaste"_qs, u"coasters"_qs};
    // The typed query stays in force over the "@" steps, so changing the sort or the category has
    // to work with a query already applied.
    QTest::newRow("sort and category") << QStringList{u"r"_qs, u"@title"_qs, u"ri"_qs, u"@type"_qs,
                                                      u"@transportation"_qs, u"r"_qs, u"ra"_qs,
                                                      u"@attraction"_qs, u"rai"_qs, u"r"_qs};
    QTest::newRow("records change while typing") << QStringList{u"b"_qs, u"bi"_qs, u"@rename"_qs, u"big"_qs,
                                                                u"@rename"_qs, u"bi"_qs, {}, u"@rename"_qs};
    QTest::newRow("records come, go and change") << QStringList{{}, u"@insert"_qs, u"@retype"_qs, u"r"_qs,
                                                                u"@recolour"_qs, u"@remove"_qs, u"ri"_qs,
                                                                u"@insert"_qs, u"@remove"_qs, u"@title"_qs,
                                                                u"@retype"_qs, u"@recolour"_qs};
}

void ContentListsTest::preparedPOIColumn()
{
    // The prepared column narrows the last result while the query grows and keeps its
    // rows while the store array stays; every step must still show what the column
    // computed from scratch shows.
    QFETCH(QStringList, steps);
    const Area land = area(u"Land"_qs, location(u"Park"_qs, resort(u"R"_qs)));
    // The records differ in what they test: text in prefix and suffix, accents, an attraction
    // without a type, one typed bar, and one without a place. Some steps change the records at
    // positions 0 to 2, so the order matters.
    QList<POI> pois = {
        titled(poi(u"big"_qs, Category::attraction, CategoryType::thrillRide, {land}), u"Big Coaster"_qs,
               u"It’s"_qs, u"Fast!"_qs),
        titled(poi(u"gentle"_qs, Category::attraction, CategoryType::gentleRide, {land}), u"Gentle Ride"_qs),
        titled(poi(u"cafe"_qs, Category::attraction, CategoryType::gentleRide, {land}), u"Café Ride"_qs,
               std::nullopt, u"Landing"_qs),
        titled(poi(u"q"_qs, Category::attraction, CategoryType::boatRide, {land}), u"Q́uay Ride"_qs),
        titled(poi(u"untyped"_qs, Category::attraction, std::nullopt, {land}), u"Bigger Ride"_qs),
        titled(poi(u"dining"_qs, Category::attraction, CategoryType::bar, {land}), u"Big Bar"_qs),
        titled(poi(u"train"_qs, Category::transportation, std::nullopt, {land}), u"Railway"_qs),
        titled(poi(u"tram"_qs, Category::transportation, std::nullopt, {}), u"Big Tram"_qs, u"Ride"_qs),
        titled(poi(u"coasters"_qs, Category::attraction, CategoryType::thrillRide, {land}), u"Coasters"_qs),
    };
    CategoriesColumnRows::Slots selected;
    selected[0] = toItem(Category(Category::attraction));
    POISortType sortType = POISortType::type;
    QString query;
    // Counts renames and inserts together, so each new title or id gets a number not used before
    // in the run.
    int renames = 0;
    quint64 generation = 0; // a new number for each change of the array, as the store counts
    // Lives through all steps of one row. What it carries over from one step to the next is the
    // thing being tested, so it must not be created inside the loop.
    CategoriesColumnRows::POIColumnCache column;
    for (const QString &step : std::as_const(steps)) {
        // Counted up before the column is asked, and for just those steps that change `pois`. The
        // column is told about a new array by this number, so a step that edits records without
        // being listed here would be shown with old rows.
        if (QStringList{u"@rename"_qs, u"@insert"_qs, u"@remove"_qs, u"@retype"_qs, u"@recolour"_qs}.contains(step))
            ++generation;
        if (step == u"@title")
            sortType = POISortType::title;
        else if (step == u"@type")
            sortType = POISortType::type;
        else if (step == u"@rename") {
            // The parity picks the record: the first rename changes position 1, the second
            // position 0, the third position 1 again.
            ++renames;
            pois[renames % 2].title = u"Renamed Big "_qs + QString::number(renames);
        } else if (step == u"@insert") {
            ++renames;
            const QString suffix = QString::number(renames);
            // An insert at the front moves every record. The second insert uses the size after the
            // first one: nine records become ten, and the other goes in at position 5.
            pois.insert(0, titled(poi(u"new"_qs + suffix, Category::attraction, CategoryType::boatRide, {land}),
                                  u"River Ride "_qs + suffix));
            pois.insert(pois.size() / 2, titled(poi(u"mid"_qs + suffix, Category::attraction, std::nullopt, {land}),
                                                u"Ride "_qs + suffix));
        } else if (step == u"@remove") {
            // After an "@insert" this takes away the record that step put at the front.
            pois.removeAt(0);
        } else if (step == u"@retype") {
            // Switches back and forth. In the table's order the first "@retype" finds Big Coaster
            // at position 1 and makes it a gentle ride; the second finds Gentle Ride there and
            // makes it an exhibit.
            pois[1].type = pois.at(1).type == CategoryType::gentleRide ? CategoryType::exhibit : CategoryType::gentleRide;
        } else if (step == u"@recolour") {
            // The area is stored as a copy inside each record, so a new colour changes one
            // record's place and not the others. The record at position 2 must have a place, since
            // first() is taken from its list.
            Area recoloured = land;
            recoloured.backgroundColor = Theme::ItemColor::red;
            POILocation place = pois.at(2).locations.first();
            place.area = recoloured;
            POI moved = pois.at(2);
            moved.locations = {place};
            pois[2] = moved;
        }
        else if (step.startsWith(u'@'))
            selected[0] = toItem(*Category::fromString(step.mid(1)));
        else
            query = step;
        // Computed without any memory of earlier steps, from the same four inputs the prepared
        // column gets.
        const ContentListContents expected = CategoriesColumnRows::poisColumn(pois, selected, query, sortType);
        // The prepared column may hand out its rows as positions in a shared table, so they are
        // copied into the sections before the two are compared.
        const ContentListContents shown = withOwnRows(column.contents(pois, generation, selected, query, sortType));
        // Comes first because a failure shows the lines that differ. The full comparison after it
        // also covers what describe leaves out, such as titles and colours.
        QCOMPARE(describe(shown), describe(expected));
        QVERIFY2(shown == expected, qPrintable(step));
    }
}

void ContentListsTest::iconCategoriesColumn()
{
    // Without icon categories there is not even an empty section.
    QVERIFY(CategoriesColumnRows::iconCategoriesColumn({}).sections.isEmpty());
    const ContentListContents contents =
        CategoriesColumnRows::iconCategoriesColumn({iconCategory(u"Parks"_qs), iconCategory(u"Food"_qs, 1)});
    QCOMPARE(describe(contents), QStringList({"Parks >", "Food >"}));
    QCOMPARE(contents.sections.first().rows.first().item.icon, u"Icon/Icons"_qs);
}

void ContentListsTest::changeHook_data()
{
    QTest::addColumn<POISortMenuContext>("context");
    QTest::addColumn<POISortType>("sortType");
    QTest::addColumn<ItemKind>("kind");
    QTest::addColumn<bool>("showFilterBar");
    QTest::addColumn<POISortMenuContext>("expectedContext");
    QTest::addColumn<POISortType>("expectedSortType");

    // These short names hide the record builders of the same name inside this function, which
    // needs no records.
    const POISortMenuContext area = POISortMenuContext::area;
    const POISortMenuContext category = POISortMenuContext::category;
    const POISortType byTitle = POISortType::title;
    const POISortType byCategory = POISortType::category;
    const POISortType byType = POISortType::type;
    // A location brings up the bars but leaves the sort menu alone, in whichever context it was.
    QTest::newRow("location shows the bars") << area << byCategory << ItemKind::location << true << area << byCategory;
    QTest::newRow("location keeps category context") << category << byType << ItemKind::location << true << category << byType;
    // Sorting by type is not offered for an area, so it becomes sorting by category. The title
    // sort exists in both contexts and survives the switch in the next row.
    QTest::newRow("area from category context") << category << byType << ItemKind::area << true << area << byCategory;
    QTest::newRow("area keeps title") << category << byTitle << ItemKind::area << true << area << byTitle;
    QTest::newRow("category from area context") << area << byCategory << ItemKind::category << true << category << byType;
    QTest::newRow("category keeps title") << area << byTitle << ItemKind::category << true << category << byTitle;
    // A kind that has no filter bar leaves context and sort as they were, so a later selection
    // starts from them.
    QTest::newRow("resort hides") << area << byCategory << ItemKind::resort << false << area << byCategory;
    QTest::newRow("nothing hides") << category << byType << ItemKind::none << false << category << byType;
    QTest::newRow("icon category hides") << area << byCategory << ItemKind::iconCategory << false << area << byCategory;
}

void ContentListsTest::changeHook()
{
    QFETCH(POISortMenuContext, context);
    QFETCH(POISortType, sortType);
    QFETCH(ItemKind, kind);
    QFETCH(bool, showFilterBar);
    QFETCH(POISortMenuContext, expectedContext);
    QFETCH(POISortType, expectedSortType);

    ResortColumnState state;
    // A new state has no bar, so the rows that expect one show that applyPrimaryKind turned it on.
    QVERIFY(!state.showFilterBar);
    state.poiSortMenuContext = context;
    state.poiSortType = sortType;
    // The search text and the area filter are set to recognisable values, so the checks below
    // would notice if the hook reset them.
    state.searchText = u"kept"_qs;
    state.areaFilterType = AreaFilterType::categories;
    state.applyPrimaryKind(kind);
    QCOMPARE(state.showFilterBar, showFilterBar);
    QCOMPARE(state.poiSortMenuContext, expectedContext);
    QCOMPARE(state.poiSortType, expectedSortType);
    QCOMPARE(state.searchText, u"kept"_qs);
    // The enum value is wrapped because QCOMPARE needs the same type on both sides.
    QCOMPARE(state.areaFilterType, AreaFilterType(AreaFilterType::categories));

    // A point of interest changes nothing, whatever came before.
    const ResortColumnState before = state;
    // Compares the whole state, so the filter bar stays shown or hidden as the kind before it left
    // it.
    state.applyPrimaryKind(ItemKind::poi);
    QVERIFY(state == before);
}

void ContentListsTest::categoriesFilterBar_data()
{
    // The function keeps no state of its own: the bar's present visibility goes in and the next
    // one comes out.
    QTest::addColumn<bool>("before");
    QTest::addColumn<ItemKind>("kind");
    QTest::addColumn<bool>("after");

    QTest::newRow("category shows") << false << ItemKind::category << true;
    // The one kind here that hands the old value through, which takes two rows to show; for the
    // others the old value has no effect on what is expected.
    QTest::newRow("poi keeps shown") << true << ItemKind::poi << true;
    QTest::newRow("poi keeps hidden") << false << ItemKind::poi << false;
    QTest::newRow("nothing hides") << true << ItemKind::none << false;
    QTest::newRow("resort hides") << true << ItemKind::resort << false;
}

void ContentListsTest::categoriesFilterBar()
{
    QFETCH(bool, before);
    QFETCH(ItemKind, kind);
    QFETCH(bool, after);
    QCOMPARE(categoriesFilterBarAfter(kind, before), after);
}

void ContentListsTest::sortMenuRemapping_data()
{
    QTest::addColumn<POISortMenuContext>("context");
    QTest::addColumn<POISortType>("sortType");
    QTest::addColumn<POISortType>("expected");

    // The two contexts share Title and differ in the other choice. That one is translated to its
    // counterpart, so a grouped list stays grouped after the switch.
    QTest::newRow("to category: Category becomes Category Type")
        << POISortMenuContext::category << POISortType(POISortType::category) << POISortType(POISortType::type);
    QTest::newRow("to category: Title stays")
        << POISortMenuContext::category << POISortType(POISortType::title) << POISortType(POISortType::title);
    QTest::newRow("to area: Category Type becomes Category")
        << POISortMenuContext::area << POISortType(POISortType::type) << POISortType(POISortType::category);
    QTest::newRow("to area: Title stays")
        << POISortMenuContext::area << POISortType(POISortType::title) << POISortType(POISortType::title);
}

void ContentListsTest::sortMenuRemapping()
{
    QFETCH(POISortMenuContext, context);
    QFETCH(POISortType, sortType);
    QFETCH(POISortType, expected);
    QCOMPARE(POISortMenuContexts::remapped(context, sortType), expected);
    // The remapped sort must be one the menu offers in this context; otherwise no entry of the
    // menu would stand for the sort in use.
    QVERIFY(POISortMenuContexts::choices(context).contains(expected));
    QCOMPARE(POISortMenuContexts::choices(context).size(), 2);
}

void ContentListsTest::areaFilterTypeStrings_data()
{
    QTest::addColumn<QString>("text");
    // An int, so that a failed parse can be written as -1 beside the enum values.
    QTest::addColumn<int>("expected"); // -1: no value

    QTest::newRow("areas") << "areas" << int(AreaFilterType::areas);
    QTest::newRow("categories") << "categories" << int(AreaFilterType::categories);
    // The text is matched with its case, and an empty text is not taken for a default.
    QTest::newRow("capitalised") << "Areas" << -1;
    QTest::newRow("empty") << "" << -1;
}

void ContentListsTest::areaFilterTypeStrings()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<AreaFilterType> type = AreaFilterType::fromString(text);
    // The optional is checked before it is read; the value goes through the inner enum to become a
    // number.
    QCOMPARE(type ? int(AreaFilterType::Value(*type)) : -1, expected);
    // A text that parses must come back unchanged from id(), so a value written out as text can be
    // read in again.
    if (type)
        QCOMPARE(type->id(), text);
}

// Runs the class with a core application only, so the test needs no display. The moc file is
// included below because a Q_OBJECT class defined in a source file needs its generated code in the
// same translation unit.
QTEST_GUILESS_MAIN(ContentListsTest)
#include "tst_contentlists.moc"
