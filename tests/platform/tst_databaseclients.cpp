#include "platform/DocumentJson.h"
#include "platform/InMemoryDatabase.h"
#include "platform/SqliteDatabase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(DocumentValue)

namespace {

// Everything one listener received, in order.
struct Deliveries
{
    QList<std::optional<CollectionSnapshot>> snapshots;
    QList<std::optional<DatabaseError>> errors;

    DocumentDatabase::SnapshotListener listener()
    {
        return [this](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError> error) {
            snapshots.append(std::move(snapshot));
            errors.append(std::move(error));
        };
    }
    qsizetype count() const { return snapshots.size(); }
    QList<Document> lastDocuments() const
    {
        return snapshots.isEmpty() || !snapshots.last() ? QList<Document>() : snapshots.last()->documents;
    }
};

// Runs the rest of a scope with another effective user, so that a read-only file
// is read-only even when the tests run as root.
class EffectiveUser
{
public:
    explicit EffectiveUser(uid_t uid) : m_saved(geteuid()) { m_changed = uid != m_saved && seteuid(uid) == 0; }
    ~EffectiveUser()
    {
        if (m_changed)
            [[maybe_unused]] int result = seteuid(m_saved);
    }
    EffectiveUser(const EffectiveUser &) = delete;
    EffectiveUser &operator=(const EffectiveUser &) = delete;

private:
    uid_t m_saved;
    bool m_changed = false;
};

constexpr uid_t kNobody = 65534;

DocumentFields everyValueType()
{
    DocumentFields inner{{QStringLiteral("z"), 1}, {QStringLiteral("a"), QStringLiteral("first key written last")}};
    return DocumentFields{
        {QStringLiteral("null"), DocumentValue()},
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("integer"), qint64(42)},
        {QStringLiteral("integerOne"), qint64(1)},
        {QStringLiteral("doubleOne"), 1.0},
        {QStringLiteral("integerMax"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("integerMin"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("double"), 0.1},
        {QStringLiteral("doubleTiny"), 5e-324},
        {QStringLiteral("doubleHuge"), -1.7976931348623157e308},
        {QStringLiteral("infinity"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("string"), QStringLiteral("Café “Zoë” 🎢 \"quoted\" \\ '; DROP TABLE documents; --")},
        {QStringLiteral("emptyString"), QString()},
        {QStringLiteral("controls"), QString(QString::fromUtf8("tab\t newline\n bell\x07 unit\x1f nul", 32) + QChar(0))},
        {QStringLiteral("key with \"quotes\" and \\"), QStringLiteral("\u2028\U0001F3A2")},
        {QStringLiteral("numberString"), QStringLiteral("42")},
        {QStringLiteral("array"), DocumentValue::Array{1, 1.5, QStringLiteral("x"), false, DocumentValue(),
                                                       DocumentValue::Array{}, DocumentValue(inner)}},
        {QStringLiteral("map"), DocumentValue(inner)},
        {QStringLiteral("emptyMap"), DocumentValue(DocumentFields())},
        {QStringLiteral("timestamp"), DocumentTimestamp{1700000000, 123456789}},
        {QStringLiteral("geoPoint"), DocumentGeoPoint{48.8584, -2.2945}},
        {QStringLiteral("reference"), DocumentReference{QStringLiteral("projects/p/databases/(default)/documents/resorts/x")}},
        {QStringLiteral("bytes"), DocumentBytes{QByteArray("\0\x01\xff binary", 10)}},
    };
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class TestDatabaseClients : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_files)); }

    std::unique_ptr<DocumentDatabase> makeClient(const QString &backend)
    {
        if (backend == u"memory")
            return std::make_unique<InMemoryDatabase>();
        auto database = std::make_unique<SqliteDatabase>(freshPath());
        if (!database->isOpen())
            qWarning() << database->openError()->description;
        return database;
    }

    void addBackends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("in-memory") << QStringLiteral("memory");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Guarantees both clients keep.
    void answersAreQueued_data() { addBackends(); }
    void answersAreQueued()
    {
        QFETCH(QString, backend);
        auto client = makeClient(backend);
        int answers = 0;
        Deliveries deliveries;
        client->enableNetwork([&](std::optional<DatabaseError> error) {
            QVERIFY(!error);
            ++answers;
        });
        client->getDocuments(QStringLiteral("resorts"), [&](auto snapshot, auto error) {
            QVERIFY(snapshot && !error);
            ++answers;
        });
        client->addSnapshotListener(QStringLiteral("resorts"), deliveries.listener());
        client->setDocument(QStringLiteral("resorts"), QStringLiteral("r1"), {{QStringLiteral("title"), "A"}},
                            [&](std::optional<DatabaseError> error) {
                                QVERIFY(!error);
                                ++answers;
                            });
        QCOMPARE(answers, 0);
        QCOMPARE(deliveries.count(), 0);
        QTRY_COMPARE(answers, 3);
        // The listener's first delivery is the current content; the write follows at once.
        QTRY_COMPARE(deliveries.lastDocuments().size(), 1);
        QVERIFY(!deliveries.errors.last());
    }

