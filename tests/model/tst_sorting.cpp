/*
 * Checks how titles turn into sort keys, how text compares and how lists of records are ordered.
 * The text rules build up: one key drops a leading article, the next drops punctuation as well,
 * and plain order compares composed text by Unicode scalar; the order of points of interest rests
 * on all of these. Most tests come in pairs, where a slot ending in _data adds the rows that its
 * namesake then fetches one at a time. Records usually get their delivery position as id, so the
 * ids after a sort read as a permutation and show whether ties kept their order.
 */
#include "support/RecordBuilders.h"

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordSorting.h"
#include "model/Resort.h"
#include "model/SortKey.h"

#include <QTest>

#include <algorithm>

namespace {

using Fixture::idsOf;

// Records with ids "0", "1", ... in delivery order and the given integer keys.
template <typename Record>
QList<Record> withKeys(const QList<qint64> &keys, qint64 Record::*key)
{
    QList<Record> records;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        Record record;
        record.id = QString::number(i);
        // The member pointer selects the field, opening for resorts and locations, order for areas
        // and icon categories, so one table of keys can drive four sorts.
        record.*key = keys.at(i);
        records.append(record);
    }
    return records;
}

// Turns expected positions into the ids that withKeys hands out: 2, 0 becomes "2", "0".
QStringList idsFor(const QList<int> &indexes)
{
    QStringList ids;
    for (int index : indexes)
        ids.append(QString::number(index));
    return ids;
}

} // namespace

// The class has no fields; each test builds its own records, so the tests do not depend on their
// order.
class TestSorting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortKeyDropsOneLeadingArticle_data();
    void sortKeyDropsOneLeadingArticle();
    void titleKeyDropsPunctuation_data();
    void titleKeyDropsPunctuation();
    void plainOrderComparesScalarsOfNFC_data();
    void plainOrderComparesScalarsOfNFC();
    void integerKeyedRecordsSortStably_data();
    void integerKeyedRecordsSortStably();
    void areaKindsStayInterleaved();
    void poisSortByTitleKey_data();
    void poisSortByTitleKey();
    void poiTitleLessUsesOnlyTheTitle();
    void manyPOIsSortLikeAFew_data();
    void manyPOIsSortLikeAFew();
    void iconNamesSortInPlainOrder();
};

void TestSorting::sortKeyDropsOneLeadingArticle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");

    QTest::newRow("the") << QStringLiteral("The Old Mill") << QStringLiteral("Old Mill");
    // The article is recognised in any case, but the rest of the title is returned with its case
    // untouched.
    QTest::newRow("capitals keep case") << QStringLiteral("THE RIDE") << QStringLiteral("RIDE");
    QTest::newRow("a") << QStringLiteral("A Pirate's Life") << QStringLiteral("Pirate's Life");
    QTest::newRow("an") << QStringLiteral("An Island Tour") << QStringLiteral("Island Tour");
    QTest::newRow("mixed case article") << QStringLiteral("tHe ride") << QStringLiteral("ride");
    QTest::newRow("word starting with the") << QStringLiteral("Theater") << QStringLiteral("Theater");
    QTest::newRow("word starting with an") << QStringLiteral("Anaconda") << QStringLiteral("Anaconda");
    // An article counts only when a space follows it. A hyphen does not do, and neither does the
    // end of the text, so the next row keeps "the" as its own key.
    QTest::newRow("article before hyphen") << QStringLiteral("A-Frame Cabin") << QStringLiteral("A-Frame Cabin");
    QTest::newRow("article alone") << QStringLiteral("the") << QStringLiteral("the");
    // The article must stand at the very start. Leading space is neither skipped nor trimmed.
    QTest::newRow("leading space") << QStringLiteral(" The Old Mill") << QStringLiteral(" The Old Mill");
    // Here the space is present, so article and space both go and the key is empty.
    QTest::newRow("article and space only") << QStringLiteral("The ") << QString();
    // Exactly one space goes with the article, and the second remains as the first character of
    // the key.
    QTest::newRow("two spaces keep one") << QStringLiteral("The  Ride") << QStringLiteral(" Ride");
    QTest::newRow("only one article") << QStringLiteral("An An Island") << QStringLiteral("An Island");
    QTest::newRow("tab is not a space") << QStringLiteral("The\tRide") << QStringLiteral("The\tRide");
    QTest::newRow("no-break space is not a space") << QStringLiteral(u"The\u00A0Ride")
                                                   << QStringLiteral(u"The\u00A0Ride");
    // The combining mark joins the space into one visible character, which is no longer a plain
    // space, so the title is left whole.
    QTest::newRow("space with combining mark") << QStringLiteral(u"The \u0301Ride")
                                               << QStringLiteral(u"The \u0301Ride");
    // The emoji takes two UTF-16 units and does not combine with the space, so the article goes
    // and the pair must stay intact.
    QTest::newRow("non-ASCII after the space") << QStringLiteral(u"A \U0001F600 Show")
                                               << QStringLiteral(u"\U0001F600 Show");
    QTest::newRow("empty") << QString() << QString();
}

