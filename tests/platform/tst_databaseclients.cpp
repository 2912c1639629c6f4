/*
 * Checks that the in-memory and the SQLite database clients give the same guarantees on queued
 * answers, listeners, revisions, atomic updates and guarded deletes, then checks the typed JSON
 * text and the SQLite file handling by themselves. Slots with a backend column run against both
 * clients, built by makeClient(). Answers arrive through the event loop, so a slot starts a call,
 * lets the callback store the answer in an optional or in Deliveries, and waits with a QTRY macro
 * before comparing. SQLite slots work on new paths from freshPath(), and several use a second
 * connection or raw SQL on the same path to play another program.
 */
#include "support/RawDocumentText.h"
#include "support/RecordBuilders.h"

#include "model/DocumentLimits.h"
#include "platform/DocumentJson.h"
#include "platform/InMemoryDatabase.h"
#include "platform/SqliteDatabase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// addColumn() and QFETCH handle a column through its Qt metatype, which is what lets
// DocumentFields and UpdateDecision::Action appear in the data tables below. The macro specialises
// a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(DocumentValue)
Q_DECLARE_METATYPE(DocumentFields)
Q_DECLARE_METATYPE(UpdateDecision::Action)

namespace {

// Everything one listener received, in order.
struct Deliveries
{
    // Runs parallel to `errors`: each call of the listener appends one entry to both, so index i
    // in the two lists is the same delivery. The entries are kept as they arrived, deltas
    // included; the merged view is in `current`.
    QList<std::optional<CollectionSnapshot>> snapshots;
    QList<std::optional<DatabaseError>> errors;

    // The collection as the deliveries so far tell it (a delta applied to what came
    // before).
    CollectionSnapshot current;

    // The returned function holds `this`, so this object has to stay where it is and stay alive
    // for as long as deliveries can still arrive.
    DocumentDatabase::SnapshotListener listener()
    {
        // An error delivery brings no snapshot. It is still counted, and it leaves `current` at
        // what the earlier deliveries told.
        return [this](std::optional<CollectionSnapshot> snapshot, std::optional<DatabaseError> error) {
            if (snapshot)
                current.apply(*snapshot);
            // The move has to come after the apply() above, since the snapshot's content can no
            // longer be relied on once it is moved into the list.
            snapshots.append(std::move(snapshot));
            errors.append(std::move(error));
        };
    }
    qsizetype count() const { return snapshots.size(); }
    // Gives the merged documents, not those of the last snapshot, because a delta holds only what
    // changed. The list is also empty when nothing has been delivered yet or when the last
    // delivery was an error, so waiting for a size above zero waits for a good delivery too.
    QList<Document> lastDocuments() const
    {
        return snapshots.isEmpty() || !snapshots.last() ? QList<Document>() : current.documents;
    }
    // The last documents without their revisions: what they hold.
    QList<Document> lastContent() const
    {
        // Works on a copy, so `current` keeps the revisions that later deltas and comparisons
        // need. Expected lists written as literals carry no revision, and clearing them here lets
        // such a list be compared with what a client delivered.
        QList<Document> documents = lastDocuments();
        for (Document &document : documents)
            document.revision = {};
        return documents;
    }
};

// Runs the rest of a scope with another effective user, so that a read-only file
// is read-only even when the tests run as root.
class EffectiveUser
{
public:
    // Only the effective user changes, which leaves the process able to switch back later. A
    // refused seteuid() is silent here: callers look at geteuid() afterwards and skip the test if
    // it is still 0. Passing the current user makes the object do nothing, which is how a run
    // without root uses it.
    explicit EffectiveUser(uid_t uid) : m_saved(geteuid()) { m_changed = uid != m_saved && seteuid(uid) == 0; }
    ~EffectiveUser()
    {
        // Without a successful change there is nothing to undo, and the saved user is then still
        // the current one.
        if (m_changed)
            [[maybe_unused]] int result = seteuid(m_saved);
    }
    // A copy would restore the user a second time, at the end of a different scope.
    EffectiveUser(const EffectiveUser &) = delete;
    EffectiveUser &operator=(const EffectiveUser &) = delete;

private:
    uid_t m_saved;
    bool m_changed = false;
};

// chown() and seteuid() take the bare number, so no account with this number has to exist on the
// machine.
constexpr uid_t kNobody = 65534;

// A file as the first version of the embedded database wrote it: documents without
// revisions, each collection's version counting its writes.
constexpr const char *kFirstVersionFile =
    "CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, fields TEXT NOT NULL,"
    " PRIMARY KEY (collection, id)) WITHOUT ROWID;"
    "CREATE TABLE collections (name TEXT PRIMARY KEY NOT NULL, version INTEGER NOT NULL) WITHOUT ROWID;"
    "INSERT INTO documents VALUES ('pois', 'p1', '[[\"title\",{\"string\":\"Old\"}]]');"
    "INSERT INTO documents VALUES ('resorts', 'r1', '[]');"
    "INSERT INTO collections VALUES ('pois', 5), ('resorts', 2);"
    "PRAGMA application_id = 1514489409; PRAGMA user_version = 1;";

// Holds values that are easily mistaken for one another: 1, 1.0 and true, 42 and "42", null and
// the empty string, map and array. A client that stores a value without its type would return at
// least one of them as another.
DocumentFields everyValueType()
{
    // The key "z" comes before "a" on purpose: a map that sorts its keys would give them back in
    // the other order.
    DocumentFields inner{{QStringLiteral("z"), 1}, {QStringLiteral("a"), QStringLiteral("first key written last")}};
    // The largest 64-bit integer has no exact double, so an integer that passes through a double
    // on the way comes back changed. The string with quotes and a DROP TABLE statement would show
    // if text were pasted into SQL instead of being bound. The byte array needs its explicit
    // length of 10 because its first byte is a NUL, where a C string would end.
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

// A missing or unopenable file reads as empty. That lets a test compare the content before and
// after even when nothing is at the path, but it cannot tell a missing file from an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: when the file cannot be opened, the test is marked failed
// but the calling slot runs on with whatever is at the path. The content is flushed when `file`
// goes out of scope, so a database can open the path right after the call.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A value of `depth` maps (or arrays), each inside the one before.
DocumentValue nestedValue(int depth, bool arrays)
{
    // Starts with the innermost value and wraps it once per step, so depth 2 with maps gives {"k":
    // {"k": "bottom"}}. The string itself is not a level, and depth 0 is the bare string.
    DocumentValue value = QStringLiteral("bottom");
    for (int i = 0; i < depth; ++i)
        value = arrays ? DocumentValue(DocumentValue::Array{value}) : DocumentValue(DocumentFields{{"k", value}});
    return value;
}

// The typed text of one field holding `depth` maps, each inside the one before.
QByteArray nestedMaps(int depth)
{
    // Built as text because a client refuses to write values nested beyond the limit, while a test
    // needs such text in the file. Depth 1 gives [["f",{"map":[["k",{"null":null}]]}]]. The
    // opening and the closing loop must run the same number of times for the brackets to match.
    QByteArray json = "[[\"f\",";
    for (int i = 0; i < depth; ++i)
        json += "{\"map\":[[\"k\",";
    json += "{\"null\":null}";
    for (int i = 0; i < depth; ++i)
        json += "]]}";
    return json + "]]";
}

// Runs one update and waits for its outcome.
WriteOutcome updateAndWait(DocumentDatabase &client, const QString &collection, const QString &id,
                           DocumentDatabase::Decide decide)
{
    // The callback writes to this local through a reference, so the function has to wait for the
    // answer before it returns.
    std::optional<WriteOutcome> outcome;
    client.updateDocument(collection, id, std::move(decide), [&](const WriteOutcome &answer) { outcome = answer; });
    // QTRY_VERIFY contains a plain `return;`, which does not compile in a function that returns a
    // value; the lambda gives it a void function to leave. After a timeout the test is marked
    // failed, and the caller gets a default outcome and goes on.
    [&] { QTRY_VERIFY(outcome); }();
    return outcome.value_or(WriteOutcome{});
}

// Goes through updateDocument() instead of setDocument() because the outcome of an update names
// the new revision, while setDocument() answers with an error only. The decision ignores what is
// stored, so this replaces the document whatever it held.
WriteOutcome writeAndWait(DocumentDatabase &client, const QString &collection, const QString &id,
                          const DocumentFields &fields)
{
    // The fields are captured by value, so the decision does not depend on how long the caller's
    // object lives when it runs from the event loop.
    return updateAndWait(client, collection, id, [fields](const auto &) { return UpdateDecision::write(fields); });
}

// A failed read is turned into an empty snapshot so that the wait can end. An empty list therefore
// means an empty collection, an error or a timeout; a test that cares about the difference calls
// getDocuments() itself.
QList<Document> readAndWait(DocumentDatabase &client, const QString &collection)
{
    std::optional<CollectionSnapshot> read;
    client.getDocuments(collection, [&](auto snapshot, auto) { read = snapshot.value_or(CollectionSnapshot()); });
    [&] { QTRY_VERIFY(read); }();
    return read ? read->documents : QList<Document>();
}

// Reads the column straight from the file, so that a test can compare what is stored with what the
// client hands out. The names go into the statement as they are and must not contain a single
// quote.
qint64 storedRevision(const QString &path, const QString &collection, const QString &id)
{
    return queryInteger(path, QStringLiteral("SELECT revision FROM documents WHERE collection = '%1' AND id = '%2'")
                                  .arg(collection, id)
                                  .toUtf8());
}

} // namespace

// Each private slot is one test. QTest calls the slot with the same name and the ending _data
// first, then runs the test once for each row it added. One object serves all the slots, so the
// members are shared between them.
class TestDatabaseClients : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and removes its files at the end, so slots do not clean up
    // after themselves.
    QTemporaryDir m_dir;
    // Goes up with each path handed out, which keeps a slot or a data row from meeting a file that
    // an earlier one left.
    int m_files = 0;

    // Gives a name only, db1.sqlite for the first call, and creates nothing. Tests of a path
    // without a file rely on that.
    QString freshPath() { return m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_files)); }

    // Gives the in-memory client for "memory" and a SQLite client on a new file for other names.
    // The tests see it through the common base class, so that the same body runs against both.
    std::unique_ptr<DocumentDatabase> makeClient(const QString &backend)
    {
        if (backend == u"memory")
            return std::make_unique<InMemoryDatabase>();
        auto database = std::make_unique<SqliteDatabase>(freshPath());
        // A client that could not open is returned all the same. It answers calls with its opening
        // error, so the test fails there, and the warning tells why.
        if (!database->isOpen())
            qWarning() << database->openError()->description;
        return database;
    }

    // Shared by the _data slots whose test differs only in the client. A further client would need
    // a row here and a branch in makeClient(); the tables that list the backends themselves would
    // need it too.
    void addBackends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("in-memory") << QStringLiteral("memory");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
    }

