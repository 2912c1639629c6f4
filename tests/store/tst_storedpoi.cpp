/*
 * Checks that poiFromStoredText(), which reads a point of interest straight from its stored text,
 * yields the same record as decoding the text and handing the fields to poiFromDocument(). A table
 * of texts states for each whether it is taken in place, and a second test tries random changes to
 * the stored form. Both build the expected record with decoded() and compare through
 * withPlaceIDsOf(), because places get random identifiers on reading. Refusing a changed text is
 * no failure there; taking it and reading something else is.
 */
#include "model/ModelTestSupport.h"
#include "platform/DocumentJson.h"
#include "store/StoredPOI.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// A point of interest as every writer stores it, in two places.
const QByteArray kStored = R"([["title",{"string":"Space Mountain"}],["titlePrefix",{"string":""}],)"
                           R"(["titleSuffix",{"string":"II"}],["icon",{"string":"Icon/ThrillRide"}],)"
                           R"(["category",{"string":"attraction"}],["categoryType",{"string":"thrillRide"}],)"
                           R"(["status",{"string":"retired"}],["opening",{"integer":"1975"}],)"
                           R"(["resort",{"string":"R1"}],["locations",{"array":[)"
                           R"({"map":[["location",{"string":"L1"}],["area",{"string":"A1"}],)"
                           R"(["latitude",{"double":"28.4"}],["longitude",{"double":"-81.5"}]]},)"
                           R"({"map":[["location",{"string":"L2"}],["area",{"string":"G1"}],)"
                           R"(["latitude",{"double":"0"}],["longitude",{"double":"0"}]]}]}]])";

// Replaces every occurrence of `from`. The assertion stops a debug build when the pattern no
// longer occurs in the text, as the row would otherwise test the unchanged document under a wrong
// name.
QByteArray changed(QByteArray text, const QByteArray &from, const QByteArray &to)
{
    Q_ASSERT(text.contains(from));
    return text.replace(from, to);
}

} // namespace

class StoredPOITest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsDecodedFieldsRead_data();
    void readsAsDecodedFieldsRead();
    void takesNothingDecodingRefusesOrReadsOtherwise();

private:
    // The record poiFromDocument() makes of the decoded text; false when it cannot be decoded.
    bool decoded(const QByteArray &text, POI &poi) const
    {
        const std::optional<DocumentFields> fields = DocumentJson::decode(text);
        // The text holds neither identifier nor revision, so both come from m_head, as they do for
        // the reader in place. On failure `poi` keeps the value the caller gave it.
        if (fields)
            poi = RecordDocuments::poiFromDocument(Document{m_head.id, *fields, m_head.revision}, m_fixture.index);
        return fields.has_value();
    }

    // The record read in place, its places' random identifiers made those of `like`.
    static POI withPlaceIDsOf(POI poi, const POI &like)
    {
        POILocationSet places;
        for (qsizetype i = 0; i < poi.locations.size(); ++i) {
            POILocation place = poi.locations.at(i);
            // Places are paired by position. One beyond the end of `like` keeps its own
            // identifier, so at(i) is not asked for an index out of range.
            if (i < like.locations.size())
                place.id = like.locations.at(i).id;
            places.append(place);
        }
        poi.locations = places;
        return poi;
    }

    // Both readers resolve resort and area identifiers through this one index, so a difference
    // between their records comes from reading the text.
    RecordFixture m_fixture;
    Document m_head{QStringLiteral("P1"), {}, DocumentRevision::counter(4)};
};

