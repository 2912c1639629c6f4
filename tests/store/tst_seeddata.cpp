#include "StoreTestSupport.h"

#include "SeedData.h"
#include "model/ImageAsset.h"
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
        QCOMPARE(data.locations.size(), resorts * 5);
        QCOMPARE(data.areas.size(), areas);
        QCOMPARE(data.iconCategories.size(), 8);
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
        auto putAll = [&](const QString &collection, const QList<Document> &documents) {
            for (const Document &document : documents)
                database->putDocument(collection, document.id, document.fields);
        };
        putAll(RecordDocuments::resortsCollection(), data.resorts);
        putAll(RecordDocuments::locationsCollection(), data.locations);
        putAll(RecordDocuments::areasCollection(), data.areas);
        putAll(RecordDocuments::poisCollection(), data.pois);
        putAll(RecordDocuments::iconCategoriesCollection(), data.iconCategories);
        FirestoreManager store(database, false);
        store.addListeners(false);
        settle();

        QCOMPARE(store.pois().size(), pois);
        QVERIFY(std::is_sorted(store.pois().begin(), store.pois().end(), &FirestoreManager::poiTitleLess));
        for (const Location &location : store.locations())
            QVERIFY(store.hasResort(location.resort->id) && location.resort->title != Resort::placeholderTitle());
        int grouped = 0;
        int hidden = 0;
        for (const Area &area : store.areas()) {
            QVERIFY(store.hasLocation(area.location->id));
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
            QVERIFY(poi.category.allowedTypes().isEmpty() || poi.hasValidType());
            QVERIFY(ImageAsset::allIcons().contains(poi.icon));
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
        QVERIFY(fields.find(QStringLiteral("whole"))->isDouble());
        QVERIFY(fields.find(QStringLiteral("flag"))->isBool());
        QVERIFY(fields.find(QStringLiteral("none"))->isNull());
        QCOMPARE(*fields.find(QStringLiteral("list"))->toArray(), (DocumentValue::Array{1, QStringLiteral("x")}));
        QCOMPARE(fields.find(QStringLiteral("map"))->toMap()->find(QStringLiteral("k"))->toInteger(), -3);
    }

    void jsonFileErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{");
        QTest::newRow("array at top") << QByteArray("[]");
        QTest::newRow("unknown collection") << QByteArray(R"({"resort": {}})");
        QTest::newRow("document not an object") << QByteArray(R"({"pois": {"p": 1}})");
        QTest::newRow("identifier with slash") << QByteArray(R"({"pois": {"a/b": {}}})");
    }
    void jsonFileErrors()
    {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!SeedGenerator::fromJson(json, &error));
        QVERIFY(!error.isEmpty());
    }

    void toolSeedsOnlyAnEmptyDatabase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        auto run = [&](const QStringList &arguments) {
            QProcess tool;
            tool.start(QStringLiteral(ZEFA_SEED_PATH), arguments + QStringList{QStringLiteral("--database"), path});
            tool.waitForFinished(60000);
            return std::pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()));
        };

        auto [code, output] = run({QStringLiteral("--demo"), QStringLiteral("--if-empty")});
        QCOMPARE(code, 0);
        QVERIFY2(output.startsWith(QStringLiteral("Wrote 3 resorts")), qPrintable(output));
        const qint64 count = *SqliteDatabase(path).documentCount();
        QVERIFY(count > 150);

        std::tie(code, output) = run({QStringLiteral("--pois"), QStringLiteral("2000"), QStringLiteral("--if-empty")});
        QCOMPARE(code, 0);
        QVERIFY2(output.contains(QStringLiteral("nothing written")), qPrintable(output));
        QCOMPARE(*SqliteDatabase(path).documentCount(), count);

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
        database.addSnapshotListener(QStringLiteral("resorts"), [&](auto snapshot, auto) {
            ++deliveries;
            if (snapshot)
                seen = snapshot->documents;
        });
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
        QVERIFY(tool.readAllStandardError().contains("not a database"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(4096, 'n'));
    }
};

QTEST_GUILESS_MAIN(TestSeedData)
#include "tst_seeddata.moc"