void TestSorting::sortKeyDropsOneLeadingArticle()
{
    QFETCH(QString, title);
    QFETCH(QString, key);
    QCOMPARE(sortKey(title), key);
}

void TestSorting::titleKeyDropsPunctuation_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");

    // Punctuation is taken out and not replaced by a space, so "Pirate's" closes up to "Pirates"
    // and matches a title written without the apostrophe.
    QTest::newRow("straight apostrophe") << QStringLiteral("A Pirate's Life") << QStringLiteral("Pirates Life");
    QTest::newRow("typographic apostrophe") << QStringLiteral(u"A Pirate\u2019s Life")
                                            << QStringLiteral("Pirates Life");
    // The spaces on both sides of the ampersand remain and are not merged. The sort row with "Fish
    // and Chips" depends on this.
    QTest::newRow("ampersand leaves two spaces") << QStringLiteral("Fish & Chips") << QStringLiteral("Fish  Chips");
    QTest::newRow("article after the start stays") << QStringLiteral("Flying Boats: The Ride")
                                                   << QStringLiteral("Flying Boats The Ride");
    // Underscore and hyphen go as well, so "a_b-c." becomes "abc". The space at the end of the key
    // is the one that stood before "!@%".
    QTest::newRow("punctuation kinds") << QStringLiteral("#1 *Star*, (Big) [x] /a_b-c. \"q\"? !@%")
                                       << QStringLiteral("1 Star Big x abc q ");
    QTest::newRow("quotes of other languages") << QStringLiteral(u"\u00ABLe\u00BB \u201EZug\u201C \u300Cx\u300D")
                                               << QStringLiteral("Le Zug x");
    // Unicode classes these characters as symbols and not as punctuation, so they remain part of
    // the key.
    QTest::newRow("symbols stay") << QStringLiteral("C++ $5 ~x ^ = |") << QStringLiteral("C++ $5 ~x ^ = |");
    // U+10100 is punctuation outside the basic plane, stored as two surrogates. A test of single
    // UTF-16 units would miss it, so the text has to be read by whole code points.
    QTest::newRow("supplementary punctuation") << QStringLiteral(u"a\U00010100b \U0001F600")
                                               << QStringLiteral(u"ab \U0001F600");
    // The full stop keeps the accent apart from the letter. Once it is gone they are neighbours
    // and must combine, so composing has to come after the removal.
    QTest::newRow("composed after removal") << QStringLiteral(u"Cafe.\u0301") << QStringLiteral(u"Caf\u00E9");
    QTest::newRow("article dropped before punctuation") << QStringLiteral("The Ride!") << QStringLiteral("Ride");
}

