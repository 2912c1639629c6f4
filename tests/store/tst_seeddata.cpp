/*
 * Checks seed content from its two sources, generated sets and JSON files, and the way it takes
 * into a database. Some tests call SeedGenerator directly and compare the documents it returns, or
 * load them through a FirestoreManager and follow their references. Others start the seed program
 * as a separate process and judge it by exit code, printed text and the database file it leaves.
 * Each test makes its own database or temporary directory, so no content passes from one to the
 * next. A slot ending in _data fills the table for the slot of the same name, which runs once per
 * row.
 */
#include "SeedData.h"
#include "StoreTestSupport.h"

#include "model/DocumentLimits.h"
#include "model/ImageAsset.h"
#include "platform/DocumentJson.h"
#include "platform/SqliteDatabase.h"
#include "store/FirestoreManager.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

class TestSeedData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        silenceStoreLog();
    }

    void generatedSetIsDeterministicAndProportionate_data()
    {
        QTest::addColumn<int>("pois");
        QTest::addColumn<int>("resorts");
        QTest::addColumn<int>("areas");
        // Sizes do not grow in step. Areas are a tenth of the POIs at 1k and 10k, but the demo row
        // has 90 where a tenth would be 15; resorts stay at 3 up to 1k and reach 14 at 10k.
        QTest::newRow("demo size") << 150 << 3 << 90;
        QTest::newRow("1k") << 1000 << 3 << 100;
        QTest::newRow("10k") << 10000 << 14 << 1000;
    }
    void generatedSetIsDeterministicAndProportionate()
    {
        QFETCH(int, pois);
        QFETCH(int, resorts);
        QFETCH(int, areas);
        const SeedData data = SeedGenerator::generate(pois);
        QCOMPARE(data.pois.size(), pois);
        QCOMPARE(data.resorts.size(), resorts);
        // Five locations for each resort, so 15 in the first two rows and 70 in the 10k row.
        QCOMPARE(data.locations.size(), resorts * 5);
        QCOMPARE(data.areas.size(), areas);
        QCOMPARE(data.iconCategories.size(), 8);
        // A second call with the same count must give equal documents, identifiers included;
        // anything random or time-based in the generator would show here.
        const SeedData again = SeedGenerator::generate(pois);
        QCOMPARE(again.pois, data.pois);
        QCOMPARE(again.areas, data.areas);
    }

    void generatedSetLoadsWithEveryReferenceResolved_data()
    {
        QTest::addColumn<int>("pois");
        QTest::newRow("1k") << 1000;
        QTest::newRow("10k, read in slices") << 10000;
    }
    void generatedSetLoadsWithEveryReferenceResolved()
    {
        QFETCH(int, pois);
        const SeedData data = SeedGenerator::generate(pois);
        auto *database = new InMemoryDatabase;
        // Fills the database directly, past the store, so the store under test does nothing but
        // read.
        auto putAll = [&](const QString &collection, const QList<Document> &documents) {
            for (const Document &document : documents)
                database->putDocument(collection, document.id, document.fields);
        };
        // All five collections are in place before the store exists, so its listeners start from a
        // complete set and a reference left unresolved cannot be blamed on a late write.
        putAll(RecordDocuments::resortsCollection(), data.resorts);
        putAll(RecordDocuments::locationsCollection(), data.locations);
        putAll(RecordDocuments::areasCollection(), data.areas);
        putAll(RecordDocuments::poisCollection(), data.pois);
        putAll(RecordDocuments::iconCategoriesCollection(), data.iconCategories);
        FirestoreManager store(database, false);
        store.addListeners(false);
        // Thousands are read on a worker thread, and what they set off comes after.
        QTRY_VERIFY(store.pois().size() == pois && !store.hasWaitingWork());
        // The POI count can be right while references are still being filled in, so the test
        // settles and then waits once more for the store to have no work left. The checks below
        // hold only from that point.
        settle();
        QTRY_VERIFY(!store.hasWaitingWork());

        QCOMPARE(store.pois().size(), pois);
        QVERIFY(std::is_sorted(store.pois().begin(), store.pois().end(), &FirestoreManager::poiTitleLess));
        // Knowing the resort's id is not enough: the location must also carry the loaded resort
        // and not one that still has the placeholder title.
        for (const Location &location : store.locations())
            QVERIFY(store.hasResort(location.resort->id) && location.resort->title != Resort::placeholderTitle());
        // Counts how often the special cases occur. Without the check after the loop, a generator
        // that made no grouped or hidden areas would pass, because the assertion inside the if
        // would not run.
        int grouped = 0;
        int hidden = 0;
        for (const Area &area : store.areas()) {
            QVERIFY(store.hasLocation(area.location->id));
            // An area's group is itself an area, found by id in the same store, and it must have
            // the areaGroup type.
            if (area.groupID != Area::noAreaGroupAssigned()) {
                QCOMPARE(store.findArea(area.groupID)->type, AreaType::areaGroup);
                ++grouped;
            }
            hidden += area.type == AreaType::hiddenArea;
        }
        QVERIFY(grouped > 0 && hidden > 0 && !store.areaGroups().isEmpty());
        int twoPlaces = 0;
        for (const POI &poi : store.pois()) {
            QVERIFY(poi.unresolvedLocations.isEmpty());
            QVERIFY(!poi.locations.isEmpty());
            // A category with an empty allowedTypes() list puts no limit on the type, so
            // hasValidType() counts only when the list has entries.
            QVERIFY(poi.category.allowedTypes().isEmpty() || poi.hasValidType());
            QVERIFY(ImageAsset::allIcons().contains(poi.icon));
            // Adds 1 for a POI in more than one location; at least one is needed to show that
            // lists of several references resolve too.
            twoPlaces += poi.locations.size() > 1;
        }
        QVERIFY(twoPlaces > 0);
        for (const IconCategory &category : store.iconCategories()) {
            QVERIFY(!category.icons.isEmpty());
            for (const QString &icon : category.icons)
                QVERIFY2(ImageAsset::allIcons().contains(icon), qPrintable(icon));
        }
    }

    void jsonFileKeepsTypes()
    {
        QString error;
        // One field for each kind of JSON value. The empty iconCategories object shows that a
        // collection without documents is accepted.
        const auto data = SeedGenerator::fromJson(R"({
            "resorts": {"r1": {"title": "Harbor", "opening": 1971, "latitude": 28.5, "whole": 2.0,
                               "flag": true, "none": null, "list": [1, "x"], "map": {"k": -3}}},
            "iconCategories": {}
        })", &error);
        QVERIFY2(data, qPrintable(error));
        QCOMPARE(data->resorts.size(), 1);
        const DocumentFields &fields = data->resorts.first().fields;
        QCOMPARE(fields.find(QStringLiteral("opening"))->toInteger(), 1971);
        QCOMPARE(fields.find(QStringLiteral("latitude"))->toDouble(), 28.5);
        // 2.0 equals the integer 2 but was written with a fraction, so it must stay a double,
        // while 1971 above is read as an integer.
        QVERIFY(fields.find(QStringLiteral("whole"))->isDouble());
        QVERIFY(fields.find(QStringLiteral("flag"))->isBool());
        QVERIFY(fields.find(QStringLiteral("none"))->isNull());
        // The parentheses around the expected array keep the macro from taking the comma inside
        // the braces as the start of another argument.
        QCOMPARE(*fields.find(QStringLiteral("list"))->toArray(), (DocumentValue::Array{1, QStringLiteral("x")}));
        QCOMPARE(fields.find(QStringLiteral("map"))->toMap()->find(QStringLiteral("k"))->toInteger(), -3);
    }

    void jsonFileErrors_data()
    {
        // Each row gives a whole input file and a fragment of the expected message. The fragment
        // names the offset, document or rule, so a rejection for some other reason fails the row.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // The input is one byte long, so offset 1 is its end, where the parser still wanted more.
        QTest::newRow("not JSON") << QByteArray("{") << QStringLiteral("not valid JSON at offset 1");
        QTest::newRow("array at top") << QByteArray("[]") << QStringLiteral("one object of collections");
        QTest::newRow("unknown collection") << QByteArray(R"({"resort": {}})") << QStringLiteral("\u201Cresort\u201D");
        QTest::newRow("document not an object") << QByteArray(R"({"pois": {"p": 1}})")
                                                << QStringLiteral("\u201Cpois/p\u201D is not an object");
        QTest::newRow("identifier with slash") << QByteArray(R"({"pois": {"a/b": {}}})")
                                               << QStringLiteral("\u201Ca/b\u201D cannot be used");
        QTest::newRow("identifier dot") << QByteArray(R"({"pois": {".": {}}})")
                                        << QStringLiteral("\u201C.\u201D cannot be used");
        QTest::newRow("identifier __x__") << QByteArray(R"({"areas": {"__x__": {}}})")
                                          << QStringLiteral("\u201C__x__\u201D cannot be used");
        // 2000 one-byte letters, which is 500 over the limit named in the message.
        QTest::newRow("identifier of 2,000 bytes")
            << QByteArray(R"({"areas": {")") + QByteArray(2000, 'i') + QByteArray(R"(": {}}})")
            << QStringLiteral("exceed 1500 bytes");
        // Three of the four documents are bad, in two collections: ".", "__y__" and "..". The
        // count must cover them all, so reading may not stop at the first, and "ok" must not be
        // counted.
        QTest::newRow("every bad document is listed")
            << QByteArray(R"({"pois": {".": {}, "ok": {}, "__y__": {}}, "resorts": {"..": {}}})")
            << QStringLiteral("3 document(s) cannot be stored:\n  \u201C.\u201D cannot be used");
        // Offsets count bytes from 0. The c of the title is at 26, so the byte 0xC3, which needs a
        // continuation byte and meets the closing quote instead, is at 29.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"pois\": {\"p\": {\"title\": \"caf\xc3\"}}}")
                                       << QStringLiteral("offset 29: invalid UTF-8");
        QTest::newRow("overlong UTF-8") << QByteArray("{\"pois\": {\"p\": {\"title\": \"\xc0\xaf\"}}}")
                                        << QStringLiteral("invalid UTF-8");
        QTest::newRow("encoded surrogate") << QByteArray("{\"pois\": {\"p\": {\"title\": \"\xed\xa0\x80\"}}}")
                                           << QStringLiteral("invalid UTF-8");
        // In a raw string the backslash reaches the parser, so this tests a JSON escape, unlike
        // the rows above that put the bytes themselves into the input.
        QTest::newRow("lone high surrogate") << QByteArray(R"({"pois": {"p": {"title": "\ud83c!"}}})")
                                             << QStringLiteral("half a surrogate pair");
        QTest::newRow("lone low surrogate") << QByteArray(R"({"pois": {"p": {"title": "\udfa2"}}})")
                                            << QStringLiteral("half a surrogate pair");
        // The title alone is 1 << 20 = 1048576 bytes. The expected size is 62 more, so the measure
        // takes in more than the text of the value.
        QTest::newRow("over 1 MiB") << QByteArray(R"({"pois": {"p": {"title": ")") + QByteArray(1 << 20, 'x')
                + QByteArray(R"("}}})")
                                    << QStringLiteral("\u201Cpois/p\u201D is 1048638 bytes");
    }
    void jsonFileErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!SeedGenerator::fromJson(json, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // What the seed tool writes, ZEFA reads: the seed file, the database's writer and
    // its reader all stop at the same depth.
    void oneDepthLimitForSeedToolWriterAndReader_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("arrays");
        // Depth 1 and the limit itself must pass; one more than the limit and the two larger
        // depths must fail. Each depth runs with maps and with arrays, as both count as nesting.
        for (int depth : {1, DocumentLimits::maxNestingDepth, DocumentLimits::maxNestingDepth + 1, 50, 61}) {
            for (bool arrays : {false, true}) {
                QTest::addRow("%s %d deep", arrays ? "arrays" : "maps", depth) << depth << arrays;
            }
        }
    }
    void oneDepthLimitForSeedToolWriterAndReader()
    {
        QFETCH(int, depth);
        QFETCH(bool, arrays);
        const bool allowed = depth <= DocumentLimits::maxNestingDepth;
        // Built from the inside out: depth 2 with maps gives {"k": {"k": "bottom"}}. The string at
        // the bottom is no level of its own.
        QByteArray nested = "\"bottom\"";
        for (int i = 0; i < depth; ++i)
            nested = arrays ? QByteArray("[" + nested + "]") : QByteArray("{\"k\": " + nested + "}");

        QString error;
        // p1 is flat and valid in every row, so when p2 is too deep the whole file is refused, not
        // just that document.
        const auto data = SeedGenerator::fromJson(R"({"pois": {"p1": {"title": "Kept"}, "p2": {"f": )" + nested + "}}}",
                                                  &error);
        QCOMPARE(bool(data), allowed);
        // Either wording will do: one states the limit, the other the depth of this row.
        QVERIFY2(allowed || error.contains(QStringLiteral("more than 20 deep"))
                     || error.contains(QStringLiteral("nests maps and arrays %1 deep").arg(depth)),
                 qPrintable(error));

        // The same nesting as a value in memory, so that the database's writer and reader are
        // tested without the seed parser in front of them.
        DocumentValue value = QStringLiteral("bottom");
        for (int i = 0; i < depth; ++i)
            value = arrays ? DocumentValue(DocumentValue::Array{value}) : DocumentValue(DocumentFields{{"k", value}});
        const DocumentFields fields{{"f", value}};
        // The map of fields itself is not counted: {"f": "bottom"} would have depth 0, so the
        // depth here equals the number of turns in the loop.
        QCOMPARE(DocumentLimits::nestingDepth(fields), depth);
        QCOMPARE(bool(DocumentJson::decode(DocumentJson::encode(fields))), allowed);

        QTemporaryDir dir;
        SqliteDatabase database(dir.filePath(QStringLiteral("zefa.sqlite")));
        // writeDocuments answers with an error or nothing, hence the negation: no error is
        // expected exactly when the depth is allowed.
        QCOMPARE(!database.writeDocuments(RecordDocuments::poisCollection(), {{QStringLiteral("p2"), fields}}), allowed);
        if (allowed) {
            // data may be dereferenced here because the comparison above tied it to allowed. p2 is
            // already stored, so this write replaces it and adds p1, which makes two documents.
            QVERIFY(!SeedGenerator::write(database, *data));
            std::optional<CollectionSnapshot> read;
            database.getDocuments(RecordDocuments::poisCollection(), [&](auto snapshot, auto) { read = snapshot; });
            QTRY_VERIFY(read);
            QCOMPARE(read->documents.size(), 2);
            QVERIFY(read->unreadable.isEmpty());
            // p2 comes second, after p1, and must equal the fields built in memory although it
            // went through the JSON text, the database and back.
            QCOMPARE(read->documents.at(1).fields, fields);
        }
    }

    void toolWritesNothingOfAFileWithABadDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        QFile json(dir.filePath(QStringLiteral("content.json")));
        QVERIFY(json.open(QIODevice::WriteOnly));
        // Only "__x__" is bad; the resort and "ride" could be stored. That makes the check at the
        // end meaningful.
        json.write(R"({"resorts": {"harbor": {"title": "Harbor Bay"}}, "pois": {"ride": {}, "__x__": {}}})");
        // Closing flushes the buffer; the other process might otherwise read an incomplete file.
        json.close();
        QProcess tool;
        tool.start(QStringLiteral(ZEFA_SEED_PATH), {QStringLiteral("--json"), json.fileName(),
                                                    QStringLiteral("--database"), path});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        const QString output = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(output.contains(QStringLiteral("\u201C__x__\u201D cannot be used as a document identifier")),
                 qPrintable(output));
        // Not even an empty database file may appear, so the tool has to check the whole input
        // before it opens the database.
        QVERIFY(!QFile::exists(path));
    }

    void toolSeedsOnlyAnEmptyDatabase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        // Runs the tool to its end and returns the exit code with both outputs joined, standard
        // output first. The database path is added here, so all the runs share one file.
        auto run = [&](const QStringList &arguments) {
            QProcess tool;
            tool.start(QStringLiteral(ZEFA_SEED_PATH), arguments + QStringList{QStringLiteral("--database"), path});
            tool.waitForFinished(60000);
            return std::pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()));
        };

        auto [code, output] = run({QStringLiteral("--demo"), QStringLiteral("--if-empty")});
        QCOMPARE(code, 0);
        QVERIFY2(output.startsWith(QStringLiteral("Wrote 3 resorts")), qPrintable(output));
        // The database object is a temporary that goes away at the end of the statement, so this
        // process has no connection open when the tool runs again.
        const qint64 count = *SqliteDatabase(path).documentCount();
        QVERIFY(count > 150);

        // A database with content is no failure under --if-empty: the exit code stays 0 and only
        // the text and the unchanged count show that nothing was written.
        std::tie(code, output) = run({QStringLiteral("--pois"), QStringLiteral("2000"), QStringLiteral("--if-empty")});
        QCOMPARE(code, 0);
        QVERIFY2(output.contains(QStringLiteral("nothing written")), qPrintable(output));
        QCOMPARE(*SqliteDatabase(path).documentCount(), count);

        // Two options that contradict each other give 2, apart from the 1 that other tests here
        // expect for content or a file the tool cannot use.
        std::tie(code, output) = run({QStringLiteral("--demo"), QStringLiteral("--pois"), QStringLiteral("5")});
        QCOMPARE(code, 2);
    }

    void anotherProcessesWriteReachesAListenerWithinOneSecond()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        SqliteDatabase database(path);
        QVERIFY(database.isOpen());
        QList<Document> seen;
        int deliveries = 0;
        // A delivery without a snapshot is counted but leaves the last documents in place.
        database.addSnapshotListener(QStringLiteral("resorts"), [&](auto snapshot, auto) {
            ++deliveries;
            if (snapshot)
                seen = snapshot->documents;
        });
        // Waits for the first snapshot, taken before the tool runs. What arrives later can then
        // only come from the other process's write.
        QTRY_COMPARE(deliveries, 1);

        QFile json(dir.filePath(QStringLiteral("resorts.json")));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(R"({"resorts": {"harbor": {"title": "Harbor Bay", "opening": 1971}}})");
        json.close();
        QProcess tool;
        tool.start(QStringLiteral(ZEFA_SEED_PATH),
                   {QStringLiteral("--json"), json.fileName(), QStringLiteral("--database"), path});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);

        // The second starts when the tool has ended. waitForFinished blocks this thread without
        // running its event loop, so it is this wait that lets the listener be called.
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() == 1, 1000);
        QCOMPARE(seen.first().id, QStringLiteral("harbor"));
        QCOMPARE(seen.first().fields.find(QStringLiteral("opening"))->toInteger(), 1971);
    }

    void toolLeavesAnUnusableFileAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'n'));
        file.close();
        QProcess tool;
        tool.start(QStringLiteral(ZEFA_SEED_PATH), {QStringLiteral("--demo"), QStringLiteral("--database"), path});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        // The tool must recognize by content that the file is no database, as it exists and can be
        // read.
        QVERIFY(tool.readAllStandardError().contains("not a database"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares all 4096 bytes, so a file cut short, overwritten or extended would fail.
        QCOMPARE(file.readAll(), QByteArray(4096, 'n'));
    }
};

// Supplies a main with a QCoreApplication: an event loop for the waits above, but no display
// needed.
QTEST_GUILESS_MAIN(TestSeedData)
#include "tst_seeddata.moc"
