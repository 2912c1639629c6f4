/*
 * Checks fuzzy text matching, ranked search and icon flipping in the Pelmora helpers. A pattern's
 * characters must turn up in the text in order, and a match reports its weight and the ranges it
 * covered. In the tables a run of n characters adds n(n+1)/2 to the weight. The search tests run
 * the same matching over lists, first of a small local type and then of POI records. The _data
 * slots fill tables that Qt Test feeds row by row to the slot of the same name.
 */
#include "model/POI.h"
#include "toolbox/FlippedImage.h"
#include "toolbox/FuzzySearch.h"

#include <QPainter>
#include <QTest>

using Pelmora::FuzzySearchMatchResult;
using Pelmora::FuzzySearchString;
using Pelmora::TextRange;
using Ranges = QList<TextRange>;

// Lets a list of ranges be a test column. It stands outside the unnamed namespace because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(Ranges)

namespace {

struct Named
{
    QString name;
    QString searchableString() const { return name; }
};

} // namespace

class TestToolbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fuzzyMatch_data();
    void fuzzyMatch();
    void preparedCharacters();
    void fuzzySearchOrdersByWeight();
    void pointsOfInterestAreSearchable();
    void resultEqualityAndHash();
    void flippedImage_data();
    void flippedImage();
};

void TestToolbox::fuzzyMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("weight");
    QTest::addColumn<Ranges>("ranges");

    // Ranges are {start, length} in characters. "a" and "c" are two runs of one, 1 + 1 = 2, while
    // "ab" in the next row is one run, 1 + 2 = 3.
    QTest::newRow("separate characters") << "abc" << "ac" << qint64(2) << Ranges{{0, 1}, {2, 1}};
    QTest::newRow("one run") << "abc" << "ab" << qint64(3) << Ranges{{0, 2}};
    QTest::newRow("wrong order") << "abc" << "ca" << qint64(0) << Ranges{};
    QTest::newRow("capital pattern prefix") << "Hello world" << "HELLO" << qint64(15) << Ranges{{0, 5}};
    QTest::newRow("pattern longer than text") << "abc" << "abcd" << qint64(0) << Ranges{};
    QTest::newRow("empty text") << "" << "a" << qint64(0) << Ranges{};
    // An empty pattern counts as no match, weight 0 without ranges, rather than as matching
    // everything.
    QTest::newRow("empty pattern") << "abc" << "" << qint64(0) << Ranges{};
    QTest::newRow("later characters only close the run") << "abab" << "ab" << qint64(3) << Ranges{{0, 2}};
    QTest::newRow("skips separators") << "a-b-c" << "abc" << qint64(3)
                                      << Ranges{{0, 1}, {2, 1}, {4, 1}};
    // The "a" at 1 is taken and not given up, so "b" comes from 4 and the weight is 2, though the
    // run at 3 and 4 would be worth 3.
    QTest::newRow("greedy first occurrence") << "xaxab" << "ab" << qint64(2) << Ranges{{1, 1}, {4, 1}};
    QTest::newRow("runs add up") << "big thunder" << "bigthu" << qint64(6 + 6)
                                 << Ranges{{0, 3}, {4, 3}};
    QTest::newRow("accented text, plain pattern") << QStringLiteral("Caf\u00e9") << "cafe" << qint64(10)
                                                  << Ranges{{0, 4}};
    // Accents fold on the text's side only: "é" in the text meets a plain "e", but an "é" in the
    // pattern needs one in the text.
    QTest::newRow("plain text, accented pattern") << "Cafe" << QStringLiteral("caf\u00e9") << qint64(0)
                                                  << Ranges{};
    QTest::newRow("decomposed text, composed pattern")
        << QStringLiteral("Cafe\u0301") << QStringLiteral("caf\u00e9") << qint64(10) << Ranges{{0, 4}};
    QTest::newRow("composed text, decomposed pattern")
        << QStringLiteral("Caf\u00e9") << QStringLiteral("cafe\u0301") << qint64(10) << Ranges{{0, 4}};
    QTest::newRow("combining mark is part of its character")
        << "cafe" << QStringLiteral("cafe\u0301") << qint64(0) << Ranges{};
    // Three emoji joined by U+200D are a single character, so "x" is at 1 although eight UTF-16
    // units come before it.
    QTest::newRow("emoji sequence is one character")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467x") << "x" << qint64(1)
        << Ranges{{1, 1}};
    QTest::newRow("emoji matched by itself")
        << QStringLiteral("a\U0001F1EB\U0001F1F7b") << QStringLiteral("\U0001F1EB\U0001F1F7b") << qint64(3)
        << Ranges{{1, 2}};
    QTest::newRow("multi-character ASCII form fails")
        << QStringLiteral("\U0001F1EB\U0001F1F7") << "??" << qint64(0) << Ranges{};
    QTest::newRow("upper-case accented text") << QStringLiteral("\u00c9PCOT") << "epcot" << qint64(15)
                                              << Ranges{{0, 5}};
}

void TestToolbox::fuzzyMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(qint64, weight);
    QFETCH(Ranges, ranges);

    const FuzzySearchMatchResult result = FuzzySearchString(text).fuzzyMatch(pattern);
    QCOMPARE(result.weight, weight);
    QCOMPARE(result.matchedParts, ranges);
}