void TestSorting::titleKeyDropsPunctuation()
{
    QFETCH(QString, title);
    QFETCH(QString, key);
    QCOMPARE(titleKey(title), key);
}

void TestSorting::plainOrderComparesScalarsOfNFC_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order"); // -1: a first, 0: equal, 1: b first

    // Plain order knows no language rules: Z is 5A and a is 61, so every ASCII capital comes
    // before the small letters.
    QTest::newRow("capital before small") << QStringLiteral("Zebra Caf\u00E9") << QStringLiteral("apple stand") << -1;
    QTest::newRow("digit before capital") << QStringLiteral("1920s Diner") << QStringLiteral("Zebra") << -1;
    QTest::newRow("accented after ASCII") << QStringLiteral(u"\u00E9") << QStringLiteral("z") << 1;
    QTest::newRow("prefix first") << QStringLiteral("Ride") << QStringLiteral("Rides") << -1;
    QTest::newRow("empty first") << QString() << QStringLiteral("a") << -1;
    QTest::newRow("equal") << QStringLiteral("Ride") << QStringLiteral("Ride") << 0;
    // UTF-16 puts U+1F600 (D83D DE00) before U+FF21; scalar order puts it after.
    QTest::newRow("supplementary after high BMP") << QStringLiteral(u"\U0001F600") << QStringLiteral(u"\uFF21") << 1;
    // U+10000 starts with the unit D800 in UTF-16, which is below E000, so a comparison by code
    // units would give the opposite result.
    QTest::newRow("private use before supplementary") << QStringLiteral(u"x\uE000") << QStringLiteral(u"x\U00010000")
                                                      << -1;
    QTest::newRow("supplementary order") << QStringLiteral(u"\U0001F600") << QStringLiteral(u"\U0001F601") << -1;
    QTest::newRow("decomposed equals composed") << QStringLiteral(u"Cafe\u0301") << QStringLiteral(u"Caf\u00E9") << 0;
    // The dot below and the dot above belong to different combining classes, so normalising puts
    // them in one fixed order and both spellings become the same text.
    QTest::newRow("mark order is canonical") << QStringLiteral(u"a\u0323\u0307") << QStringLiteral(u"a\u0307\u0323")
                                             << 0;
    QTest::newRow("Hangul jamo equal syllable") << QStringLiteral(u"\u1100\u1161") << QStringLiteral(u"\uAC00") << 0;
    // The angstrom sign normalises to the letter U+00C5 even though nothing in it was decomposed
    // to begin with.
    QTest::newRow("singleton decomposition") << QStringLiteral(u"\u212B") << QStringLiteral(u"\u00C5") << 0;
    QTest::newRow("decomposed accent after z") << QStringLiteral(u"e\u0301") << QStringLiteral("ez") << 1;
}

void TestSorting::plainOrderComparesScalarsOfNFC()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Asking in both directions tells equal from greater: for order 0 neither side may be less.
    QCOMPARE(plainStringLess(a, b), order < 0);
    QCOMPARE(plainStringLess(b, a), order > 0);
    const int compared = compareScalars(plainOrderForm(a), plainOrderForm(b));
    // The sign of the result is what counts, not its size, so it is reduced to -1, 0 or 1. A
    // result of 5, for example, gives 1 - 0 = 1.
    QCOMPARE((compared > 0) - (compared < 0), order);
}