    void writesReplaceWholeDocumentsInIdentifierOrder_data() { addBackends(); }
    void writesReplaceWholeDocumentsInIdentifierOrder()
    {
        QFETCH(QString, backend);
        auto client = makeClient(backend);
        Deliveries deliveries;
        client->addSnapshotListener(QStringLiteral("areas"), deliveries.listener());
        QTRY_COMPARE(deliveries.count(), 1);
        QVERIFY(deliveries.lastDocuments().isEmpty());

        int done = 0;
        auto count = [&](std::optional<DatabaseError> error) {
            QVERIFY(!error);
            ++done;
        };
        client->setDocument(QStringLiteral("areas"), QStringLiteral("b"),
                            {{QStringLiteral("title"), "B"}, {QStringLiteral("stale"), true}}, count);
        client->setDocument(QStringLiteral("areas"), QStringLiteral("a"), {{QStringLiteral("title"), "A"}}, count);
        client->setDocument(QStringLiteral("areas"), QStringLiteral("b"), {{QStringLiteral("title"), "B2"}}, count);
        client->setDocument(QStringLiteral("pois"), QStringLiteral("p"), {{QStringLiteral("title"), "P"}}, count);
        QTRY_COMPARE(done, 4);
        QTRY_COMPARE(deliveries.lastDocuments(),
                     (QList<Document>{{QStringLiteral("a"), {{QStringLiteral("title"), "A"}}},
                                      {QStringLiteral("b"), {{QStringLiteral("title"), "B2"}}}}));

        client->deleteDocument(QStringLiteral("areas"), QStringLiteral("a"), count);
        QTRY_COMPARE(done, 5);
        QTRY_COMPARE(deliveries.lastDocuments().size(), 1);
        QCOMPARE(deliveries.lastDocuments().first().id, QStringLiteral("b"));
    }

    void removedListenerHearsNothing_data() { addBackends(); }
    void removedListenerHearsNothing()
    {
        QFETCH(QString, backend);
        auto client = makeClient(backend);
        Deliveries removed;
        Deliveries kept;
        const ListenerRegistration registration = client->addSnapshotListener(QStringLiteral("pois"), removed.listener());
        client->addSnapshotListener(QStringLiteral("pois"), kept.listener());
        QVERIFY(registration != 0);
        client->removeListener(registration); // before its first delivery was handed out
        bool written = false;
        client->setDocument(QStringLiteral("pois"), QStringLiteral("p"), {}, [&](auto) { written = true; });
        QTRY_VERIFY(written);
        QTRY_COMPARE(kept.lastDocuments().size(), 1);
        QCOMPARE(removed.count(), 0);
    }

    void everyValueTypeSurvivesARoundTrip_data() { addBackends(); }
    void everyValueTypeSurvivesARoundTrip()
    {
        QFETCH(QString, backend);
        auto client = makeClient(backend);
        Deliveries deliveries;
        client->addSnapshotListener(QStringLiteral("resorts"), deliveries.listener());
        const DocumentFields fields = everyValueType();
        client->setDocument(QStringLiteral("resorts"), QStringLiteral("everything"), fields, {});
        QTRY_COMPARE(deliveries.lastDocuments().size(), 1);
        const DocumentFields read = deliveries.lastDocuments().first().fields;
        QCOMPARE(read, fields);
        QCOMPARE(read.keys(), fields.keys());
        // Equal values of another type stay apart.
        QVERIFY(read.find(QStringLiteral("integerOne"))->isInteger());
        QVERIFY(read.find(QStringLiteral("doubleOne"))->isDouble());
        QVERIFY(read.find(QStringLiteral("true"))->isBool());
        QVERIFY(read.find(QStringLiteral("numberString"))->isString());
        QCOMPARE(read.find(QStringLiteral("map"))->toMap()->keys(), (QStringList{"z", "a"}));
    }