private Q_SLOTS:
    // QTest runs this before the other slots and runs none of them if it fails, so no slot has to
    // check the shared directory again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Guarantees both clients keep.
    void answersAreQueued_data() { addBackends(); }
    // Starts one call of each kind without returning to the event loop. A client that answers
    // inside the call would have raised a count by the time the zero checks run.
    void answersAreQueued()
    {
        QFETCH(QString, backend);
        auto client = makeClient(backend);
        int answers = 0;
        Deliveries deliveries;
        client->enableNetwork([&](std::optional<DatabaseError> error) {
            // A failing QVERIFY leaves only this lambda, before the count goes up. The wait for
            // the full count then fails as well, so an error here cannot pass unnoticed.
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
        // No event loop has run since the first call, so these checks must not become QTRY macros:
        // waiting would let the answers in.
        QCOMPARE(answers, 0);
        QCOMPARE(deliveries.count(), 0);
        // The three answers are those of enableNetwork(), getDocuments() and setDocument(); the
        // listener is counted on its own in `deliveries`.
        QTRY_COMPARE(answers, 3);
        // The listener's first delivery is the current content; the write follows at once.
        QTRY_COMPARE(deliveries.lastDocuments().size(), 1);
        QVERIFY(!deliveries.errors.last());
    }

    void writesReplaceWholeDocumentsInIdentifierOrder_data() { addBackends(); }
    // "b" is written before "a", so the expected order cannot come from the order of writing. The
    // second write of "b" leaves out "stale", so a client that merged fields would still show it.
    void writesReplaceWholeDocumentsInIdentifierOrder()
    {
        QFETCH(QString, backend);
        auto client = makeClient(backend);
        Deliveries deliveries;
        client->addSnapshotListener(QStringLiteral("areas"), deliveries.listener());
        // Waits for the first, empty delivery before writing, so that the documents seen later
        // must have come through the writes.
        QTRY_COMPARE(deliveries.count(), 1);
        QVERIFY(deliveries.lastDocuments().isEmpty());

        int done = 0;
        // Shared by the four writes and the delete below, so `done` counts successful answers over
        // the whole test: 4 after the writes, 5 after the delete.
        auto count = [&](std::optional<DatabaseError> error) {
            QVERIFY(!error);
            ++done;
        };
        client->setDocument(QStringLiteral("areas"), QStringLiteral("b"),
                            {{QStringLiteral("title"), "B"}, {QStringLiteral("stale"), true}}, count);
        client->setDocument(QStringLiteral("areas"), QStringLiteral("a"), {{QStringLiteral("title"), "A"}}, count);
        client->setDocument(QStringLiteral("areas"), QStringLiteral("b"), {{QStringLiteral("title"), "B2"}}, count);
        // Goes to another collection: it has to be answered like the others but must not show up
        // among the areas.
        client->setDocument(QStringLiteral("pois"), QStringLiteral("p"), {{QStringLiteral("title"), "P"}}, count);
        QTRY_COMPARE(done, 4);
        QTRY_COMPARE(deliveries.lastContent(),
                     (QList<Document>{{QStringLiteral("a"), {{QStringLiteral("title"), "A"}}},
                                      {QStringLiteral("b"), {{QStringLiteral("title"), "B2"}}}}));

        client->deleteDocument(QStringLiteral("areas"), QStringLiteral("a"), count);
        QTRY_COMPARE(done, 5);
        QTRY_COMPARE(deliveries.lastDocuments().size(), 1);
        QCOMPARE(deliveries.lastDocuments().first().id, QStringLiteral("b"));
    }

    void removedListenerHearsNothing_data() { addBackends(); }
    // Nothing can be awaited for a listener that should stay silent, so a second listener on the
    // same collection serves as the measure. Once it has the written document, the removed one
    // would have heard of it too.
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
        // This wait has to come before the check below. A look at `removed` straight after the
        // write could pass just because deliveries were still queued.
        QTRY_COMPARE(kept.lastDocuments().size(), 1);
        QCOMPARE(removed.count(), 0);
    }

    void everyValueTypeSurvivesARoundTrip_data() { addBackends(); }
    // Compares the document as a listener receives it, which for the SQLite client means it has
    // gone through the text in the file and back.
    void everyValueTypeSurvivesARoundTrip()
    {
        QFETCH(QString, backend);
        auto client = makeClient(backend);
        Deliveries deliveries;
        client->addSnapshotListener(QStringLiteral("resorts"), deliveries.listener());
        const DocumentFields fields = everyValueType();
        // No callback is given for the write, so the delivery awaited below is the sign that it is
        // done.
        client->setDocument(QStringLiteral("resorts"), QStringLiteral("everything"), fields, {});
        QTRY_COMPARE(deliveries.lastDocuments().size(), 1);
        const DocumentFields read = deliveries.lastDocuments().first().fields;
        QCOMPARE(read, fields);
        // The key order is checked by itself, so the test does not depend on whether comparing two
        // DocumentFields looks at it.
        QCOMPARE(read.keys(), fields.keys());
        // Equal values of another type stay apart.
        QVERIFY(read.find(QStringLiteral("integerOne"))->isInteger());
        // 1 and 1.0 are equal as numbers, so the two fields are told apart by asking for the type.
        QVERIFY(read.find(QStringLiteral("doubleOne"))->isDouble());
        QVERIFY(read.find(QStringLiteral("true"))->isBool());
        QVERIFY(read.find(QStringLiteral("numberString"))->isString());
        // The order of keys has to hold inside a nested map as well, here "z" before "a" as
        // everyValueType() wrote them.
        QCOMPARE(read.find(QStringLiteral("map"))->toMap()->keys(), (QStringList{"z", "a"}));
    }

    // The typed JSON form itself.
    void jsonKeepsSpecialDoubles_data()
    {
        // The text form carries NaN and the infinities. It is the write to a client that refuses
        // them, which writesKeepTheServiceLimits() checks.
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
        // NaN is not equal to itself under ==, so it is recognised with isnan() and takes its own
        // branch.
        if (std::isnan(value)) {
            QVERIFY(std::isnan(*number));
        } else {
            QCOMPARE(*number, value);
            // -0.0 == 0.0 holds, so a lost sign would pass the comparison above; the sign bit
            // shows it.
            QCOMPARE(std::signbit(*number), std::signbit(value));
        }
    }

    // Numbers are stored as text; whatever the text, it reads as QByteArrayView reads
    // it (a text it refuses makes the document unreadable).
    void jsonReadsNumbersAsWritten_data()
    {
        // The rows hold no expected result, because the test works it out from QByteArrayView. A
        // further text can be added without deciding first whether it is valid.
        QTest::addColumn<QByteArray>("text");
        for (const char *text : {"0", "7", "-7", "007", "28.5201", "-81.4799", "0.1", "1e3", "1E-3", "2.5e+10",
                                 "123456789012345678", "-123456789012345678", "1234567890123456789",
                                 "9223372036854775807", "-9223372036854775808", "9223372036854775808", "-0.0",
                                 "0.000", "1.7976931348623157e308", "1e309", "2.2250738585072014e-308",
                                 "4.9e-324", "1e-400", "+5", " 5", "5 ", "1.", ".5", "1e", "--1", "0x10", "",
                                 "-", "inf", "nan", "12a", "1_000"})
            QTest::newRow(*text ? text : "empty") << QByteArray(text);
    }
    void jsonReadsNumbersAsWritten()
    {
        QFETCH(QByteArray, text);
        bool integerOk = false;
        const qint64 integer = QByteArrayView(text).toLongLong(&integerOk);
        // The number stands inside a JSON string, so texts such as "+5" or "0x10" are no JSON
        // errors, and it is the decoder's number reading that has to judge them.
        const auto asInteger = DocumentJson::decode("[[\"n\",{\"integer\":\"" + text + "\"}]]");
        QCOMPARE(bool(asInteger), integerOk);
        if (integerOk)
            QCOMPARE(*asInteger->find(QStringLiteral("n"))->toInteger(), integer);

        bool doubleOk = false;
        const double real = QByteArrayView(text).toDouble(&doubleOk);
        const QByteArray asDouble = "[[\"n\",{\"double\":\"" + text + "\"}]]";
        // The text serves as both coordinates. A large number such as 123456789012345678 has to be
        // read here too, so the decoder must not hold the pair to the range of real coordinates.
        const QByteArray asPoint = "[[\"n\",{\"geoPoint\":[\"" + text + "\",\"" + text + "\"]}]]";
        for (const QByteArray &json : {asDouble, asPoint}) {
            const auto read = DocumentJson::decode(json);
            QCOMPARE(bool(read), doubleOk);
            if (!doubleOk)
                continue;
            const DocumentValue *value = read->find(QStringLiteral("n"));
            const double number = value->toDouble() ? *value->toDouble() : value->toGeoPoint()->latitude;
            QCOMPARE(number, real);
            QCOMPARE(std::signbit(number), std::signbit(real));
        }
    }

    // Strings read the same whichever way they are read: printable ASCII at once,
    // anything else through the escapes and UTF-8 checks, short ones from the strings
    // met before (read twice here, so the second reading finds the first).
    void jsonReadsStringsAsWritten_data()
    {
        // Has texts on both sides of each way of reading: short and long printable ASCII,
        // characters that need an escape, characters of several UTF-8 bytes, and U+1F3A2, which is
        // two QChars long.
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("short ASCII") << QStringLiteral("area-00671");
        QTest::newRow("a field name") << QStringLiteral("title");
        QTest::newRow("long ASCII") << QStringLiteral("The Grand Coaster: The Long Ride Back To The Station Again");
        QTest::newRow("accent") << QStringLiteral("Caf\u00e9");
        QTest::newRow("typographic apostrophe") << QStringLiteral("The Ride\u2019s Return");
        QTest::newRow("beyond the BMP") << QStringLiteral("Ride \U0001F3A2");
        QTest::newRow("quote and backslash") << QStringLiteral("a \"b\" \\ c");
        QTest::newRow("control characters") << QStringLiteral("line\nbreak\ttab\u0001");
        QTest::newRow("delete") << QStringLiteral("del\u007f");
        QTest::newRow("Latin-1 beyond ASCII") << QStringLiteral("\u00ff\u0080");
    }
    void jsonReadsStringsAsWritten()
    {
        QFETCH(QString, text);
        // The text is a key, the value of that key and two array elements, so it already comes
        // four times within one document.
        const DocumentFields fields{{text, text}, {QStringLiteral("v"), DocumentValue::Array{text, text}}};
        const QByteArray json = DocumentJson::encode(fields);
        // The encoded text stays the same for both rounds, so a difference in the second can only
        // come from what the first reading left behind.
        for (int reading = 0; reading < 2; ++reading) {
            const auto read = DocumentJson::decode(json);
            QVERIFY(read);
            QCOMPARE(*read, fields);
            QCOMPARE(read->keys().first(), text);
        }
    }

    void jsonRefusesMalformedText_data()
    {
        // Most of these rows are well-formed JSON and break only a rule of the typed form: an
        // array of pairs at the top, a string as key, and exactly one known type name for each
        // value.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not json") << QByteArray("{{");
        QTest::newRow("object at top") << QByteArray(R"({"title":{"string":"x"}})");
        QTest::newRow("untyped value") << QByteArray(R"([["title","x"]])");
        QTest::newRow("two type keys") << QByteArray(R"([["title",{"string":"x","integer":"1"}]])");
        QTest::newRow("integer not a number") << QByteArray(R"([["n",{"integer":"12a"}]])");
        QTest::newRow("unknown type") << QByteArray(R"([["n",{"decimal":"1"}]])");
        QTest::newRow("type cut short") << QByteArray(R"([["n",{"strin":"x"}]])");
        QTest::newRow("type too long") << QByteArray(R"([["n",{"strings":"x"}]])");
        QTest::newRow("type in capitals") << QByteArray(R"([["n",{"String":"x"}]])");
        // The escape stands for "s", so the type name reads "strin" once decoded. It must be
        // judged unknown after decoding, like the plain text two rows up from the capitals.
        QTest::newRow("escaped unknown type") << QByteArray("[[\"n\",{\"\\u0073trin\":\"x\"}]]");
        QTest::newRow("type of another value") << QByteArray(R"([["n",{"integer":"x"}]])");
        QTest::newRow("pair without key") << QByteArray(R"([[1,{"null":null}]])");
        QTest::newRow("unterminated string") << QByteArray("[[\"title\",{\"string\":\"x}]]");
        QTest::newRow("text after the end") << QByteArray(R"([] [])");
        // Opens 200 arrays and closes none of them. The test asks for a refusal with a message,
        // not for a certain reason.
        QByteArray deep = "[[\"a\",";
        for (int i = 0; i < 200; ++i)
            deep += "{\"array\":[";
        QTest::newRow("nested too deeply") << deep;
    }
    // A refusal has two parts: no document comes back, and the caller's string is filled with a
    // reason, which callers can then report.
    void jsonRefusesMalformedText()
    {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!DocumentJson::decode(json, &error));
        QVERIFY(!error.isEmpty());
    }

    // Keys and values met again are read as shared strings: that must never make two
    // different texts one, nor a later document see an earlier one's text.
    void jsonReadsEveryKeyAndValueAsWritten()
    {
        // Six pairs give five keys. The fifth pair spells "title" with an escape, so it replaces
        // the value of the first pair and keeps its place at the front. The others differ from
        // "title" by a missing letter, a trailing space, a capital or a quote, and must stay
        // separate keys.
        const auto read = DocumentJson::decode(R"([["title",{"string":"a"}],["titl",{"string":"b"}],)"
                                               R"(["title ",{"string":"c"}],["Title",{"string":"d"}],)"
                                               "[\"\\u0074itle\",{\"string\":\"e\"}],"
                                               "[\"tit\\\"le\",{\"string\":\"titl\"}]]");
        QVERIFY(read);
        QCOMPARE(read->keys(), (QStringList{"title", "titl", "title ", "Title", "tit\"le"}));
        // The last value, "titl", is also the second key: a text met first as a key must read the
        // same as a value.
        const QStringList values = {"e", "b", "c", "d", "titl"}; // the escaped "title" replaced the first
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(*read->entries().at(i).second.toString(), values.at(i));

        // Many distinct short keys and values, read again and again, so that earlier
        // texts are replaced by others with the same hash.
        for (int round = 0; round < 2; ++round) {
            // Each round encodes 6000 pairs, 300 documents of 20 fields. Both rounds hold the same
            // texts, so the second meets texts of the first that may have been replaced since.
            for (int document = 0; document < 300; ++document) {
                DocumentFields fields;
                for (int field = 0; field < 20; ++field) {
                    // Runs from 0 to 5999, while keys repeat after 4000 and values after 5003. So
                    // k0 comes with v0 for n = 0 and with v2985 for n = 4000, and a value
                    // remembered together with its key would be found out. Within one document the
                    // 20 keys differ.
                    const int n = document * 20 + field;
                    fields.insert(QStringLiteral("k%1").arg(n % 4000), QStringLiteral("v%1").arg(n * 7 % 5003));
                }
                const auto again = DocumentJson::decode(DocumentJson::encode(fields));
                QVERIFY(again);
                QCOMPARE(*again, fields);
                QCOMPARE(again->keys(), fields.keys());
            }
        }
    }

    // The embedded database.
    void secondClientSeesAWriteWithinOneSecond()
    {
        // Two clients on one path are two connections, as two running programs would have. The
        // reader is not told of the write and has to notice it in the file.
        const QString path = freshPath();
        SqliteDatabase writer(path);
        SqliteDatabase reader(path);
        QVERIFY(writer.isOpen() && reader.isOpen());
        Deliveries deliveries;
        reader.addSnapshotListener(QStringLiteral("locations"), deliveries.listener());
        // The empty first delivery has to be in before the write; otherwise the document could
        // arrive as part of the first read and prove nothing about noticing changes.
        QTRY_COMPARE(deliveries.count(), 1);

        bool written = false;
        writer.setDocument(QStringLiteral("locations"), QStringLiteral("l1"), {{QStringLiteral("opening"), 1955}},
                           [&](std::optional<DatabaseError> error) { written = !error; });
        QTRY_VERIFY(written);
        // The limit of 1000 ms is the promise being tested, so it must not be raised to get past a
        // slow run.
        QTRY_VERIFY_WITH_TIMEOUT(deliveries.lastDocuments().size() == 1, 1000);
        QCOMPARE(deliveries.lastDocuments().first().fields.find(QStringLiteral("opening"))->toInteger(), 1955);

        // A write to another collection does not wake this listener.
        const qsizetype before = deliveries.count();
        writer.setDocument(QStringLiteral("areas"), QStringLiteral("a1"), {}, {});
        // Silence cannot be waited for with a QTRY macro, so the test lets the event loop run for
        // a fixed time and then checks that nothing came.
        QTest::qWait(600);
        QCOMPARE(deliveries.count(), before);
    }

    void writeToReadOnlyFileFails()
    {
        // Uses a directory of its own instead of m_dir, because ownership may be handed to another
        // user, which would affect the files of the other slots.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Root is not held back by file permissions, so the test goes on as another user. That
        // user needs to own the directory to create the database in it.
        if (geteuid() == 0)
            QVERIFY(chown(QFile::encodeName(dir.path()).constData(), kNobody, kNobody) == 0);
        // Declared after `dir`, so it is destroyed first: the original user is back before the
        // directory is removed.
        EffectiveUser nobody(geteuid() == 0 ? kNobody : geteuid());
        // Still being root here means the change of user was refused. The write below would then
        // succeed on a read-only file, so there is nothing to test.
        if (geteuid() == 0)
            QSKIP("cannot leave root privileges to make a file read-only");

        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        {
            // The block closes this connection before the permissions change. A connection already
            // open for writing would not be affected by them.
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

        // The outer optional tells whether the answer has come, the inner one whether it was an
        // error. A single optional could not tell a success from an answer still on its way. The
        // same shape is used for setDocument() and deleteDocument() in the tests below.
        std::optional<std::optional<DatabaseError>> outcome;
        database.setDocument(QStringLiteral("resorts"), QStringLiteral("r2"), {}, [&](auto error) { outcome = error; });
        QTRY_VERIFY(outcome);
        QVERIFY2(outcome->has_value(), "a write to a read-only file reported success");
        // "readonly" is SQLite's own word for this failure, so the check shows that its message
        // reaches the caller.
        QVERIFY2(outcome->value().description.contains(QStringLiteral("readonly")),
                 qPrintable(outcome->value().description));
        // Compares the whole file, so a write that was reported as failed but got in partly would
        // be seen.
        QCOMPARE(readFile(path), before);
    }

    // One file has no SQLite signature at all, the other has the signature with a damaged header
    // behind it.
    void unusableFileIsReportedAndLeftUnchanged_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage") << QByteArray(8192, 'x') << QStringLiteral("not a database");
        QByteArray damaged(4096, '\0');
        // The signature is 16 bytes long including its closing NUL, hence the explicit length.
        damaged.replace(0, 16, QByteArray("SQLite format 3\0", 16));
        damaged.replace(16, 2, QByteArray("\x00\x01", 2)); // a page size of 1 byte cannot be
        QTest::newRow("damaged header") << damaged << QString();
    }
    // A file that cannot be used must leave a client that still answers: reading, writing and
    // listening all have to report the opening error instead of staying silent.
    void unusableFileIsReportedAndLeftUnchanged()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = freshPath();
        writeFile(path, content);

        SqliteDatabase database(path);
        QVERIFY(!database.isOpen());
        const QString message = database.openError()->description;
        // The path has to be in the message, since the user needs it to find the file that is
        // meant.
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
        // Waits for all three answers together, as the test makes no claim about their order.
        QTRY_VERIFY(readError && writeError && deliveries.count() == 1);
        QCOMPARE(readError->description, message);
        QCOMPARE(writeError->description, message);
        QVERIFY(!deliveries.snapshots.first());
        // Also covers the write asked above: neither opening the file nor the refused write may
        // touch its bytes.
        QCOMPARE(readFile(path), content);
    }

    void otherProgramsDatabaseIsLeftUnchanged()
    {
        const QString path = freshPath();
        {
            // Another program's database: valid SQLite with its own tables.
            SqliteDatabase ours(path);
            // Opening creates the tables and the mark, which makes a valid SQLite file to start
            // from. The block closes the connection so that the bytes can be edited.
            QVERIFY(ours.isOpen());
        }
        // Make it foreign by clearing our mark.
        QByteArray content = readFile(path);
        // A SQLite file starts with a header of 100 bytes; the check makes sure the edit below
        // lands inside it.
        QVERIFY(content.size() >= 100);
        // Bytes 68 to 71 of the header hold the application_id. With it zeroed the tables are
        // still there, so the file is neither blank nor marked as ZEFA's and has to be refused.
        content.replace(68, 4, QByteArray(4, '\0'));
        writeFile(path, content);

        SqliteDatabase database(path);
        QVERIFY(!database.isOpen());
        QVERIFY2(database.openError()->description.contains(QStringLiteral("not a ZEFA database")),
                 qPrintable(database.openError()->description));
        QCOMPARE(readFile(path), content);
    }

    // Only a blank file or one of ZEFA's own is set up; another program's file keeps
    // its content and marks, even without tables.
    void onlyABlankOrOwnFileIsSetUp_data()
    {
        // A file counts as blank only if it has no tables and neither an application_id nor a
        // user_version of its own. Three of the refused rows break one of these conditions, and
        // the last one has ZEFA's mark with a schema version above the 2 that this program writes.
        QTest::addColumn<QByteArrayList>("setup"); // SQL run on the file before ZEFA opens it
        QTest::addColumn<bool>("usable");
        QTest::newRow("no file") << QByteArrayList{} << true;
        QTest::newRow("empty SQLite file") << QByteArrayList{"VACUUM"} << true;
        QTest::newRow("our mark, no tables") << QByteArrayList{"PRAGMA application_id=1514489409"} << true;
        QTest::newRow("another application id, no tables") << QByteArrayList{"PRAGMA application_id=1234"} << false;
        QTest::newRow("another schema version, no tables") << QByteArrayList{"PRAGMA user_version=7"} << false;
        QTest::newRow("another program's tables")
            << QByteArrayList{"CREATE TABLE notes (text TEXT)", "INSERT INTO notes VALUES ('mine')"} << false;
        QTest::newRow("our mark from a newer version")
            << QByteArrayList{"PRAGMA application_id=1514489409", "PRAGMA user_version=9"} << false;
    }
    void onlyABlankOrOwnFileIsSetUp()
    {
        QFETCH(QByteArrayList, setup);
        QFETCH(bool, usable);
        const QString path = freshPath();
        // Without setup statements the path is left without a file, which is the "no file" row.
        // Otherwise plain SQLite prepares it, and the connection is closed before the client opens
        // the file.
        if (!setup.isEmpty()) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            for (const QByteArray &sql : std::as_const(setup))
                QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const QByteArray before = readFile(path);

        SqliteDatabase database(path);
        QCOMPARE(database.isOpen(), usable);
        if (!usable) {
            QVERIFY2(database.openError()->description.contains(path), qPrintable(database.openError()->description));
            // A refusal must come before anything is changed, so the file is compared byte for
            // byte with its state after the setup.
            QCOMPARE(readFile(path), before);
            return;
        }
        // Opening alone could succeed without tables. Writing a document and counting it shows
        // that the schema was really set up.
        QVERIFY(!database.writeDocuments(QStringLiteral("resorts"), {{QStringLiteral("r"), {{"title", "R"}}}}));
        QCOMPARE(database.documentCount(), 1);
    }

    // A file damaged after it was written is checked before the first write of a
    // session and never written to; what can still be read is read.
    void damagedFileIsNeverWrittenTo()
    {
        const QString path = freshPath();
        {
            SqliteDatabase database(path);
            QList<Document> documents;
            // 400 titles of 500 characters are 200,000 bytes of text, enough to pass the 40 pages
            // (163,840 bytes) required below. A page in the middle then lies well away from the
            // schema at the start of the file.
            for (int i = 0; i < 400; ++i)
                documents.append({QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')),
                                  {{"title", QString(500, QChar(u'a' + i % 26))}}});
            QVERIFY(!database.writeDocuments(QStringLiteral("pois"), documents));
            QVERIFY(!database.writeDocuments(QStringLiteral("resorts"), {{QStringLiteral("r"), {{"title", "R"}}}}));
        }
        // Scribble over the header of a page in the middle of the file.
        QByteArray content = readFile(path);
        const qsizetype pageSize = 4096;
        QVERIFY(content.size() > 40 * pageSize);
        // Counts pages from 0: a file of 60 pages gives page 30, which starts at byte 122,880.
        const qsizetype page = (content.size() / pageSize) / 2;
        // The first byte of a b-tree page gives its type, and 0x7f is not one of them, so a check
        // of the file finds the page. Overwriting keeps the file's length the same.
        content.replace(page * pageSize, 12, QByteArray(12, '\x7f'));
        writeFile(path, content);

        SqliteDatabase database(path);
        QVERIFY(database.isOpen()); // the schema still reads
        // The damage is in the middle of the file, and the writes go to a collection of one small
        // document. They have to be refused all the same, because the check looks at the whole
        // file, not only at the pages a write needs.
        std::optional<std::optional<DatabaseError>> saved;
        std::optional<std::optional<DatabaseError>> deleted;
        database.setDocument(QStringLiteral("resorts"), QStringLiteral("r2"), {}, [&](auto error) { saved = error; });
        database.deleteDocument(QStringLiteral("resorts"), QStringLiteral("r"), [&](auto error) { deleted = error; });
        QTRY_VERIFY(saved && deleted);
        QVERIFY(saved->has_value() && deleted->has_value());
        QVERIFY2(saved->value().description.contains(QStringLiteral("is damaged and is not written to")),
                 qPrintable(saved->value().description));
        QVERIFY(saved->value().description.contains(path));
        // writeDocuments() answers directly instead of through the event loop and gives the error,
        // so a true value here means that it refused as well.
        QVERIFY(database.writeDocuments(QStringLiteral("resorts"), {{QStringLiteral("r3"), {}}}));
        QCOMPARE(readFile(path), content);

        std::optional<CollectionSnapshot> resorts;
        database.getDocuments(QStringLiteral("resorts"), [&](auto snapshot, auto) { resorts = snapshot; });
        QTRY_VERIFY(resorts);
        // Finds the one document from before: reading goes on where the damage does not reach, and
        // none of the refused writes left a trace.
        QCOMPARE(resorts->documents.size(), 1);

        // An editor's first save (checked on a reading thread while it waits) and the
        // delete asked right after it are refused alike.
        SqliteDatabase another(path);
        std::optional<WriteOutcome> updated;
        std::optional<WriteOutcome> removed;
        another.updateDocument(QStringLiteral("resorts"), QStringLiteral("r"),
                               [](const auto &) { return UpdateDecision::write({{"title", "R2"}}); },
                               [&](const WriteOutcome &outcome) { updated = outcome; });
        another.deleteUnreferencedDocument(QStringLiteral("resorts"), QStringLiteral("r"), {},
                                           [&](const WriteOutcome &outcome) {
                                               QVERIFY(updated); // answered in the order asked
                                               removed = outcome;
                                           });
        QTRY_VERIFY(updated && removed);
        QVERIFY(updated->error && updated->error->description.contains(QStringLiteral("is damaged")));
        QVERIFY(removed->error && removed->error->description.contains(QStringLiteral("is damaged")));
        QCOMPARE(readFile(path), content);
    }

    // On a whole file, writes asked while the first check runs land in the order asked.
    void writesWaitingForTheFirstCheckKeepTheirOrder()
    {
        // The block writes the file and closes it, so the client opened after it has its first
        // write, and with it the check, still ahead.
        const QString path = freshPath();
        {
            SqliteDatabase database(path);
            QVERIFY(!database.writeDocuments(QStringLiteral("resorts"), {{QStringLiteral("r"), {{"title", "R"}}}}));
        }
        SqliteDatabase database(path);
        QStringList answered;
        // The three updates are asked without going back to the event loop, so the later ones are
        // waiting behind the first. The titles are string literals, so capturing the bare pointer
        // is enough for a callback that runs later.
        for (const char *title : {"First", "Second", "Third"}) {
            database.updateDocument(QStringLiteral("resorts"), QStringLiteral("r"),
                                    [title](const auto &) { return UpdateDecision::write({{"title", title}}); },
                                    [&answered, title](const WriteOutcome &outcome) {
                                        QVERIFY(!outcome.error);
                                        answered.append(QString::fromUtf8(title));
                                    });
        }
        // Shows the order of the answers; the read below shows the order of the writes, since only
        // the last one to land decides the title.
        QTRY_COMPARE(answered, QStringList({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));
        std::optional<CollectionSnapshot> resorts;
        database.getDocuments(QStringLiteral("resorts"), [&](auto snapshot, auto) { resorts = snapshot; });
        QTRY_VERIFY(resorts);
        QVERIFY(resorts->documents.size() == 1 && resorts->documents.first().fields.find(QStringLiteral("title")));
        QCOMPARE(*resorts->documents.first().fields.find(QStringLiteral("title"))->toString(), QStringLiteral("Third"));
    }

    // Text with half a surrogate pair (pasted from elsewhere) is stored in a form the
    // reader accepts, as its UTF-8 conversion gives it, never as an unreadable document.
    void halfASurrogatePairIsStoredReadable()
    {
        SqliteDatabase database(freshPath());
        // The two halves are kept apart by " and ", so they cannot join into one valid character.
        const QString title = QStringLiteral("Ride ") + QChar(0xd83c) + QStringLiteral(" and ") + QChar(0xdfa2);
        std::optional<std::optional<DatabaseError>> saved;
        database.setDocument(QStringLiteral("pois"), QStringLiteral("p"), {{"title", title}},
                             [&](auto error) { saved = error; });
        QTRY_VERIFY(saved);
        QVERIFY(!saved->has_value());
        std::optional<CollectionSnapshot> read;
        database.getDocuments(QStringLiteral("pois"), [&](auto snapshot, auto) { read = snapshot; });
        QTRY_VERIFY(read);
        QVERIFY(read->unreadable.isEmpty());
        QCOMPARE(read->documents.size(), 1);
        // The expected text is made with the same conversion that storing uses, so the test does
        // not fix which replacement a lone half gets.
        QCOMPARE(*read->documents.first().fields.find(QStringLiteral("title"))->toString(),
                 QString::fromUtf8(title.toUtf8()));
    }

    // Writers on one file take turns: each of four committing a thousand single-document
    // saves as fast as it can gets every one of them in.
    void concurrentWritersAllFinish()
    {
        constexpr int kWriters = 4;
        constexpr int kSaves = 1000;
        const QString path = freshPath();
        // Creates the file and its tables before the threads start, so that they compete over the
        // writes and not over the setup.
        QVERIFY(SqliteDatabase(path).isOpen());
        // Each thread appends to the entry with its own number only, so the list needs no lock. It
        // has its full size before the first thread starts and does not grow afterwards.
        QList<QStringList> failures(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            // `w` is captured by value because the loop goes on changing it; the rest is shared by
            // reference and outlives the threads, which are joined below. Each thread opens its
            // own client, so there are four connections on one file.
            writers.emplace_back([&, w] {
                SqliteDatabase database(path);
                for (int i = 0; i < kSaves; ++i) {
                    const QString id = QStringLiteral("w%1-%2").arg(w).arg(i);
                    if (auto error = database.writeDocuments(QStringLiteral("pois"), {{id, {{"order", i}}}}))
                        failures[w].append(error->description);
                }
            });
        }
        // The failures are read only after every thread has ended.
        for (std::thread &writer : writers)
            writer.join();
        for (const QStringList &errors : std::as_const(failures))
            QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("%1 failed, first: %2").arg(errors.size()).arg(errors.value(0))));
        // The identifiers differ by writer and number, so the count must be exactly 4 * 1000 =
        // 4000. A write that was reported done but got lost would make it smaller.
        QCOMPARE(SqliteDatabase(path).documentCount(QStringLiteral("pois")), kWriters * kSaves);
    }

    // The hosted service's limits: a write beyond them fails before anything is stored.
    void writesKeepTheServiceLimits_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<DocumentFields>("fields");
        QTest::addColumn<QString>("refusal"); // empty when the write is accepted
        // "p" in "pois" with one field "title": 62 bytes besides the title's own.
        const qsizetype room = DocumentLimits::maxDocumentBytes - 62;
        const QString depth = QStringLiteral("nests maps and arrays 21 deep");
        QTest::newRow("exactly 1 MiB") << "p" << DocumentFields{{"title", QString(room, u'x')}} << QString();
        QTest::newRow("one byte over 1 MiB")
            << "p" << DocumentFields{{"title", QString(room + 1, u'x')}} << QStringLiteral("at most 1048576 bytes");
        QTest::newRow("a 10 MB title") << "p" << DocumentFields{{"title", QString(10'000'000, u'x')}}
                                       << QStringLiteral("at most 1048576 bytes");
        QTest::newRow("multi-byte text counts its UTF-8")
            << "p" << DocumentFields{{"title", QString(room / 2 + 1, u'\u00e9')}} << QStringLiteral("1 MiB");
        // The field's own value counts as the first level: 20 containers one inside the other are
        // accepted, 21 are not. Arrays count like maps.
        QTest::newRow("maps 20 deep") << "p" << DocumentFields{{"f", nestedValue(20, false)}} << QString();
        QTest::newRow("maps 21 deep") << "p" << DocumentFields{{"f", nestedValue(21, false)}} << depth;
        QTest::newRow("arrays 20 deep") << "p" << DocumentFields{{"f", nestedValue(20, true)}} << QString();
        QTest::newRow("arrays 21 deep") << "p" << DocumentFields{{"f", nestedValue(21, true)}} << depth;
        const QString notFinite = QStringLiteral("not finite");
        QTest::newRow("NaN") << "p" << DocumentFields{{"latitude", std::nan("")}} << notFinite;
        // The refusal has to name the place of the bad number. Array elements are counted from 0,
        // so the second one is list[1]; a key inside a map is added after a dot, as in the next
        // row.
        QTest::newRow("infinity in an array")
            << "p" << DocumentFields{{"list", DocumentValue::Array{1.0, -std::numeric_limits<double>::infinity()}}}
            << QStringLiteral("\u201Clist[1]\u201D");
        QTest::newRow("NaN in a map in an array")
            << "p"
            << DocumentFields{{"locations", DocumentValue::Array{DocumentFields{{"latitude", std::nan("")}}}}}
            << QStringLiteral("\u201Clocations[0].latitude\u201D");
        QTest::newRow("NaN in a geo point") << "p" << DocumentFields{{"at", DocumentGeoPoint{std::nan(""), 1}}}
                                            << notFinite;
        QTest::newRow("the largest double") << "p" << DocumentFields{{"x", std::numeric_limits<double>::max()}}
                                            << QString();
        QTest::newRow("dot") << "." << DocumentFields{} << QStringLiteral("document identifier");
        QTest::newRow("reserved form") << "__x__" << DocumentFields{} << QStringLiteral("document identifier");
        QTest::newRow("slash") << "a/b" << DocumentFields{} << QStringLiteral("document identifier");
        QTest::newRow("1500 bytes") << QString(1500, u'i') << DocumentFields{} << QString();
        QTest::newRow("1501 bytes") << QString(1501, u'i') << DocumentFields{} << QStringLiteral("document identifier");
    }
    // Takes the same document through setDocument() and writeDocuments(), so neither way of
    // writing can get round the limits.
    void writesKeepTheServiceLimits()
    {
        QFETCH(QString, id);
        QFETCH(DocumentFields, fields);
        QFETCH(QString, refusal);
        SqliteDatabase database(freshPath());
        QVERIFY(database.isOpen());
        std::optional<std::optional<DatabaseError>> outcome;
        database.setDocument(QStringLiteral("pois"), id, fields, [&](auto error) { outcome = error; });
        QTRY_VERIFY(outcome);
        const auto toolError = database.writeDocuments(QStringLiteral("pois"), {{id, fields}});
        if (refusal.isEmpty()) {
            QVERIFY2(!outcome->has_value(), qPrintable(outcome->value_or(DatabaseError{}).description));
            QVERIFY(!toolError);
            // Both writes were for the same identifier, so one document is left, not two.
            QCOMPARE(database.documentCount(QStringLiteral("pois")), 1);
            return;
        }
        QVERIFY(outcome->has_value());
        QVERIFY2(outcome->value().description.contains(refusal), qPrintable(outcome->value().description));
        // The same message from both shows that they apply the same rules; nothing may be stored
        // by either of them.
        QCOMPARE(toolError.value_or(DatabaseError{}).description, outcome->value().description);
        QCOMPARE(database.documentCount(), 0);
    }

    // A stored document whose text cannot be read is left out and named; the rest of
    // its collection loads, and a save never replaces it.
    void unreadableDocumentIsLeftOutAndKept_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut short") << QByteArray("[[\"title\"") << QStringLiteral("pair");
        QTest::newRow("plain JSON") << QByteArray(R"({"title":"Harbor"})") << QStringLiteral("array of pairs");
        QTest::newRow("unknown type") << QByteArray(R"([["title",{"text":"x"}]])") << QStringLiteral("unknown");
        QTest::newRow("invalid UTF-8") << QByteArray("[[\"title\",{\"string\":\"\xc3\x28\"}]]")
                                       << QStringLiteral("UTF-8");
        QTest::newRow("half a surrogate pair") << QByteArray(R"([["title",{"string":"\ud800"}]])")
                                               << QStringLiteral("surrogate");
        // One level more than the limit for writing. A reader has to hold to it too, because
        // another program can put such text into the file.
        QTest::newRow("nested 21 deep") << nestedMaps(DocumentLimits::maxNestingDepth + 1)
                                        << QStringLiteral("nested too deeply");
        QTest::newRow("over 1 MiB") << "[[\"title\",{\"string\":\"" + QByteArray(2'000'000, 'x') + "\"}]]"
                                    << QStringLiteral("at most 1048576 bytes");
    }
    void unreadableDocumentIsLeftOutAndKept()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, reason);
        const QString path = freshPath();
        const QString pois = QStringLiteral("pois");
        SqliteDatabase database(path);
        QVERIFY(database.isOpen());
        QVERIFY(!database.writeDocuments(pois, {{QStringLiteral("p1"), {{"title", "One"}}},
                                                {QStringLiteral("p2"), {{"title", "Two"}}},
                                                {QStringLiteral("p3"), {{"title", "Three"}}}}));
        // Changes the stored text directly, since the client would not write such a document. The
        // middle one of the three is taken, so that one readable document lies on either side of
        // it.
        storeRawFields(path, pois, QStringLiteral("p2"), stored);

        std::optional<CollectionSnapshot> read;
        database.getDocuments(pois, [&](auto snapshot, auto error) {
            QVERIFY(!error);
            read = snapshot;
        });
        Deliveries deliveries;
        database.addSnapshotListener(pois, deliveries.listener());
        QTRY_VERIFY(read && deliveries.count() >= 1);
        // The one-time read and the first delivery to a listener have to agree, so both go through
        // the same checks.
        for (const CollectionSnapshot &snapshot : {*read, *deliveries.snapshots.first()}) {
            QCOMPARE(snapshot.documents.size(), 2);
            QCOMPARE(snapshot.documents.at(0).id, QStringLiteral("p1"));
            QCOMPARE(snapshot.documents.at(1).id, QStringLiteral("p3"));
            QCOMPARE(snapshot.unreadable.size(), 1);
            QCOMPARE(snapshot.unreadable.first().id, QStringLiteral("p2"));
            QVERIFY2(snapshot.unreadable.first().reason.contains(reason),
                     qPrintable(snapshot.unreadable.first().reason));
        }

        // The others keep changing; the unreadable one is never replaced by a save.
        std::optional<std::optional<DatabaseError>> saved;
        std::optional<std::optional<DatabaseError>> replaced;
        database.setDocument(pois, QStringLiteral("p3"), {{"title", "Third"}}, [&](auto error) { saved = error; });
        database.setDocument(pois, QStringLiteral("p2"), {}, [&](auto error) { replaced = error; });
        QTRY_VERIFY(saved && replaced);
        QVERIFY(!saved->has_value());
        // An unreadable document may hold content that the user never saw, so a save over it has
        // to fail and name it as collection/id.
        QVERIFY(replaced->has_value());
        QVERIFY2(replaced->value().description.contains(QStringLiteral("\u201Cpois/p2\u201D")),
                 qPrintable(replaced->value().description));
        // Nor is it handed to an update, which fails and leaves it.
        bool decided = false;
        const WriteOutcome updated = updateAndWait(database, pois, QStringLiteral("p2"), [&](auto) {
            decided = true;
            return UpdateDecision::write({});
        });
        // The decision must not run at all: calling it without a document would make the
        // unreadable one look absent, and it might then create a new one in its place.
        QVERIFY(!decided);
        QVERIFY2(updated.error && updated.error->description.contains(QStringLiteral("\u201Cpois/p2\u201D")),
                 qPrintable(updated.error.value_or(DatabaseError{}).description));
        // The stored text is compared as it is in the file, after two refused attempts to write
        // over it.
        QCOMPARE(rawFields(path, pois, QStringLiteral("p2")), stored);
        QTRY_COMPARE(deliveries.lastDocuments().size(), 2);
        QCOMPARE(*deliveries.lastDocuments().at(1).fields.find(QStringLiteral("title"))->toString(),
                 QStringLiteral("Third"));

        // A data set written on purpose replaces it.
        QVERIFY(!database.writeDocuments(pois, {{QStringLiteral("p2"), {{"title", "Again"}}}}));
        QTRY_COMPARE(deliveries.lastDocuments().size(), 3);
        QVERIFY(deliveries.current.unreadable.isEmpty());
    }

    // A large collection is read in parts (on several threads): the documents keep
    // the identifier order, and the unreadable ones are named in that order too,
    // wherever they fall.
    void largeCollectionKeepsItsOrderAroundUnreadableDocuments()
    {
        const QString path = freshPath();
        const QString pois = QStringLiteral("pois");
        constexpr int kCount = 4500; // enough rows for other threads on a read again too
        // The padding makes the order of the identifiers the order of the numbers: p00009 comes
        // before p00010, while p9 would come after p10. The expected lists below depend on it.
        auto idOf = [](int n) { return QStringLiteral("p%1").arg(n, 5, 10, QLatin1Char('0')); };
        QList<Document> documents;
        for (int n = 0; n < kCount; ++n) {
            documents.append({idOf(n),
                              {{"title", QStringLiteral("Title %1").arg(n)},
                               {"order", n},
                               {"locations", DocumentValue::Array{DocumentFields{{"area", idOf(n % 7)}}}}}});
        }
        // The first and the last document, two neighbours and one further in. The list is in
        // rising order, which the checks of the order and the removal below rely on.
        const QList<int> damaged = {0, 255, 256, 1500, kCount - 1};
        {
            SqliteDatabase writer(path);
            QVERIFY(!writer.writeDocuments(pois, documents));
        }
        for (int n : damaged)
            storeRawFields(path, pois, idOf(n), "[[\"title\"");

        // A new client has decoded nothing yet, so its count starts with this read.
        SqliteDatabase database(path);
        std::optional<CollectionSnapshot> read;
        database.getDocuments(pois, [&](auto snapshot, auto error) {
            QVERIFY(!error);
            read = snapshot;
        });
        QTRY_VERIFY(read);
        // Each row is decoded once, the five unreadable ones included, since trying is what shows
        // that they cannot be read.
        QCOMPARE(database.decodedDocumentCount(), quint64(kCount));
        QCOMPARE(read->unreadable.size(), damaged.size());
        for (qsizetype i = 0; i < damaged.size(); ++i)
            QCOMPARE(read->unreadable.at(i).id, idOf(damaged.at(i)));
        QList<Document> expected = documents;
        // Removes from the back: taking out index 0 first would shift the later ones, and
        // damaged.at(i) would point at the wrong document.
        for (qsizetype i = damaged.size() - 1; i >= 0; --i)
            expected.removeAt(damaged.at(i));
        QCOMPARE(read->documents.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(read->documents.at(i).id, expected.at(i).id);
            QCOMPARE(read->documents.at(i).fields, expected.at(i).fields);
        }

        // Another write reads only what changed, and keeps the rest as it was.
        std::optional<std::optional<DatabaseError>> saved;
        database.setDocument(pois, idOf(1000), {{"title", "Changed"}}, [&](auto error) { saved = error; });
        QTRY_VERIFY(saved);
        QVERIFY(!saved->has_value());
        read.reset();
        database.getDocuments(pois, [&](auto snapshot, auto) { read = snapshot; });
        QTRY_VERIFY(read);
        // 4500 from the first read, one for the changed document and five more for the unreadable
        // ones, which are tried again: 4506 in all. A client that read the whole collection again
        // would come to 9000.
        QCOMPARE(database.decodedDocumentCount(), quint64(kCount + damaged.size() + 1));
        QCOMPARE(read->documents.size(), expected.size());
        QCOMPARE(read->unreadable.size(), damaged.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected.at(i).id == idOf(1000))
                QCOMPARE(read->documents.at(i).fields, (DocumentFields{{"title", "Changed"}}));
            else
                QCOMPARE(read->documents.at(i).fields, expected.at(i).fields);
        }
    }

    // Revisions and atomic steps, on both clients.

    // Every write gives its document a revision it never had, whoever else writes;
    // the readers hand it out with the document and the update's outcome names it.
    void writesMoveTheRevisionOn_data() { addBackends(); }
    void writesMoveTheRevisionOn()
    {
        QFETCH(QString, backend);
        auto client = makeClient(backend);
        const QString pois = QStringLiteral("pois");
        // The same content is written again below. The new revision must come from the write
        // itself and not from a difference in the fields.
        const WriteOutcome first = writeAndWait(*client, pois, QStringLiteral("p"), {{"title", "A"}});
        QVERIFY(!first.error);
        QVERIFY(!first.revision.isNone());
        const WriteOutcome other = writeAndWait(*client, pois, QStringLiteral("q"), {{"title", "Q"}});
        const WriteOutcome again = writeAndWait(*client, pois, QStringLiteral("p"), {{"title", "A"}});
        QVERIFY(again.revision != first.revision);
        // A revision is not reused for another document of the collection either.
        QVERIFY(other.revision != first.revision && other.revision != again.revision);
        QList<Document> read = readAndWait(*client, pois);
        QCOMPARE(read.size(), 2);
        // "p" comes before "q" in identifier order, so index 0 is the document written twice. Its
        // revision has to be that of the second write.
        QCOMPARE(read.at(0).revision, again.revision);
        QCOMPARE(read.at(1).revision, other.revision);

        bool written = false;
        // setDocument() names no revision in its answer, so the new one is looked up by reading.
        // The document beside it must keep its own.
        client->setDocument(pois, QStringLiteral("p"), {{"title", "A"}}, [&](auto) { written = true; });
        QTRY_VERIFY(written);
        read = readAndWait(*client, pois);
        QVERIFY(read.at(0).revision != again.revision);
        QCOMPARE(read.at(1).revision, other.revision);
    }

    // An update carries out what its decision says, on the document as it is stored
    // at that moment, and nothing else; the decision runs later than the call.
    void updateCarriesOutTheDecision_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<UpdateDecision::Action>("action");
        // Two clients, stored or absent, and three decisions make 12 rows.
        for (const char *backend : {"memory", "sqlite"}) {
            for (bool stored : {false, true}) {
                for (auto [action, name] : {std::pair{UpdateDecision::Action::write, "write"},
                                            std::pair{UpdateDecision::Action::keep, "keep"},
                                            std::pair{UpdateDecision::Action::refuse, "refuse"}}) {
                    QTest::addRow("%s, %s, %s", backend, stored ? "stored" : "absent", name)
                        << QString::fromLatin1(backend) << stored << action;
                }
            }
        }
    }
    void updateCarriesOutTheDecision()
    {
        QFETCH(QString, backend);
        QFETCH(bool, storedBefore);
        QFETCH(UpdateDecision::Action, action);
        auto client = makeClient(backend);
        const QString pois = QStringLiteral("pois");
        const DocumentFields storedFields{{"title", "Stored"}, {"other", DocumentValue::Array{1, "x"}}};
        // Stays at its default when nothing is stored. The `keep` case compares the outcome with
        // it, so keeping an absent document has to report no revision.
        DocumentRevision storedRevision;
        if (storedBefore)
            storedRevision = writeAndWait(*client, pois, QStringLiteral("p"), storedFields).revision;
        const QList<Document> before = readAndWait(*client, pois);

        int calls = 0;
        // Becomes true only after updateDocument() has returned. The decision looks at it, so one
        // that runs inside the call is caught.
        bool returned = false;
        std::optional<Document> seen;
        std::optional<WriteOutcome> outcome;
        client->updateDocument(
            pois, QStringLiteral("p"),
            [&](const std::optional<Document> &stored) {
                ++calls;
                // The check sits in a lambda of its own because QVERIFY2 returns without a value,
                // while the decision has to return an UpdateDecision.
                [&] { QVERIFY2(returned, "the decision ran inside the call"); }();
                seen = stored;
                switch (action) {
                case UpdateDecision::Action::write:
                    return UpdateDecision::write({{"title", "New"}});
                case UpdateDecision::Action::keep:
                    return UpdateDecision::keep();
                case UpdateDecision::Action::refuse:
                    break;
                }
                return UpdateDecision::refuse(DatabaseError{QStringLiteral("not now")});
            },
            [&](const WriteOutcome &answer) { outcome = answer; });
        returned = true;
        QTRY_VERIFY(outcome);
        // The decision runs once even though it may be asked on a document that is absent; a
        // second run could repeat side effects of the caller.
        QCOMPARE(calls, 1);
        QCOMPARE(seen.has_value(), storedBefore);
        if (storedBefore)
            QCOMPARE(*seen, (Document{QStringLiteral("p"), storedFields, storedRevision}));

        const QList<Document> after = readAndWait(*client, pois);
        switch (action) {
        case UpdateDecision::Action::write:
            QVERIFY(!outcome->error && !outcome->refused);
            // The document holds just the new title. The stored "other" field is gone, so an
            // update replaces the document as a set does.
            QCOMPARE(after, (QList<Document>{{QStringLiteral("p"), {{"title", "New"}}, outcome->revision}}));
            QVERIFY(outcome->revision != storedRevision);
            break;
        case UpdateDecision::Action::keep:
            QVERIFY(!outcome->error && !outcome->refused);
            QCOMPARE(outcome->revision, storedRevision);
            QCOMPARE(after, before);
            break;
        // A refusal sets both `refused` and `error`, and the error is the one that the decision
        // gave. A caller can so tell its own refusal from a failure of the database, where the
        // tests above look at `error`.
        case UpdateDecision::Action::refuse:
            QVERIFY(outcome->refused);
            QCOMPARE(outcome->error.value_or(DatabaseError{}).description, QStringLiteral("not now"));
            QCOMPARE(after, before);
            break;
        }
    }

    // Between the read and the write of an update no other connection writes to the
    // file: another program's write waits (here: is refused at once) until it is done.
    void updateKeepsOtherWritersOutWhileDeciding()
    {
        const QString path = freshPath();
        SqliteDatabase database(path);
        QVERIFY(!database.writeDocuments(QStringLiteral("pois"), {{QStringLiteral("p"), {{"title", "Old"}}}}));
        int otherWrite = SQLITE_OK;
        const WriteOutcome outcome = updateAndWait(database, QStringLiteral("pois"), QStringLiteral("p"), [&](auto) {
            // Runs inside the decision, when the document has been read but not yet written. The
            // write has to give up at once: the update cannot finish until the decision returns,
            // so waiting for it here would be in vain.
            otherWrite = runSql(path, "UPDATE documents SET fields = '[]' WHERE id = 'p'", 0);
            return UpdateDecision::write({{"title", "Mine"}});
        });
        QVERIFY(!outcome.error);
        QCOMPARE(otherWrite, SQLITE_BUSY);
        // The decision's content is stored, so the other program's write did not land before or
        // after it.
        QCOMPARE(readAndWait(database, QStringLiteral("pois")).first().fields, (DocumentFields{{"title", "Mine"}}));
    }

    // A guarded delete is refused while another document refers to the deleted one by
    // a guard, and names every such document; nothing else stops it.
    void guardedDeleteKeepsReferredDocuments_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("target");        // an area
        QTest::addColumn<QList<Document>>("others"); // identifiers "collection/id"
        QTest::addColumn<QStringList>("referrers");
        // Builds one entry of a "locations" array, a map that names its area.
        auto place = [](const QString &area) { return DocumentValue(DocumentFields{{"area", area}}); };
        for (const char *backend : {"memory", "sqlite"}) {
            // Returns the row with the backend already filled in, so that the calls below go on
            // with the remaining three columns.
            auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s, %s", backend, name) << QString::fromLatin1(backend);
            };
            row("nothing refers") << "x"
                                  << QList<Document>{{"areas/a", {{"groupID", "y"}}},
                                                     {"pois/p", {{"locations", DocumentValue::Array{place("y")}}}}}
                                  << QStringList{};
            // The first guard looks at the field "groupID" itself, so an area with the target's
            // identifier there is a referrer.
            row("a group member") << "x" << QList<Document>{{"areas/a", {{"groupID", "x"}}}} << QStringList{"areas/a"};
            // The matching place is second in its array, so all entries have to be looked at. In
            // "pois/q" the bare string "x" is an array element and not the "area" of a map, so it
            // does not count.
            row("a place among others")
                << "x"
                << QList<Document>{{"pois/p", {{"locations", DocumentValue::Array{place("y"), place("x")}}}},
                                   {"pois/q", {{"locations", DocumentValue::Array{"x", place("z")}}}}}
                << QStringList{"pois/p"};
            row("every referrer named")
                << "x"
                << QList<Document>{{"areas/a", {{"groupID", "x"}}},
                                   {"areas/b", {{"groupID", "x"}}},
                                   {"pois/p", {{"locations", DocumentValue::Array{place("x")}}}}}
                << QStringList{"areas/a", "areas/b", "pois/p"};
            // Writes the target itself again with a reference to its own identifier. A document
            // must not stand in the way of its own deletion.
            row("itself") << "x" << QList<Document>{{"areas/x", {{"groupID", "x"}}}} << QStringList{};
            // The title is in no guard, and "area" counts only inside the entries of "locations",
            // not at the top of the document.
            row("the identifier in another field")
                << "x" << QList<Document>{{"pois/p", {{"title", "x"}, {"area", "x"}}}} << QStringList{};
            // The target's identifier is the text "1" and the field holds the number 1. Only a
            // string is a reference.
            row("not as a string") << "1" << QList<Document>{{"areas/a", {{"groupID", 1}}}} << QStringList{};
            row("an identifier beyond ASCII")
                << "Zo\u00eb" << QList<Document>{{"areas/a", {{"groupID", "Zo\u00eb"}}}} << QStringList{"areas/a"};
        }
    }
    void guardedDeleteKeepsReferredDocuments()
    {
        QFETCH(QString, backend);
        QFETCH(QString, target);
        QFETCH(QList<Document>, others);
        QFETCH(QStringList, referrers);
        auto client = makeClient(backend);
        const QString areas = QStringLiteral("areas");
        // The target goes in first, because the "itself" row writes the same document again and
        // its fields have to be the ones that stay.
        QVERIFY(!writeAndWait(*client, areas, target, {{"title", "Target"}}).error);
        for (const Document &other : std::as_const(others)) {
            const QStringList name = other.id.split(u'/');
            QVERIFY(!writeAndWait(*client, name.at(0), name.at(1), other.fields).error);
        }
        // With an empty third member the named field itself is compared. With a name there, the
        // field is an array of maps, and that key is compared in each of them.
        const QList<ReferenceGuard> guards = {{areas, QStringLiteral("groupID"), {}},
                                              {QStringLiteral("pois"), QStringLiteral("locations"), QStringLiteral("area")}};
        std::optional<WriteOutcome> outcome;
        client->deleteUnreferencedDocument(areas, target, guards, [&](const WriteOutcome &answer) { outcome = answer; });
        QTRY_VERIFY(outcome);
        QStringList named;
        for (const DocumentKey &key : std::as_const(outcome->referrers))
            named.append(key.collection + u'/' + key.id);
        // The order in which referrers are reported is left open: both sides are compared in
        // sorted order, and the expected lists are written that way.
        named.sort();
        QCOMPARE(named, referrers);
        const QList<Document> stored = readAndWait(*client, areas);
        const bool kept = std::any_of(stored.begin(), stored.end(),
                                      [&](const Document &document) { return document.id == target; });
        // The document has to stay exactly when something refers to it, and the outcome has to say
        // so as a refusal with an error.
        QCOMPARE(kept, !referrers.isEmpty());
        QCOMPARE(outcome->refused, !referrers.isEmpty());
        QCOMPARE(outcome->error.has_value(), !referrers.isEmpty());
    }

    // A reference that another program wrote with escapes in the stored text still
    // keeps the document it names.
    void guardSeesReferencesWrittenWithEscapes()
    {
        const QString path = freshPath();
        SqliteDatabase database(path);
        QVERIFY(!database.writeDocuments(QStringLiteral("areas"), {{QStringLiteral("x"), {}}}));
        QVERIFY(!database.writeDocuments(QStringLiteral("locations"), {{QStringLiteral("l"), {}}}));
        QCOMPARE(runSql(path, R"(UPDATE documents SET fields = '[["area",{"string":"\u0078"}]]' WHERE id = 'l')"),
                 SQLITE_OK);
        std::optional<WriteOutcome> outcome;
        database.deleteUnreferencedDocument(QStringLiteral("areas"), QStringLiteral("x"),
                                            {{QStringLiteral("locations"), QStringLiteral("area"), {}}},
                                            [&](const WriteOutcome &answer) { outcome = answer; });
        QTRY_VERIFY(outcome);
        QVERIFY(outcome->refused);
        QCOMPARE(outcome->referrers, (QList<DocumentKey>{{QStringLiteral("locations"), QStringLiteral("l")}}));
        QCOMPARE(database.documentCount(QStringLiteral("areas")), 1);
    }

    // After its first delivery a listener is told only what changed since its last
    // one, whoever wrote it: the written documents in identifier order, the deleted
    // identifiers, and the written documents that cannot be read. A collection read
    // once more is still whole.
    void laterDeliveriesTellOnlyWhatChanged()
    {
        const QString path = freshPath();
        const QString pois = QStringLiteral("pois");
        SqliteDatabase database(path);
        // Polls every 20 ms, so that the test does not have to wait long for changes made behind
        // the client's back.
        database.setPollInterval(20);
        QVERIFY(!database.writeDocuments(pois, {{QStringLiteral("p1"), {{"title", "One"}}},
                                                {QStringLiteral("p2"), {{"title", "Two"}}},
                                                {QStringLiteral("p3"), {{"title", "Three"}}}}));
        Deliveries deliveries;
        database.addSnapshotListener(pois, deliveries.listener());
        QTRY_VERIFY(deliveries.count() >= 1);
        QVERIFY(!deliveries.snapshots.first()->isDelta);
        QTest::qWait(100); // the write's own delivery may follow the first one
        const qsizetype before = deliveries.count();
        // Taken after the first deliveries have settled, so that the growth measured below belongs
        // to the change alone.
        const quint64 decoded = database.decodedDocumentCount();

        // One transaction for all four changes: the client sees none or all of them, which makes
        // the single further delivery below certain. As separate statements they could be spread
        // over several polls.
        QCOMPARE(runSql(path, "BEGIN;"
                              R"(UPDATE documents SET fields = '[["title",{"string":"Deux"}]]' WHERE id = 'p2';)"
                              "DELETE FROM documents WHERE id = 'p3';"
                              R"(INSERT INTO documents (collection, id, fields) VALUES ('pois', 'p0', '[]');)"
                              "UPDATE documents SET fields = 'not a document' WHERE id = 'p1';"
                              "COMMIT;"),
                 SQLITE_OK);
        QTRY_COMPARE(deliveries.count(), before + 1);
        const CollectionSnapshot delta = *deliveries.snapshots.last();
        QVERIFY(delta.isDelta);
        // p0 is new and p2 changed. p1 was written as well but cannot be read, so it is listed
        // under `unreadable` and not here.
        QCOMPARE(Fixture::idsOf(delta.documents), (QStringList{"p0", "p2"}));
        QCOMPARE(delta.removedIDs, QStringList{"p3"});
        QCOMPARE(delta.unreadable.size(), 1);
        QCOMPARE(delta.unreadable.first().id, QStringLiteral("p1"));
        // The three are p0, p1 and p2. The deleted p3 has no text left to decode.
        QCOMPARE(database.decodedDocumentCount(), decoded + 3); // the written rows only

        // Applied to what came before, it is what a whole reading gives.
        std::optional<CollectionSnapshot> whole;
        database.getDocuments(pois, [&](auto snapshot, auto) { whole = snapshot; });
        QTRY_VERIFY(whole);
        QVERIFY(!whole->isDelta);
        // This ties the two ways of reading together: a delta that left something out would make
        // `current` drift away from the stored collection.
        QCOMPARE(deliveries.current.documents, whole->documents);
        QCOMPARE(deliveries.current.unreadable, whole->unreadable);

        // A write of another collection brings nothing; one of this collection only itself.
        QVERIFY(!database.writeDocuments(QStringLiteral("areas"), {{QStringLiteral("a1"), {}}}));
        database.setDocument(pois, QStringLiteral("p2"), {{"title", "Zwei"}}, {});
        // One delivery for two writes: the one to "areas" must not cause an empty delivery here.
        QTRY_COMPARE(deliveries.count(), before + 2);
        QCOMPARE(Fixture::idsOf(deliveries.snapshots.last()->documents), QStringList{"p2"});
        QVERIFY(deliveries.snapshots.last()->removedIDs.isEmpty());
    }

    // For a receiver that holds what it was delivered, a whole read leaves out the
    // documents it holds at their stored revisions, and leaves the others unread:
    // each is read once, when the receiver asks for it, and gives the stored fields.
    // One that turns out unreadable makes the next read decode the collection here,
    // listing it as unreadable as usual.
    void heldDocumentsAreLeftOut_data()
    {
        // `unread` follows from the other two columns: the documents that are not held, and the
        // held ones whose revision has moved on since.
        QTest::addColumn<QStringList>("held");       // at the revisions delivered first
        QTest::addColumn<QStringList>("rewritten");  // with the same fields, before the read
        QTest::addColumn<QStringList>("unread");     // left out and read through `unread`
        QTest::newRow("nothing held") << QStringList{} << QStringList{} << QStringList{"p1", "p2", "p3", "p4"};
        QTest::newRow("all held") << QStringList{"p1", "p2", "p3", "p4"} << QStringList{} << QStringList{};
        QTest::newRow("some held") << QStringList{"p1", "p3"} << QStringList{} << QStringList{"p2", "p4"};
        QTest::newRow("held, then written again")
            << QStringList{"p1", "p2", "p3", "p4"} << QStringList{"p3"} << QStringList{"p3"};
        QTest::newRow("held and new") << QStringList{"p1", "p2", "p3"} << QStringList{} << QStringList{"p4"};
    }
    void heldDocumentsAreLeftOut()
    {
        QFETCH(QStringList, held);
        QFETCH(QStringList, rewritten);
        QFETCH(QStringList, unread);
        const QString path = freshPath();
        const QString pois = QStringLiteral("pois");
        QList<Document> stored;
        for (int n = 1; n <= 4; ++n) {
            const DocumentValue::Array places{DocumentFields{{"area", QStringLiteral("a%1").arg(n)}}};
            stored.append({QStringLiteral("p%1").arg(n),
                           {{"title", QStringLiteral("Title %1").arg(n)}, {"locations", places}}});
        }
        SqliteDatabase database(path);
        QVERIFY(!database.writeDocuments(pois, stored));
        // Reads the collection once and waits. It uses qWaitFor() because the QTRY macros cannot
        // leave a lambda that returns a value; after a timeout it gives an empty snapshot, and the
        // comparisons that follow fail.
        auto read = [&]() -> CollectionSnapshot {
            std::optional<CollectionSnapshot> snapshot;
            database.getDocuments(pois, [&](auto delivered, auto) { snapshot = delivered; });
            if (!QTest::qWaitFor([&] { return snapshot.has_value(); }))
                return {};
            return snapshot.value_or(CollectionSnapshot());
        };
        // Read before a receiver is named, so it is a full read, and it gives the revisions that
        // the receiver will claim to hold.
        const CollectionSnapshot first = read();
        QHash<QString, DocumentRevision> revisions;
        for (const Document &document : first.documents)
            revisions.insert(document.id, document.revision);
        for (const QString &id : rewritten) {
            std::optional<std::optional<DatabaseError>> written;
            // "p3" gives 3 and so index 2, the document's own fields. Only its revision changes,
            // so a client that compared content would wrongly take it as still held.
            database.setDocument(pois, id, stored.at(id.mid(1).toInt() - 1).fields,
                                 [&](auto error) { written = error; });
            QTRY_VERIFY(written);
            QVERIFY(!written->has_value());
        }
        std::vector<QString> asked;
        // Guards `asked`, because the question may be put from a reading thread. QVERIFY is kept
        // out of the function for the same reason.
        std::mutex askedMutex;
        database.setHeldDocuments(pois, [&](const QString &id, const DocumentRevision &revision) {
            const std::lock_guard lock(askedMutex);
            asked.push_back(id);
            // Holding an identifier is not enough: the revision has to be the stored one, or the
            // receiver would keep outdated fields.
            return held.contains(id) && revisions.value(id) == revision;
        });
        const quint64 decodedBefore = database.decodedDocumentCount();
        CollectionSnapshot snapshot = read();
        QCOMPARE(database.decodedDocumentCount(), decodedBefore); // nothing decoded yet
        // Every document is still listed with its identifier and revision, held or not; only the
        // fields are missing. The receiver can therefore see which documents exist.
        QCOMPARE(Fixture::idsOf(snapshot.documents), Fixture::idsOf(stored));
        QCOMPARE(snapshot.fieldsLeftOut.size(), size_t(stored.size()));
        // The object for later reading is there only if something is left to read with it.
        QCOMPARE(bool(snapshot.unread), !unread.isEmpty());
        for (qsizetype i = 0; i < snapshot.documents.size(); ++i) {
            const Document &document = snapshot.documents.at(i);
            QVERIFY2(snapshot.isLeftOut(i), qPrintable(document.id));
            QVERIFY(document.fields.isEmpty());
            QVERIFY(!document.revision.isNone());
            // Held documents are told from unread ones by asking `unread`, which has nothing for
            // them. The flags and the empty fields look the same for both.
            if (!unread.contains(document.id)) {
                QCOMPARE(document.revision, revisions.value(document.id));
                if (snapshot.unread)
                    QVERIFY(!snapshot.unread->read(i, document.id, nullptr)); // held: nothing to read
                continue;
            }
            QString reason;
            // Takes the document's index in the snapshot together with its identifier, so the list
            // must not be changed before the fields are fetched.
            const std::optional<DocumentFields> fields = snapshot.unread->read(i, document.id, &reason);
            QVERIFY2(fields, qPrintable(reason));
            QCOMPARE(*fields, stored.at(i).fields);
        }
        // Decoding is put off and not repeated: the count grows by the documents that were asked
        // for.
        QCOMPARE(database.decodedDocumentCount(), decodedBefore + quint64(unread.size()));
        if (snapshot.unread)
            snapshot.unread->release(snapshot.documents.size());
        // The client has to ask about p4 in each row, also where it is not held, since it cannot
        // know that without asking.
        QVERIFY(std::find(asked.begin(), asked.end(), QStringLiteral("p4")) != asked.end());

        // A document left unread that cannot be read: once its receiver says what it
        // holds again, the next read decodes the collection here and lists it, and
        // leaves out only what is held.
        storeRawFields(path, pois, QStringLiteral("p2"), "not a document");
        // Nothing has tried to decode p2 yet, so it is still listed as a normal document whose
        // fields were left out. The damage shows when the fields are asked for.
        CollectionSnapshot damaged = read();
        const qsizetype p2 = Fixture::idsOf(damaged.documents).indexOf(QStringLiteral("p2"));
        QVERIFY(p2 >= 0 && damaged.isLeftOut(p2) && damaged.unread);
        QVERIFY(!damaged.unread->read(p2, QStringLiteral("p2"), nullptr));
        // Replaces the earlier function with one that no longer records its calls and answers the
        // same.
        database.setHeldDocuments(pois, [&](const QString &id, const DocumentRevision &revision) {
            return held.contains(id) && revisions.value(id) == revision;
        });
        damaged = read();
        QCOMPARE(damaged.unreadable.size(), 1);
        QCOMPARE(damaged.unreadable.first().id, QStringLiteral("p2"));
        // The collection was decoded during this read, so nothing is left for later and the
        // documents that are not held come with their fields.
        QVERIFY(!damaged.unread);
        QStringList expected = Fixture::idsOf(stored);
        expected.removeOne(QStringLiteral("p2"));
        QCOMPARE(Fixture::idsOf(damaged.documents), expected);
        for (qsizetype i = 0; i < damaged.documents.size(); ++i) {
            const Document &document = damaged.documents.at(i);
            // The revisions are those of the first read, so a rewritten document is no longer
            // held, although the receiver has its identifier.
            const bool isHeld = held.contains(document.id) && !rewritten.contains(document.id);
            QCOMPARE(damaged.isLeftOut(i), isHeld);
            if (!isHeld)
                QCOMPARE(document.fields, stored.at(document.id.mid(1).toInt() - 1).fields);
        }
    }

    // A whole snapshot with documents left out stays aligned when a delta is applied:
    // the documents the delta brings are whole, the others left out as they were.
    void leftOutDocumentsFollowDeltas()
    {
        // "a" and "e" are left out, "c" is whole. The delta adds "b", brings "e" in full and
        // removes "c", so the flags have to move with the documents: true for "a", false for "b"
        // and false for "e". Flags that stayed at their old index would mark "e" as left out and
        // its new fields would be ignored.
        CollectionSnapshot whole(
            {{QStringLiteral("a"), {}}, {QStringLiteral("c"), {{"title", "C"}}}, {QStringLiteral("e"), {}}});
        whole.fieldsLeftOut = {true, false, true};
        CollectionSnapshot delta;
        delta.isDelta = true;
        delta.documents = {{QStringLiteral("b"), {{"title", "B"}}}, {QStringLiteral("e"), {{"title", "E"}}}};
        delta.removedIDs = {QStringLiteral("c")};
        whole.apply(delta);
        QCOMPARE(Fixture::idsOf(whole.documents), (QStringList{"a", "b", "e"}));
        QCOMPARE(whole.fieldsLeftOut, (std::vector<bool>{true, false, false}));
        QVERIFY(!whole.unread);
    }

    // Another program's plain SQL keeps the revisions as ZEFA's writes do: every
    // written row takes the next revision, a deleted one leaves a tombstone (gone
    // once its identifier is written again), the collection's version follows, and
    // listeners see the change.
    void plainSqlWritesKeepTheRevisions()
    {
        const QString path = freshPath();
        const QString pois = QStringLiteral("pois");
        SqliteDatabase database(path);
        database.setPollInterval(20);
        QVERIFY(!database.writeDocuments(pois, {{QStringLiteral("p1"), {{"title", "One"}}},
                                                {QStringLiteral("p2"), {{"title", "Two"}}}}));
        Deliveries deliveries;
        database.addSnapshotListener(pois, deliveries.listener());
        QTRY_COMPARE(deliveries.lastDocuments().size(), 2);
        // These three read the bookkeeping tables directly, so the numbers below do not depend on
        // what the client believes. queryInteger() gives -1 when no row matches.
        auto counter = [&] { return queryInteger(path, "SELECT counter FROM revisions"); };
        auto tombstone = [&](const char *id) {
            return queryInteger(path, QByteArray("SELECT revision FROM tombstones WHERE id = '") + id + "'");
        };
        auto version = [&] { return queryInteger(path, "SELECT version FROM collections WHERE name = 'pois'"); };
        // The starting point for the rest: the five changes below take last + 1 to last + 5, one
        // number each. p2 was written last, so it holds the present value.
        qint64 last = counter();
        QCOMPARE(storedRevision(path, pois, QStringLiteral("p2")), last);

        QCOMPARE(runSql(path, R"(UPDATE documents SET fields = '[["title",{"string":"Shell"}]]' WHERE id = 'p1')"),
                 SQLITE_OK);
        QCOMPARE(counter(), last + 1);
        QCOMPARE(storedRevision(path, pois, QStringLiteral("p1")), last + 1);
        QCOMPARE(version(), last + 1);
        QTRY_COMPARE(*deliveries.lastDocuments().first().fields.find(QStringLiteral("title"))->toString(),
                     QStringLiteral("Shell"));
        QCOMPARE(deliveries.lastDocuments().first().revision, DocumentRevision::counter(last + 1));

        QCOMPARE(runSql(path, "DELETE FROM documents WHERE id = 'p2'"), SQLITE_OK);
        // The deleted row can no longer carry a revision, so the tombstone carries it. A listener
        // that knows an older revision can learn of the deletion from it.
        QCOMPARE(tombstone("p2"), last + 2);
        QCOMPARE(version(), last + 2);
        QTRY_COMPARE(deliveries.lastDocuments().size(), 1);

        QCOMPARE(runSql(path, "INSERT OR REPLACE INTO documents (collection, id, fields) VALUES ('pois', 'p2', '[]')"),
                 SQLITE_OK);
        // -1 means that there is no tombstone any more. If it stayed, p2 would be stored and
        // reported as deleted at once.
        QCOMPARE(tombstone("p2"), -1);
        QCOMPARE(storedRevision(path, pois, QStringLiteral("p2")), last + 3);
        QCOMPARE(runSql(path, "UPDATE documents SET id = 'p3' WHERE id = 'p2'"), SQLITE_OK);
        // A change of the identifier is a deletion and a new document in one step: the tombstone
        // of p2 and the row of p3 share the number last + 4.
        QCOMPARE(tombstone("p2"), last + 4);
        QCOMPARE(storedRevision(path, pois, QStringLiteral("p3")), last + 4);
        QTRY_COMPARE(deliveries.lastDocuments().size(), 2);
        QCOMPARE(deliveries.lastDocuments().at(1).id, QStringLiteral("p3"));

        // ZEFA's own write moves the same counter on; a row's revision alone is no change.
        QVERIFY(!writeAndWait(database, pois, QStringLiteral("p1"), {{"title", "Own"}}).error);
        QCOMPARE(storedRevision(path, pois, QStringLiteral("p1")), last + 5);
        QCOMPARE(runSql(path, "UPDATE documents SET revision = 1"), SQLITE_OK);
        // The counter stays, so writing the revision column does not itself count as a change. The
        // statement sets only that column and leaves the fields as they are.
        QCOMPARE(counter(), last + 5);
    }

    // A file of the first version (documents without revisions) is upgraded in place
    // when it is opened: its documents keep their content and get the revision of the
    // upgrade, above every collection version the file had.
    void firstVersionFileIsUpgradedInPlace()
    {
        const QString path = freshPath();
        // The file has version 5 for "pois" and 2 for "resorts", with one document in each.
        QCOMPARE(runSql(path, kFirstVersionFile), SQLITE_OK);
        {
            SqliteDatabase database(path);
            QVERIFY(database.isOpen());
            QCOMPARE(queryInteger(path, "PRAGMA user_version"), 2);
            const QList<Document> pois = readAndWait(database, QStringLiteral("pois"));
            // The upgrade takes one more than the highest version in the file, 5 + 1 = 6, and
            // gives it to every document.
            QCOMPARE(pois, (QList<Document>{{QStringLiteral("p1"), {{"title", "Old"}}, DocumentRevision::counter(6)}}));
            // The smallest version is looked at, so "resorts" with its old 2 must have been raised
            // too.
            QCOMPARE(queryInteger(path, "SELECT min(version) FROM collections"), 6);
            // The next write goes on from there with 7. A counter starting below the old versions
            // could hand out a number that a reader has already seen.
            QCOMPARE(writeAndWait(database, QStringLiteral("pois"), QStringLiteral("p2"), {}).revision,
                     DocumentRevision::counter(7));
        }
        // Opened again, it is simply used.
        SqliteDatabase database(path);
        QVERIFY(database.isOpen());
        // The two documents from the old file and the p2 written above. Revision 6 in the line
        // below shows that a second opening does not run the upgrade again, which would have moved
        // it on.
        QCOMPARE(database.documentCount(), 3);
        QCOMPARE(readAndWait(database, QStringLiteral("resorts")).first().revision, DocumentRevision::counter(6));
    }

    // One that cannot be written is still read as it is.
    void readOnlyFirstVersionFileIsRead()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("zefa.sqlite"));
        // The file is made while the test may still be root. That is why the file needs its own
        // change of owner below, unlike in writeToReadOnlyFileFails(), where the other user
        // creates it.
        QCOMPARE(runSql(path, kFirstVersionFile), SQLITE_OK);
        if (geteuid() == 0) {
            QVERIFY(chown(QFile::encodeName(dir.path()).constData(), kNobody, kNobody) == 0);
            QVERIFY(chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0);
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Declared after `dir`, so the original user is back before the directory is removed.
        EffectiveUser nobody(geteuid() == 0 ? kNobody : geteuid());
        if (geteuid() == 0)
            QSKIP("cannot leave root privileges to make a file read-only");
        const QByteArray before = readFile(path);

        SqliteDatabase database(path);
        QVERIFY2(database.isOpen(), qPrintable(database.openError().value_or(DatabaseError{}).description));
        const QList<Document> pois = readAndWait(database, QStringLiteral("pois"));
        // The expected document has no revision: the upgrade could not be made, and the reader has
        // to cope with the old tables.
        QCOMPARE(pois, (QList<Document>{{QStringLiteral("p1"), {{"title", "Old"}}}}));
        QVERIFY(writeAndWait(database, QStringLiteral("pois"), QStringLiteral("p2"), {}).error);
        QCOMPARE(readFile(path), before);
    }

    // Writes go only into the file that was opened: once it is deleted, moved away or
    // replaced at its path, every write fails naming the file, and none is reported done.
    void writesStopWhenTheFileIsNoLongerThere_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << QStringLiteral("delete");
        QTest::newRow("moved away") << QStringLiteral("move");
        QTest::newRow("replaced by another file") << QStringLiteral("replace");
    }
    void writesStopWhenTheFileIsNoLongerThere()
    {
        QFETCH(QString, change);
        const QString path = freshPath();
        SqliteDatabase database(path);
        // Makes sure that the client has written successfully before the file goes away, so the
        // failures below come from the change alone.
        QVERIFY(!writeAndWait(database, QStringLiteral("pois"), QStringLiteral("p1"), {}).error);
        // On a POSIX system an open file follows a rename and lives on after its name is deleted.
        // Writes would go on to succeed in a file nobody finds at this path any more, so the
        // client has to compare the path with what it opened.
        if (change == u"move") {
            QVERIFY(QFile::rename(path, path + QStringLiteral(".moved")));
        } else {
            QVERIFY(QFile::remove(path));
            if (change == u"replace") {
                // Another client makes a valid ZEFA database at the same path, so the content
                // alone would not give the exchange away.
                SqliteDatabase other(path);
                QVERIFY(!other.writeDocuments(QStringLiteral("pois"), {{QStringLiteral("theirs"), {}}}));
            }
        }
        const QByteArray before = readFile(path);

        // Takes the three kinds of write one after the other: an update, a plain set and a guarded
        // delete. Each must fail with the same explanation.
        const WriteOutcome updated = writeAndWait(database, QStringLiteral("pois"), QStringLiteral("p2"), {});
        std::optional<std::optional<DatabaseError>> set;
        database.setDocument(QStringLiteral("pois"), QStringLiteral("p3"), {}, [&](auto error) { set = error; });
        std::optional<WriteOutcome> deleted;
        database.deleteUnreferencedDocument(QStringLiteral("pois"), QStringLiteral("p1"), {},
                                            [&](const WriteOutcome &outcome) { deleted = outcome; });
        QTRY_VERIFY(set && deleted);
        for (const std::optional<DatabaseError> &error : {updated.error, *set, deleted->error}) {
            QVERIFY(error);
            QVERIFY2(error->description.contains(path) && error->description.contains(QStringLiteral("no longer")),
                     qPrintable(error->description));
        }
        // With a replaced file this shows that the other database was left alone; in the other two
        // rows nothing may have been written at the path again.
        QCOMPARE(readFile(path), before);
    }

    // The in-memory client's test controls.
    void inMemoryFailsOnDemandAndCounts()
    {
        InMemoryDatabase database;
        // The failure is set for one operation on one collection, so the read of "resorts" below
        // has to succeed beside it.
        database.setFailure(InMemoryDatabase::Operation::GetDocuments, DatabaseError{QStringLiteral("offline")},
                            QStringLiteral("areas"));
        std::optional<DatabaseError> areasError;
        // Starts out as an error on purpose. The wait below ends only once the callback has
        // cleared it, so a read that is never answered cannot pass for a success.
        std::optional<DatabaseError> resortsError{DatabaseError{}};
        database.getDocuments(QStringLiteral("areas"), [&](auto, auto error) { areasError = error; });
        database.getDocuments(QStringLiteral("resorts"), [&](auto, auto error) { resortsError = error; });
        QTRY_VERIFY(areasError && !resortsError);
        QCOMPARE(areasError->description, QStringLiteral("offline"));

        Deliveries deliveries;
        const auto first = database.addSnapshotListener(QStringLiteral("areas"), deliveries.listener());
        database.addSnapshotListener(QStringLiteral("areas"), {});
        database.removeListener(first);
        // The second removal finds nothing to remove. It must do no harm and must not raise
        // removalCount(), though requests() still records the call.
        database.removeListener(first);
        // Counts the registrations made so far, not those still there: it stays at 2 after the
        // removal, while liveListenerCount() goes down to 1.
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