void TestSorting::integerKeyedRecordsSortStably_data()
{
    QTest::addColumn<QList<qint64>>("keys");
    QTest::addColumn<QList<int>>("expected"); // delivery positions in sorted order

    QTest::newRow("empty") << QList<qint64>{} << QList<int>{};
    QTest::newRow("one") << QList<qint64>{7} << QList<int>{0};
    // The key 0 at position 1 comes first, then 1999 at position 2, and the two records with 2001
    // stay as delivered, 0 before 3.
    QTest::newRow("years, none first, ties kept")
        << QList<qint64>{2001, 0, 1999, 2001} << QList<int>{1, 2, 0, 3};
    QTest::newRow("negative before zero") << QList<qint64>{0, -1, 3, -20} << QList<int>{3, 1, 0, 2};
    QTest::newRow("all equal keep order") << QList<qint64>{5, 5, 5, 5} << QList<int>{0, 1, 2, 3};
    QTest::newRow("already sorted") << QList<qint64>{1, 2, 2, 3} << QList<int>{0, 1, 2, 3};
    QTest::newRow("reversed with ties") << QList<qint64>{3, 2, 2, 1} << QList<int>{3, 1, 2, 0};
    // A comparison that subtracted the keys would overflow on these values; they have to be
    // compared directly.
    QTest::newRow("64-bit extremes") << QList<qint64>{std::numeric_limits<qint64>::max(), 0,
                                                      std::numeric_limits<qint64>::min()}
                                     << QList<int>{2, 1, 0};

    // Long enough that an unstable sort would swap ties: keys 4, 3, 2, 1, 0, 4, 3, ...
    QList<qint64> cycling;
    for (int i = 0; i < 60; ++i)
        cycling.append(4 - i % 5);
    QList<int> byKeyThenDelivery;
    for (int key = 0; key <= 4; ++key) {
        // Key k first appears at position 4 - k and then every fifth one: key 0 at 4, 9, up to 59,
        // and key 4 at 0, 5, up to 55. Each key has twelve positions, listed in rising order as a
        // stable sort must leave them.
        for (int i = 4 - key; i < 60; i += 5)
            byKeyThenDelivery.append(i);
    }
    QTest::newRow("many ties") << cycling << byKeyThenDelivery;
}

void TestSorting::integerKeyedRecordsSortStably()
{
    QFETCH(QList<qint64>, keys);
    QFETCH(QList<int>, expected);
    // The same expected ids hold for all four kinds of record, since each list is built from the
    // same keys.
    const QStringList expectedIds = idsFor(expected);

    auto resorts = withKeys(keys, &Resort::opening);
    sortResorts(resorts);
    QCOMPARE(idsOf(resorts), expectedIds);

    auto locations = withKeys(keys, &Location::opening);
    sortLocations(locations);
    QCOMPARE(idsOf(locations), expectedIds);

    auto areas = withKeys(keys, &Area::order);
    sortAreas(areas);
    QCOMPARE(idsOf(areas), expectedIds);

    auto iconCategories = withKeys(keys, &IconCategory::order);
    sortIconCategories(iconCategories);
    QCOMPARE(idsOf(iconCategories), expectedIds);
}

// The order number alone decides and the type does not group anything: record 5 has order 0,
// records 1 and 4 have 1, and records 0, 2 and 3 have 2, each group in delivery order.
void TestSorting::areaKindsStayInterleaved()
{
    const QList<std::pair<AreaType, qint64>> delivered = {
        {AreaType::areaGroup, 2}, {AreaType::area, 1},       {AreaType::hiddenArea, 2},
        {AreaType::area, 2},      {AreaType::areaGroup, 1}, {AreaType::areaGroup, 0},
    };
    QList<Area> areas;
    for (qsizetype i = 0; i < delivered.size(); ++i) {
        Area area;
        area.id = QString::number(i);
        area.title = QStringLiteral("Area %1").arg(i);
        area.type = delivered.at(i).first;
        area.order = delivered.at(i).second;
        areas.append(area);
    }
    // Kept from before the sort, when an area's id was also its index, so each sorted area can be
    // looked up by id and compared in all its fields.
    const QList<Area> original = areas;

    sortAreas(areas);

    QCOMPARE(idsOf(areas), (QStringList{"5", "1", "4", "0", "2", "3"}));
    // Each record moved whole.
    for (const Area &area : areas)
        QCOMPARE(area, original.at(area.id.toInt()));
}