void StoredPOITest::readsAsDecodedFieldsRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("taken");

    // Unlike kStored, this record has a title prefix, another category and a negative opening
    // year, and its text comes from the encoder itself instead of being written by hand.
    const POI written = [this] {
        POI poi = Fixture::poi(QStringLiteral("P1"), m_fixture.resorts.at(1), m_fixture.areas, Category::dining,
                               CategoryType::tableService);
        poi.titlePrefix = QStringLiteral("The");
        poi.opening = -12;
        return poi;
    }();
    QTest::newRow("written by the store") << DocumentJson::encode(RecordDocuments::writePOIDocument(written)) << true;
    QTest::newRow("as every writer stores it") << kStored << true;
    QTest::newRow("white space between tokens")
        << changed(changed(kStored, R"(["title",{"string":)", " [ \"title\" ,\n{ \"string\"\t: "),
                   R"({"integer":"1975"})", R"({ "integer" : "1975" } )")
        << true;
    // The raw strings leave the backslashes for the JSON reader. The accented letter comes once as
    // an escape and once as its two UTF-8 bytes, and the last two escapes are a surrogate pair
    // that must join into the single character U+1F3A2.
    QTest::newRow("escapes and other scripts in a title")
        << changed(kStored, "Space Mountain", R"(\"Caf\u00e9\" \\ Caf)" "\xc3\xa9" R"( \ud83c\udfa2)") << true;
    QTest::newRow("integer and NaN coordinates")
        << changed(changed(kStored, R"({"double":"28.4"})", R"({"integer":"28"})"), R"({"double":"-81.5"})",
                   R"({"double":"NaN"})")
        << true;
    QTest::newRow("a place without coordinates")
        << changed(kStored, R"(,["latitude",{"double":"28.4"}],["longitude",{"double":"-81.5"}])", "") << true;
    // The pattern is 10 characters long, so the cut falls just inside the array. The four
    // characters added close the array, its value, the field and the document.
    QTest::newRow("no places")
        << kStored.left(kStored.indexOf(R"({"array":[)") + 10) + "]}]]" << true;

    // Read from the decoded fields instead.
    QTest::newRow("a field of another kind") << changed(kStored, R"([["title")", R"([["notes",{"null":null}],["title")")
                                            << false;
    // The two values differ, so a reader that took either one without noticing the repetition
    // would have to choose between them.
    QTest::newRow("a field twice") << changed(kStored, R"(["status",{"string":"retired"}])",
                                              R"(["status",{"string":"retired"}],["status",{"string":"available"}])")
                                   << false;
    QTest::newRow("no title") << changed(kStored, R"(["title",{"string":"Space Mountain"}],)", "") << false;
    QTest::newRow("a title of another type") << changed(kStored, R"({"string":"Space Mountain"})", R"({"integer":"7"})")
                                             << false;
    QTest::newRow("an unknown category") << changed(kStored, R"("attraction")", R"("parade")") << false;
    QTest::newRow("a fractional opening") << changed(kStored, R"({"integer":"1975"})", R"({"double":"1975.5"})")
                                          << false;
    QTest::newRow("a resort not loaded") << changed(kStored, R"({"string":"R1"})", R"({"string":"R9"})") << false;
    QTest::newRow("a place in an area not loaded") << changed(kStored, R"({"string":"G1"})", R"({"string":"G9"})")
                                                   << false;
    QTest::newRow("a place that is no map") << changed(kStored, R"({"array":[)", R"({"array":[{"string":"A1"},)")
                                            << false;
    QTest::newRow("a place with another field")
        << changed(kStored, R"(["area",{"string":"A1"}])", R"(["area",{"string":"A1"}],["note",{"string":"x"}])")
        << false;
    // The escape stands for the letter S, so the decoded key is still titleSuffix; the reader in
    // place is expected to leave such a spelling to the decoder.
    QTest::newRow("a key written with an escape") << changed(kStored, R"("titleSuffix")", R"("title\u0053uffix")")
                                                  << false;
    QTest::newRow("a geo point coordinate")
        << changed(kStored, R"({"double":"28.4"})", R"({"geoPoint":["28.4","-81.5"]})") << false;
    // The byte c3 opens a two-byte sequence, but 28 cannot continue one. The literal is split
    // before "ce" because c and e are hexadecimal digits and would be taken into the escape.
    QTest::newRow("malformed UTF-8 in a title") << changed(kStored, "Space", "Sp\xc3\x28" "ce") << false;
    QTest::newRow("text after the document") << kStored + " []" << false;
    // Removes the brackets that close the locations value, its field and the document, so
    // everything before the cut is still well formed.
    QTest::newRow("cut short") << kStored.left(kStored.size() - 3) << false;
}

void StoredPOITest::readsAsDecodedFieldsRead()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, taken);

    const std::optional<POI> inPlace = poiFromStoredText(m_head, text, m_fixture.index);
    // Checked before the early return, so a row fails both when a text is refused unexpectedly and
    // when one is taken that should not be.
    QCOMPARE(inPlace.has_value(), taken);
    if (!inPlace)
        return;
    POI expected;
    QVERIFY(decoded(text, expected));
    QVERIFY(expected.unresolvedLocations.isEmpty());
    QCOMPARE(withPlaceIDsOf(*inPlace, expected), expected);
}

// Texts a byte or a few away from the stored form: whatever is read in place is
// exactly what decoding and reading the fields makes of it.
void StoredPOITest::takesNothingDecodingRefusesOrReadsOtherwise()
{
    // JSON punctuation, pieces of numbers and escapes, a control character and the two bytes of
    // one UTF-8 letter, which make malformed text when they are put in singly.
    static const QByteArray kBytes = QByteArrayLiteral("\"\\[]{},: a0e-.\x01\xc3\xa9");
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(23);
    // Counts the texts taken in place; without it the test would also pass if the reader refused
    // all of them.
    int taken = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray text = kStored;
        // The upper bound is exclusive, so each text gets one to three changes. A change may hit
        // the same position again or write the byte that is already there.
        for (int change = random.bounded(1, 4); change > 0; --change) {
            const qsizetype at = random.bounded(text.size());
            const char byte = kBytes.at(random.bounded(kBytes.size()));
            switch (random.bounded(3)) {
            case 0: text.remove(at, 1); break;
            case 1: text.insert(at, byte); break;
            default: text[at] = byte; break;
            }
        }
        const std::optional<POI> inPlace = poiFromStoredText(m_head, text, m_fixture.index);
        if (!inPlace)
            continue;
        ++taken;
        POI expected;
        if (!decoded(text, expected))
            QFAIL(qPrintable(QStringLiteral("read in place, but not decodable: ") + QString::fromUtf8(text)));
        QCOMPARE(withPlaceIDsOf(*inPlace, expected), expected);
    }
    QVERIFY(taken > 0); // some changes (in a title, say) leave a readable document
}

QTEST_GUILESS_MAIN(StoredPOITest)
#include "tst_storedpoi.moc"
