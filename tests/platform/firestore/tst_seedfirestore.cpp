// zefa-seed --firestore: the data sets written into the Firestore project of the
// installation configuration on the emulator, with the same checks as for the
// embedded file, and read back through the emulator's REST API.
#include "SeedData.h"

#include "support/emulator/EmulatorSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace EmulatorSupport;

namespace {

// What zefa-seed said and how it ended.
struct Run
{
    // Stays -1 when the tool never finished, a value none of the tests accept, so a hung or
    // unstartable tool fails the exit code checks.
    int exitCode = -1;
    QString output;
};

// One installation, configured for a project of its own on the emulator.
class Installation
{
public:
    // The default argument is evaluated on each call, so every installation made without an
    // argument asks for fresh settings and shares no documents with another test.
    explicit Installation(const QString &projectID = freshSettings().projectID)
        : m_projectID(projectID)
    {
        // Both directory levels have to exist before configure() runs, because QFile creates a
        // file but not the directories above it.
        QDir(m_home.path()).mkpath(QStringLiteral("config/zefa"));
    }

    const QString &projectID() const { return m_projectID; }
    QString path(const QString &name) const { return m_home.filePath(name); }

    void configure(const QByteArray &json)
    {
        QFile file(m_home.filePath(QStringLiteral("config/zefa/zefa.json")));
        file.open(QIODevice::WriteOnly);
        file.write(json);
    }
    void configureProject()
    {
        // The identifier is pasted in without JSON escaping, so it must hold no quotes or
        // backslashes. For the project p1 the result is {"database": {"backend": "firestore",
        // "projectID": "p1", "apiKey": "demo-key"}}.
        configure(R"({"database": {"backend": "firestore", "projectID": ")" + m_projectID.toUtf8()
                  + R"(", "apiKey": "demo-key"}})");
    }

    // Runs the real executable and blocks until it ends. Call configure() or configureProject()
    // first, since the tool learns its project only from the file they write.
    Run seed(const QStringList &arguments) const
    {
        QProcess tool;
        // Starts from the environment of the test run, so the tool keeps every variable except the
        // two replaced below.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        // Names a directory that is never created, so a configuration installed on the machine
        // cannot stand in for the one under test.
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_home.filePath(QStringLiteral("no-system-config")));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(ZEFA_SEED_PATH), arguments);
        // False after two minutes or when the tool could not start; the default Run then carries
        // -1 and no output.
        if (!tool.waitForFinished(120000))
            return {};
        // Standard output comes first, which lets a test check how the output begins even if
        // something was also written to standard error.
        return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())};
    }

    // Every document of a collection, as the emulator's REST API lists them, without
    // their revisions: what they hold.
    QList<Document> read(const QString &collection) const
    {
        QList<Document> documents = Rest::documents(m_projectID, collection);
        // Revisions are assigned by the server and the generated data cannot know them, so they
        // are blanked before documents are compared.
        for (Document &document : documents)
            document.revision = {};
        return documents;
    }

private:
    QTemporaryDir m_home;
    QString m_projectID;
};

// Takes the list by value and sorts that copy. Both sides of a comparison go through it, so the
// order in which the server lists documents does not matter.
QList<Document> sortedByID(QList<Document> documents)
{
    std::sort(documents.begin(), documents.end(), [](const Document &a, const Document &b) { return a.id < b.id; });
    return documents;
}

} // namespace