void TestSorting::poisSortByTitleKey_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("expected"); // delivery positions in sorted order

    // "Ride!", "The Ride" and "Ride" share the key "Ride" and stay as 0, 1, 4. The digit comes
    // before them, and the small "apple stand" after the capital Z.
    QTest::newRow("scalar order, article and punctuation")
        << QStringList{"Ride!", "The Ride", "Zebra Caf\u00E9", "apple stand", "Ride", "1920s Diner"}
        << QList<int>{5, 0, 1, 4, 2, 3};
    // D83D.. sorts before FF21 by code unit, after it by scalar value.
    QTest::newRow("supplementary after high BMP")
        << QStringList{QStringLiteral(u"\U0001F600 Show"), QStringLiteral(u"\uFF21rcade"), QStringLiteral("Zoo")}
        << QList<int>{2, 1, 0};
    // The three accented spellings compose to the same key and tie. The plain "Cafe" goes first
    // because e is 65 and the composed letter is E9.
    QTest::newRow("canonically equivalent titles keep order")
        << QStringList{QStringLiteral(u"Cafe\u0301"), QStringLiteral(u"Caf\u00E9"), QStringLiteral(u"Cafe\u0301"),
                       QStringLiteral("Cafe")}
        << QList<int>{3, 0, 1, 2};
    QTest::newRow("apostrophes of both kinds tie")
        << QStringList{QStringLiteral(u"A Pirate\u2019s Life"), QStringLiteral("Pirates Life"),
                       QStringLiteral("A Pirate's Life"), QStringLiteral("Pirate")}
        << QList<int>{3, 0, 1, 2};
    // The ampersand title has the key "Fish  Chips", and its second space (20) is less than the a
    // (61) of "and".
    QTest::newRow("ampersand key before word") << QStringList{"Fish and Chips", "Fish & Chips"} << QList<int>{1, 0};
    // "The " has an empty key, so it ties with the empty title and stays behind it, and both come
    // before "B".
    QTest::newRow("empty title first") << QStringList{"B", "", "The "} << QList<int>{1, 2, 0};
}

void TestSorting::poisSortByTitleKey()
{
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, expected);

    QList<POI> pois;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        POI poi;
        poi.id = QString::number(i);
        poi.title = titles.at(i);
        pois.append(poi);
    }
    sortPOIs(pois);
    QCOMPARE(idsOf(pois), idsFor(expected));

    // The single-comparison predicate agrees with the sort.
    for (qsizetype i = 1; i < pois.size(); ++i) {
        // For neighbours in the sorted list the later one must not be less than the earlier. If
        // the earlier is not less either, the two tie and their ids must rise.
        QVERIFY(!poiTitleLess(pois.at(i), pois.at(i - 1)));
        if (poiTitleLess(pois.at(i - 1), pois.at(i)) == false)
            QVERIFY(pois.at(i - 1).id.toInt() < pois.at(i).id.toInt()); // a tie keeps delivery order
    }
}

// Both titles have the key "Mill". Prefix, suffix, year and category are set to differ, and any of
// them used as a tie-breaker could upset the checks below.
void TestSorting::poiTitleLessUsesOnlyTheTitle()
{
    POI a;
    a.id = QStringLiteral("a");
    a.title = QStringLiteral("Mill");
    a.titlePrefix = QStringLiteral("Zzz");
    a.opening = 2020;
    POI b;
    b.id = QStringLiteral("b");
    b.title = QStringLiteral("The Mill");
    b.titlePrefix = QStringLiteral("Aaa");
    b.titleSuffix = QStringLiteral("!");
    b.opening = 1900;
    b.category = Category::shop;

    QVERIFY(!poiTitleLess(a, b));
    QVERIFY(!poiTitleLess(b, a));
    QList<POI> pois{a, b};
    sortPOIs(pois);
    QCOMPARE(idsOf(pois), (QStringList{"a", "b"}));
    // Delivering the two the other way round must give the other order, which shows that the id
    // does not break ties either.
    pois = {b, a};
    sortPOIs(pois);
    QCOMPARE(idsOf(pois), (QStringList{"b", "a"}));

    // The list holds its own copies, so changing b now affects the direct comparison alone: "Lake"
    // comes before "Mill".
    b.title = QStringLiteral("Lake");
    QVERIFY(poiTitleLess(b, a));
}