void TestToolbox::preparedCharacters()
{
    // The content is lower-cased and keeps its accents; the normalized content is the ASCII form
    // that a plain pattern can meet.
    const FuzzySearchString prepared(QStringLiteral("A\u00c9\u65e5\U0001F1EB\U0001F1F7"));
    QCOMPARE(prepared.characters.size(), 4);
    QCOMPARE(prepared.characters.at(0).content, u"a");
    QCOMPARE(prepared.characters.at(0).normalizedContent, u"a");
    QCOMPARE(prepared.characters.at(1).content, QStringLiteral("\u00e9"));
    QCOMPARE(prepared.characters.at(1).normalizedContent, u"e");
    // No ASCII form: the lossy conversion gives a question mark per scalar.
    QCOMPARE(prepared.characters.at(2).normalizedContent, u"?");
    QCOMPARE(prepared.characters.at(3).normalizedContent, u"??");
    // A lone combining mark converts to nothing and keeps itself.
    QCOMPARE(FuzzySearchString(QStringLiteral("\u0301")).characters.at(0).normalizedContent,
             QStringLiteral("\u0301"));
}

void TestToolbox::fuzzySearchOrdersByWeight()
{
    const QList<Named> items{{"Space Mountain"}, {"Spaceship Earth"}, {"Splash"}, {"Dumbo"}};

    // "spa" is one run in both names that start with "Space", 1 + 2 + 3 = 6. "Splash" breaks after
    // "sp" and gives 3 + 1 = 4, and "Dumbo" drops out. The order of the two equal hits is left
    // open.
    const auto hits = Pelmora::fuzzySearch(items, QStringLiteral("spa"));
    QCOMPARE(hits.size(), 3u);
    QCOMPARE(hits.at(0).result.weight, 6);
    QCOMPARE(hits.at(2).item.name, u"Splash");
    QCOMPARE(hits.at(2).result.weight, 4);
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE(hits.at(2).result.matchedParts, (Ranges{{0, 2}, {3, 1}}));

    QVERIFY(Pelmora::fuzzySearch(items, QStringLiteral("xyz")).empty());
    QVERIFY(Pelmora::fuzzySearch(items, QString()).empty());
    QCOMPARE(Pelmora::fuzzyMatch(Named{"abc"}, QStringLiteral("ac")),
             (FuzzySearchMatchResult{2, {{0, 1}, {2, 1}}}));
}

void TestToolbox::pointsOfInterestAreSearchable()
{
    POI mountain;
    mountain.title = QStringLiteral("Space Mountain");
    POI falls;
    falls.title = QStringLiteral("Splash Mountain");
    falls.titleSuffix = QStringLiteral("Falls");
    const auto hits = Pelmora::fuzzySearch(QList<POI>{mountain, falls}, QStringLiteral("falls"));
    QCOMPARE(hits.size(), 1u);
    QCOMPARE(hits.at(0).item.title, QStringLiteral("Splash Mountain"));
    // The text is " Splash Mountain Falls": the suffix starts at character 17.
    QCOMPARE(hits.at(0).result.matchedParts, (Ranges{{17, 5}}));
}

void TestToolbox::resultEqualityAndHash()
{
    const FuzzySearchMatchResult a{2, {{0, 1}, {2, 1}}};
    const FuzzySearchMatchResult b{2, {{0, 1}, {2, 1}}};
    // Has the weight of the other two but different ranges, so equality and hash must take in the
    // matched parts.
    const FuzzySearchMatchResult c{2, {{0, 2}}};
    QCOMPARE(a, b);
    QCOMPARE(qHash(a, 7), qHash(b, 7));
    QVERIFY(a != c);
    QVERIFY(qHash(a) != qHash(c));
}

void TestToolbox::flippedImage_data()
{
    QTest::addColumn<bool>("horizontally");
    QTest::addColumn<bool>("vertically");
    // Where the corner painted at (0, 0) ends up; a flip of 8 pixels sends coordinate 0 to 7.
    QTest::addColumn<QPoint>("redCorner");

    QTest::newRow("unchanged") << false << false << QPoint(0, 0);
    QTest::newRow("left to right") << true << false << QPoint(7, 0);
    QTest::newRow("top to bottom") << false << true << QPoint(0, 7);
    QTest::newRow("both") << true << true << QPoint(7, 7);
}

void TestToolbox::flippedImage()
{
    QFETCH(bool, horizontally);
    QFETCH(bool, vertically);
    QFETCH(QPoint, redCorner);

    QImage source(8, 8, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the image is finished before a pixmap is
    // made from it.
    QPainter(&source).fillRect(0, 0, 2, 2, Qt::red);
    QIcon icon(QPixmap::fromImage(source));
    icon.setIsMask(true);

    const QIcon flipped = Pelmora::flippedImage(icon, horizontally, vertically);
    QVERIFY(flipped.isMask());
    const QImage drawn = flipped.pixmap(QSize(8, 8), 1.0).toImage();
    QCOMPARE(drawn.size(), QSize(8, 8));
    QCOMPARE(QColor(drawn.pixel(redCorner)), QColor(Qt::red));
    // The diagonally opposite corner must be empty: with red expected at (7, 0), this looks at (0,
    // 7).
    QCOMPARE(qAlpha(drawn.pixel(7 - redCorner.x(), 7 - redCorner.y())), 0);
    if (!horizontally && !vertically)
        QCOMPARE(drawn.convertToFormat(source.format()), source);

    // The mask flag has to follow the source icon, not be set on every result.
    icon.setIsMask(false);
    QVERIFY(!Pelmora::flippedImage(icon, horizontally, vertically).isMask());
}

QTEST_MAIN(TestToolbox)
#include "tst_toolbox.moc"