class TestSeedFirestore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row, so the emulator is required anew for each one.
    void init() { ZEFA_REQUIRE_EMULATOR(firestoreHost(), missingFirestoreMessage()); }

    // Each data set arrives whole, every value with its type.
    void dataSetsArriveWhole_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("pois");
        // -1 is no count but the mark for the demo data set, which the test then builds with
        // demo() instead of generate().
        QTest::newRow("demo") << QStringList{"--demo"} << -1;
        QTest::newRow("generated") << QStringList{"--pois", "1000"} << 1000;
    }

    void dataSetsArriveWhole()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, pois);
        Installation installation;
        installation.configureProject();
        const Run run = installation.seed(arguments + QStringList{QStringLiteral("--firestore")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(installation.projectID()), qPrintable(run.output));
        // Built in this process while the tool builds its own, so the comparison holds only as
        // long as the generator gives the same result for the same count.
        const SeedData expected = pois < 0 ? SeedGenerator::demo() : SeedGenerator::generate(pois);
        for (const auto &[collection, documents] : expected.collections())
            QCOMPARE(sortedByID(installation.read(collection)), sortedByID(*documents));
    }

    void jsonFileKeepsTypesAndReplacesOnlyItsDocuments()
    {
        Installation installation;
        installation.configureProject();
        QFile json(installation.path(QStringLiteral("content.json")));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(R"({"resorts": {"harbor": {"title": "Harbor Bay", "opening": 1971, "latitude": 28.5}}})");
        json.close();
        // The demo data has to be there first; otherwise the second run would have nothing it
        // could wrongly remove.
        QVERIFY(installation.seed({QStringLiteral("--demo"), QStringLiteral("--firestore")}).exitCode == 0);
        const Run run = installation.seed({QStringLiteral("--json"), json.fileName(), QStringLiteral("--firestore")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QList<Document> resorts = installation.read(QStringLiteral("resorts"));
        // The file names one resort that the demo data lacks, so the three demo resorts must
        // survive and the count becomes four.
        QCOMPARE(resorts.size(), SeedGenerator::demo().resorts.size() + 1);
        const auto harbor = std::find_if(resorts.begin(), resorts.end(), [](const Document &d) { return d.id == u"harbor"; });
        QVERIFY(harbor != resorts.end());
        QCOMPARE(harbor->fields, (DocumentFields{{"latitude", 28.5}, {"opening", qint64(1971)}, {"title", "Harbor Bay"}}));
        // Checks the kind of number separately, so the test does not depend on whether the
        // comparison above tells 1971 from 1971.0.
        QVERIFY(harbor->fields.find(QStringLiteral("opening"))->isInteger());
    }

    // What the tool refuses for the embedded file it refuses here too, before
    // anything is written.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("configuration");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("json");
        // Contradictory arguments are expected to end with 2, refused content or configuration
        // with 1.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // A placeholder, because the project identifier exists only once the test has created its
        // installation.
        const QByteArray project = "{project}";
        // The resort is valid and only the point of interest is refused, so a tool that wrote
        // collection by collection would leave harbor behind.
        QTest::newRow("document under a reserved identifier")
            << project << QStringList{"--json", "{json}"}
            << QByteArray(R"({"resorts": {"harbor": {"title": "Harbor"}}, "pois": {"__x__": {}}})") << 1
            << QStringLiteral(u"\u201C__x__\u201D cannot be used as a document identifier");
        QTest::newRow("document nested too deep")
            << project << QStringList{"--json", "{json}"}
            << QByteArray(R"({"resorts": {"deep": {"f": )") + QByteArray(21, '[') + QByteArray(21, ']') + "}}}" << 1
            << QStringLiteral("deep");
        QTest::newRow("both destinations") << project << QStringList{"--demo", "--database", "{file}"} << QByteArray()
                                           << 2 << QStringLiteral("either --database or --firestore");
        QTest::newRow("two data sets") << project << QStringList{"--demo", "--pois", "5"} << QByteArray() << 2
                                       << QStringLiteral("choose one of");
        QTest::newRow("no project configured")
            << QByteArray(R"({"database": {"backend": "embedded"}})") << QStringList{"--demo"} << QByteArray() << 1
            << QStringLiteral("names no Firestore project");
        QTest::newRow("configuration not valid") << QByteArray(R"({"database": 7})") << QStringList{"--demo"}
                                                 << QByteArray() << 1 << QStringLiteral("zefa.json");
    }

    void refusalsWriteNothing()
    {
        QFETCH(QByteArray, configuration);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, json);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        Installation installation;
        if (configuration == "{project}")
            installation.configureProject();
        else
            installation.configure(configuration);
        QFile file(installation.path(QStringLiteral("content.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        // Replaces the placeholder within any argument that contains it; rows without one pass
        // through unchanged.
        arguments.replaceInStrings(QStringLiteral("{json}"), file.fileName());
        arguments.replaceInStrings(QStringLiteral("{file}"), installation.path(QStringLiteral("zefa.sqlite")));
        const Run run = installation.seed(arguments + QStringList{QStringLiteral("--firestore")});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.output.contains(said), qPrintable(run.output));
        for (const QString &collection : {QStringLiteral("resorts"), QStringLiteral("pois")})
            QVERIFY(installation.read(collection).isEmpty());
        // Matters for the row naming both destinations: the refusal must not leave a database file
        // either.
        QVERIFY(!QFile::exists(installation.path(QStringLiteral("zefa.sqlite"))));
    }

    void seedsOnlyAnEmptyProjectWhenAsked()
    {
        Installation installation;
        installation.configureProject();
        Run run = installation.seed({QStringLiteral("--demo"), QStringLiteral("--if-empty"), QStringLiteral("--firestore")});
        QVERIFY2(run.exitCode == 0 && run.output.startsWith(QStringLiteral("Wrote 3 resorts")), qPrintable(run.output));
        // Asks for a different data set than the first run, so a write that should not happen
        // would show in the documents read below.
        run = installation.seed({QStringLiteral("--pois"), QStringLiteral("1000"), QStringLiteral("--if-empty"),
                                 QStringLiteral("--firestore")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains(QStringLiteral("nothing written")), qPrintable(run.output));
        QCOMPARE(installation.read(QStringLiteral("pois")).size(), SeedGenerator::demo().pois.size());
    }
};

QTEST_GUILESS_MAIN(TestSeedFirestore)
#include "tst_seedfirestore.moc"