// Enough titles to be sorted in runs on several threads, shared by many points of
// interest or each one's own: the order is the stable one by title key, as for a few.
void TestSorting::manyPOIsSortLikeAFew_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ownTitles");
    QTest::newRow("a few titles shared by many") << 70000 << false;
    QTest::newRow("a title of its own each") << 70000 << true;
    // 16383 is one less than 2 to the power of 14. The same order is expected whichever way the
    // titles are handled.
    QTest::newRow("just too few to group the titles") << 16383 << false;
}

void TestSorting::manyPOIsSortLikeAFew()
{
    QFETCH(int, count);
    QFETCH(bool, ownTitles);
    const QStringList words = {QStringLiteral("The Mill"), QStringLiteral("mill"), QStringLiteral(u"\u00C1rbol"),
                               QStringLiteral("Arbol"), QStringLiteral("Zephyr"), QStringLiteral("Mill!"),
                               QStringLiteral("A Pirate's Life"), QString()};
    QList<POI> pois;
    QList<QString> keys;
    for (int i = 0; i < count; ++i) {
        POI poi;
        poi.id = QString::number(i);
        // 7919 is odd and there are eight words, so the index runs through all of them: 0, 7, 6
        // and so on. The product stays below 2^31 for 70000 records. Own titles end in a falling
        // number, which makes each unique; otherwise every fifth record gets i % 13 added, giving
        // at most 8 * 14 = 112 different titles.
        poi.title = words.at((i * 7919) % words.size())
            + (ownTitles ? QString::number(count - i) : i % 5 ? QString() : QString::number(i % 13));
        // Appended in step with the records, because titleKeyOrder sees the keys alone and the
        // positions it returns are used to index pois.
        keys.append(titleKey(poi.title));
        pois.append(poi);
    }
    QList<POI> expected = pois;
    // The reference sorts whole records with the single-comparison predicate, a separate route to
    // the result that titleKeyOrder must match, ties included.
    std::stable_sort(expected.begin(), expected.end(), [](const POI &a, const POI &b) { return poiTitleLess(a, b); });
    const std::vector<qsizetype> order = titleKeyOrder(keys);
    // Checked first so that a short result is reported as such. As the ids are unique, a repeated
    // or lost position then shows up in the comparison of ids.
    QCOMPARE(qsizetype(order.size()), pois.size());
    QStringList sorted;
    for (qsizetype position : order)
        sorted.append(pois.at(position).id);
    QCOMPARE(sorted, idsOf(expected));
}

void TestSorting::iconNamesSortInPlainOrder()
{
    QStringList names{QStringLiteral("Icon/b"), QStringLiteral(u"Icon/\u00C1"), QStringLiteral("Icon/B"),
                      QStringLiteral("Icon/1"), QStringLiteral("Icon/_"), QStringLiteral("Icon/A")};
    // Names are compared as they stand, by scalar: 1 (31), A, B, underscore (5F), b (62), and the
    // accented capital (C1) last. Underscore therefore falls between capitals and small letters.
    sortIconNames(names);
    QCOMPARE(names, (QStringList{QStringLiteral("Icon/1"), QStringLiteral("Icon/A"), QStringLiteral("Icon/B"),
                                 QStringLiteral("Icon/_"), QStringLiteral("Icon/b"), QStringLiteral(u"Icon/\u00C1")}));
}

// Creates no application object at all, so what these tests call has to work without one, the
// large sorts included.
QTEST_APPLESS_MAIN(TestSorting)
#include "tst_sorting.moc"