    // The typed JSON form itself.
    void jsonKeepsSpecialDoubles_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity();
        QTest::newRow("one third") << 1.0 / 3.0;
        QTest::newRow("2^53 + 2") << 9007199254740994.0;
    }
    void jsonKeepsSpecialDoubles()
    {
        QFETCH(double, value);
        const auto read = DocumentJson::decode(DocumentJson::encode({{QStringLiteral("v"), value}}));
        QVERIFY(read);
        const auto number = read->find(QStringLiteral("v"))->toDouble();
        QVERIFY(number);
        if (std::isnan(value)) {
            QVERIFY(std::isnan(*number));
        } else {
            QCOMPARE(*number, value);
            QCOMPARE(std::signbit(*number), std::signbit(value));
        }
    }

    void jsonRefusesMalformedText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not json") << QByteArray("{{");
        QTest::newRow("object at top") << QByteArray(R"({"title":{"string":"x"}})");
        QTest::newRow("untyped value") << QByteArray(R"([["title","x"]])");
        QTest::newRow("two type keys") << QByteArray(R"([["title",{"string":"x","integer":"1"}]])");
        QTest::newRow("integer not a number") << QByteArray(R"([["n",{"integer":"12a"}]])");
        QTest::newRow("unknown type") << QByteArray(R"([["n",{"decimal":"1"}]])");
        QTest::newRow("pair without key") << QByteArray(R"([[1,{"null":null}]])");
        QTest::newRow("unterminated string") << QByteArray("[[\"title\",{\"string\":\"x}]]");
        QTest::newRow("text after the end") << QByteArray(R"([] [])");
        QByteArray deep = "[[\"a\",";
        for (int i = 0; i < 200; ++i)
            deep += "{\"array\":[";
        QTest::newRow("nested too deeply") << deep;
    }
    void jsonRefusesMalformedText()
    {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!DocumentJson::decode(json, &error));
        QVERIFY(!error.isEmpty());
    }

    // The embedded database.
    void secondClientSeesAWriteWithinOneSecond()
    {
        const QString path = freshPath();
        SqliteDatabase writer(path);
        SqliteDatabase reader(path);
        QVERIFY(writer.isOpen() && reader.isOpen());
        Deliveries deliveries;
        reader.addSnapshotListener(QStringLiteral("locations"), deliveries.listener());
        QTRY_COMPARE(deliveries.count(), 1);

        bool written = false;
        writer.setDocument(QStringLiteral("locations"), QStringLiteral("l1"), {{QStringLiteral("opening"), 1955}},
                           [&](std::optional<DatabaseError> error) { written = !error; });
        QTRY_VERIFY(written);
        QTRY_VERIFY_WITH_TIMEOUT(deliveries.lastDocuments().size() == 1, 1000);
        QCOMPARE(deliveries.lastDocuments().first().fields.find(QStringLiteral("opening"))->toInteger(), 1955);

        // A write to another collection does not wake this listener.
        const qsizetype before = deliveries.count();
        writer.setDocument(QStringLiteral("areas"), QStringLiteral("a1"), {}, {});
        QTest::qWait(600);
        QCOMPARE(deliveries.count(), before);
    }

    void writeToReadOnlyFileFails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (geteuid() == 0)
            QVERIFY(chown(QFile::encodeName(dir.path()).constData(), kNobody, kNobody) == 0);
        EffectiveUser nobody(geteuid() == 0 ? kNobody : geteuid());
        if (geteuid() == 0)
            QSKIP("cannot leave root privileges to make a file read-only");

        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        {
            SqliteDatabase database(path);
            QVERIFY(database.isOpen());
            QVERIFY(!database.writeDocuments(QStringLiteral("resorts"), {{QStringLiteral("r"), {{"title", "R"}}}}));
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = readFile(path);

        SqliteDatabase database(path);
        std::optional<CollectionSnapshot> read;
        database.getDocuments(QStringLiteral("resorts"), [&](auto snapshot, auto) { read = snapshot; });
        QTRY_VERIFY(read);
        QCOMPARE(read->documents.size(), 1);

        std::optional<std::optional<DatabaseError>> outcome;
        database.setDocument(QStringLiteral("resorts"), QStringLiteral("r2"), {}, [&](auto error) { outcome = error; });
        QTRY_VERIFY(outcome);
        QVERIFY2(outcome->has_value(), "a write to a read-only file reported success");
        QVERIFY2(outcome->value().description.contains(QStringLiteral("readonly")),
                 qPrintable(outcome->value().description));
        QCOMPARE(readFile(path), before);
    }

    void unusableFileIsReportedAndLeftUnchanged_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage") << QByteArray(8192, 'x') << QStringLiteral("not a database");
        QByteArray damaged(4096, '\0');
        damaged.replace(0, 16, QByteArray("SQLite format 3\0", 16));
        damaged.replace(16, 2, QByteArray("\x00\x01", 2)); // a page size of 1 byte cannot be
        QTest::newRow("damaged header") << damaged << QString();
    }
    void unusableFileIsReportedAndLeftUnchanged()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = freshPath();
        writeFile(path, content);

        SqliteDatabase database(path);
        QVERIFY(!database.isOpen());
        const QString message = database.openError()->description;
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));

        std::optional<DatabaseError> readError;
        std::optional<DatabaseError> writeError;
        Deliveries deliveries;
        database.getDocuments(QStringLiteral("resorts"), [&](auto snapshot, auto error) {
            QVERIFY(!snapshot);
            readError = error;
        });
        database.setDocument(QStringLiteral("resorts"), QStringLiteral("r"), {}, [&](auto error) { writeError = error; });
        database.addSnapshotListener(QStringLiteral("resorts"), deliveries.listener());
        QTRY_VERIFY(readError && writeError && deliveries.count() == 1);
        QCOMPARE(readError->description, message);
        QCOMPARE(writeError->description, message);
        QVERIFY(!deliveries.snapshots.first());
        QCOMPARE(readFile(path), content);
    }

    void otherProgramsDatabaseIsLeftUnchanged()
    {
        const QString path = freshPath();
        {
            // Another program's database: valid SQLite with its own tables.
            SqliteDatabase ours(path);
            QVERIFY(ours.isOpen());
        }
        // Make it foreign by clearing our mark.
        QByteArray content = readFile(path);
        QVERIFY(content.size() >= 100);
        content.replace(68, 4, QByteArray(4, '\0'));
        writeFile(path, content);

        SqliteDatabase database(path);
        QVERIFY(!database.isOpen());
        QVERIFY2(database.openError()->description.contains(QStringLiteral("not a ZEFA database")),
                 qPrintable(database.openError()->description));
        QCOMPARE(readFile(path), content);
    }

    void damagedDocumentIsReportedNotGuessed()
    {
        // Stored text that is not in the typed form gives an error, never a document
        // that a later save would overwrite with defaults.
        const QString path = freshPath();
        SqliteDatabase database(path);
        QVERIFY(database.isOpen());
        QVERIFY(!database.writeDocuments(QStringLiteral("pois"), {{QStringLiteral("p1"), {}}, {QStringLiteral("p2"), {}}}));
        QCOMPARE(database.documentCount(QStringLiteral("pois")), 2);
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "UPDATE documents SET fields = '[[\"title\"' WHERE id = 'p2'", nullptr, nullptr,
                                  nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        std::optional<DatabaseError> error;
        database.getDocuments(QStringLiteral("pois"), [&](auto snapshot, auto readError) {
            QVERIFY(!snapshot);
            error = readError;
        });
        QTRY_VERIFY(error);
        QVERIFY2(error->description.contains(QStringLiteral("pois/p2")), qPrintable(error->description));
    }

    // The in-memory client's test controls.
    void inMemoryFailsOnDemandAndCounts()
    {
        InMemoryDatabase database;
        database.setFailure(InMemoryDatabase::Operation::GetDocuments, DatabaseError{QStringLiteral("offline")},
                            QStringLiteral("areas"));
        std::optional<DatabaseError> areasError;
        std::optional<DatabaseError> resortsError{DatabaseError{}};
        database.getDocuments(QStringLiteral("areas"), [&](auto, auto error) { areasError = error; });
        database.getDocuments(QStringLiteral("resorts"), [&](auto, auto error) { resortsError = error; });
        QTRY_VERIFY(areasError && !resortsError);
        QCOMPARE(areasError->description, QStringLiteral("offline"));

        Deliveries deliveries;
        const auto first = database.addSnapshotListener(QStringLiteral("areas"), deliveries.listener());
        database.addSnapshotListener(QStringLiteral("areas"), {});
        database.removeListener(first);
        database.removeListener(first);
        QCOMPARE(database.registrationCount(), 2);
        QCOMPARE(database.removalCount(), 1);
        QCOMPARE(database.liveListenerCount(QStringLiteral("areas")), 1);
        QCOMPARE(database.requests(),
                 (QStringList{"get areas", "get resorts", "listen areas", "listen areas",
                              QStringLiteral("remove %1").arg(first), QStringLiteral("remove %1").arg(first)}));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseClients)
#include "tst_databaseclients.moc"
