// Saves and deletes while someone else changes the same content: the merge rule on
// its own, then two clients on one database, the other being a second store on the
// same database or another program writing past any store (plain SQL on the embedded
// file, the REST API of the Firestore emulator).

#include "StoreTestSupport.h"

#include "support/RawDocumentText.h"

#include "model/DocumentLimits.h"
#include "platform/DocumentJson.h"
#include "platform/SqliteDatabase.h"
#include "store/FirestoreManager.h"
#include "store/RecordMerge.h"

#include <QTemporaryDir>
#include <QTest>

#ifdef ZEFA_HAVE_FIRESTORE
#include "support/emulator/EmulatorSupport.h"
#include "platform/firestore/FirestoreDatabase.h"
#endif

#include <cmath>
#include <functional>
#include <memory>

using namespace StoreTest;

// The merge table holds these types in its columns, and Qt Test stores and fetches column values
// by their meta-type. The macro has to stand at global scope, so it comes before the unnamed
// namespace.
Q_DECLARE_METATYPE(DocumentFields)
Q_DECLARE_METATYPE(std::optional<DocumentFields>)
Q_DECLARE_METATYPE(RecordMerge::Result::Outcome)
Q_DECLARE_METATYPE(std::optional<ConflictResolution::Choice>)

namespace {

const QString kLocations = RecordDocuments::locationsCollection();
const QString kAreas = RecordDocuments::areasCollection();

// Two clients on one database. `mine` is the store an editor saves through; the
// other client writes meanwhile, either through a store of its own (`theirs`) or past
// any store, as another program would (writeRaw, removeRaw). Each backend of the
// scenarios is one such pair.
class SharedDatabase
{
public:
    // The backend name is one of those listed in scenarios_data(); anything but "firestore" means
    // the embedded file. Opening both stores here leaves them empty until load() is called, so a
    // scenario can first write the documents it starts from.
    explicit SharedDatabase(const QString &backend) : m_backend(backend)
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("shared.sqlite"));
#ifdef ZEFA_HAVE_FIRESTORE
        // Asked for once and kept, because both clients and the REST calls must address the same
        // project to see each other's writes.
        m_settings = EmulatorSupport::freshSettings();
#endif
        // Each store gets a client of its own. With a shared one, a change by the other side could
        // be known to this side without passing through the database.
        mine = std::make_unique<FirestoreManager>(openClient(), false);
        theirs = std::make_unique<FirestoreManager>(openClient(), false);
    }

    // A document written by the other program, exactly as given.
    void writeRaw(const QString &collection, const QString &id, const DocumentFields &fields)
    {
#ifdef ZEFA_HAVE_FIRESTORE
        if (isFirestore()) {
            QVERIFY(EmulatorSupport::Rest::write(m_settings.projectID, collection, id, fields));
            return;
        }
#endif
        // The whole row is replaced, so fields missing from the argument are gone afterwards;
        // nothing is merged. The JSON text goes into an SQL literal, where a single quote ends the
        // string, so each one is doubled: It's becomes It''s.
        const QByteArray sql = "INSERT OR REPLACE INTO documents (collection, id, fields) VALUES ('" + collection.toUtf8()
            + "', '" + id.toUtf8() + "', '" + DocumentJson::encode(fields).replace('\'', "''") + "')";
        QCOMPARE(runSql(m_path, sql), SQLITE_OK);
    }
    void removeRaw(const QString &collection, const QString &id)
    {
#ifdef ZEFA_HAVE_FIRESTORE
        if (isFirestore()) {
            QVERIFY(EmulatorSupport::Rest::remove(m_settings.projectID, collection, id));
            return;
        }
#endif
        // SQLite also answers SQLITE_OK when no row matches, so this confirms that the statement
        // ran, not that the document was there.
        QCOMPARE(runSql(m_path, "DELETE FROM documents WHERE collection = '" + collection.toUtf8() + "' AND id = '"
                                    + id.toUtf8() + "'"),
                 SQLITE_OK);
    }
    // The document as stored now, past any store.
    std::optional<DocumentFields> stored(const QString &collection, const QString &id) const
    {
#ifdef ZEFA_HAVE_FIRESTORE
        if (isFirestore()) {
            const std::optional<Document> document = EmulatorSupport::Rest::document(m_settings.projectID, collection, id);
            return document ? std::optional(document->fields) : std::nullopt;
        }
#endif
        // An empty text stands for no document. One without fields is still stored as a JSON
        // object, so the two cases do not mix.
        const QByteArray text = rawFields(m_path, collection, id);
        if (text.isEmpty())
            return std::nullopt;
        return DocumentJson::decode(text);
    }

    // Both stores read everything the database holds now.
    void load()
    {
        // One store after the other, and within a store from resorts to locations to areas, each
        // fetch started by the end of the one before. A location refers to a resort and an area to
        // a location, so what a record refers to is already there when it is read.
        for (FirestoreManager *store : {mine.get(), theirs.get()}) {
            bool done = false;
            store->fetchResorts(false, [&] {
                store->fetchLocations(false, [&] { store->fetchAreas(false, [&] { done = true; }); });
            });
            // done lives in the loop body and the callbacks hold it by reference, so the wait has
            // to finish inside the same turn.
            QTRY_VERIFY(done);
        }
    }

    std::unique_ptr<FirestoreManager> mine;
    std::unique_ptr<FirestoreManager> theirs;

private:
    bool isFirestore() const { return m_backend == u"firestore"; }

    // Makes a new client at each call, on the same file or project. A new backend needs its branch
    // here and in writeRaw, removeRaw and stored, otherwise the raw calls would go to the embedded
    // file while the stores use another database.
    DocumentDatabase *openClient()
    {
#ifdef ZEFA_HAVE_FIRESTORE
        if (isFirestore())
            return new FirestoreDatabase(m_settings, nullptr);
#endif
        return new SqliteDatabase(m_path);
    }

    QString m_backend;
    QTemporaryDir m_dir;
    // Used by the embedded backend alone: the two clients, the raw SQL and the raw read all go
    // through this path.
    QString m_path;
#ifdef ZEFA_HAVE_FIRESTORE
    FirestoreSettings m_settings;
#endif
};

// The resort and park every scenario starts from, as another program may have left
// them: the park with a field ZEFA does not model.
const Resort kResort = titled(resort(QStringLiteral("harbor"), 1971), QStringLiteral("Harbor Bay"));

// Returns a fresh record at each call, so a caller can change its own copy. The id "park" is what
// the scenarios look up and what the area "pier" refers to.
Location park()
{
    Location record = location(QStringLiteral("park"), kResort, LocationType::park, 1971);
    record.title = QStringLiteral("Adventure Park");
    return record;
}

// What a failed write said; empty when it did not fail.
QString errorText(const std::optional<DatabaseError> &error)
{
    return error ? error->description : QString();
}

// Turns a call that answers through a callback into one that returns its answer. start receives
// the callback to pass on; the event loop then runs until it has been called, for at most ten
// seconds. Outcome must be named by the caller, as it cannot be deduced from a lambda, and it
// needs a default constructor.
template<typename Outcome>
Outcome waitFor(const std::function<void(std::function<void(const Outcome &)>)> &start)
{
    std::optional<Outcome> outcome;
    start([&](const Outcome &answer) { outcome = answer; });
    // On failure the macro leaves the enclosing function with a plain return, which does not
    // compile in a function that returns a value. The lambda, called at once, takes that return;
    // after a timeout the test is marked failed and the caller gets an empty Outcome.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 10000); }();
    return outcome.value_or(Outcome{});
}

} // namespace

// merge() tests the rule as a pure function on field maps, without a database. scenarios() then
// runs the same rule through real saves, where the store itself has to find out what is stored.
// Each row there makes its own SharedDatabase, so rows do not affect each other.
class TestSharedEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { silenceStoreLog(); }

    // The merge rule on field maps: what the user changed is written over the stored
    // document, what the other side changed stays, and only a field both changed to
    // different values is a conflict.
    void merge_data()
    {
        QTest::addColumn<DocumentFields>("base");
        QTest::addColumn<DocumentFields>("edited");
        QTest::addColumn<DocumentFields>("stored");
        QTest::addColumn<std::optional<DocumentFields>>("storedAsRead"); // nullopt: unchanged since the base
        QTest::addColumn<std::optional<ConflictResolution::Choice>>("resolution");
        QTest::addColumn<RecordMerge::Result::Outcome>("outcome");
        QTest::addColumn<DocumentFields>("written");
        QTest::addColumn<QStringList>("conflicts");
        using Outcome = RecordMerge::Result::Outcome;
        using Choice = ConflictResolution::Choice;
        const DocumentFields base{{"title", "A"}, {"opening", 1971}};
        // The stored document in several rows: the base plus a field that neither base nor edited
        // has. It has to survive any write.
        const DocumentFields extra{{"title", "A"}, {"opening", 1971}, {"notes", DocumentValue::Array{1, "x"}}};
        // Saving without an edit writes nothing, even though the stored document has more fields
        // than the base.
        QTest::newRow("nothing changed")
            << base << base << extra << std::optional<DocumentFields>() << std::optional<Choice>() << Outcome::unchanged
            << DocumentFields{} << QStringList{};
        QTest::newRow("my field over the stored document")
            << base << DocumentFields{{"title", "B"}, {"opening", 1971}} << extra << std::optional<DocumentFields>()
            << std::optional<Choice>() << Outcome::write
            << DocumentFields{{"title", "B"}, {"opening", 1971}, {"notes", DocumentValue::Array{1, "x"}}} << QStringList{};
        // The stored opening is the text "1971", the base has the number. As the user did not
        // touch it, the text stays and is not replaced by the number.
        QTest::newRow("a value it could not read stays")
            << base << DocumentFields{{"title", "B"}, {"opening", 1971}}
            << DocumentFields{{"title", "A"}, {"opening", "1971"}} << std::optional<DocumentFields>()
            << std::optional<Choice>() << Outcome::write << DocumentFields{{"title", "B"}, {"opening", "1971"}}
            << QStringList{};
        // Missing from edited but present in the base means removed, so opening goes. notes is
        // missing from both, so it is not taken for a removal.
        QTest::newRow("a field I removed")
            << base << DocumentFields{{"title", "A"}} << extra << std::optional<DocumentFields>()
            << std::optional<Choice>() << Outcome::write
            << DocumentFields{{"title", "A"}, {"notes", DocumentValue::Array{1, "x"}}} << QStringList{};
        // Each side changed a different field: title B comes from the edit, 1999 from the stored
        // document, and nobody has to be asked.
        QTest::newRow("theirs in another field")
            << base << DocumentFields{{"title", "B"}, {"opening", 1971}}
            << DocumentFields{{"title", "A"}, {"opening", 1999}}
            << std::optional<DocumentFields>(DocumentFields{{"title", "A"}, {"opening", 1999}})
            << std::optional<Choice>() << Outcome::write << DocumentFields{{"title", "B"}, {"opening", 1999}}
            << QStringList{};
        // Both sides arrived at B, so there is no conflict and nothing is left to write.
        QTest::newRow("the same change on both sides")
            << base << DocumentFields{{"title", "B"}, {"opening", 1971}}
            << DocumentFields{{"title", "B"}, {"opening", 1971}}
            << std::optional<DocumentFields>(DocumentFields{{"title", "B"}, {"opening", 1971}})
            << std::optional<Choice>() << Outcome::unchanged << DocumentFields{} << QStringList{};
        const DocumentFields theirs{{"title", "C"}, {"opening", 1999}};
        const DocumentFields mine{{"title", "B"}, {"opening", 2000}};
        // Both fields differ from the base on both sides and from each other. One disputed field
        // would be enough to stop the write; both are named, in the order of the document.
        QTest::newRow("both in the same fields")
            << base << mine << theirs << std::optional<DocumentFields>(theirs) << std::optional<Choice>()
            << Outcome::conflict << DocumentFields{} << QStringList{"title", "opening"};
        QTest::newRow("both, keep mine")
            << base << mine << theirs << std::optional<DocumentFields>(theirs) << std::optional(Choice::keepMine)
            << Outcome::write << mine << QStringList{};
        // The choice settles only the disputed fields: title and opening become C and 1999, while
        // the icon, which the user alone added, is still written.
        QTest::newRow("both, use the stored version")
            << base << DocumentFields{{"title", "B"}, {"opening", 2000}, {"icon", "Icon/Star"}} << theirs
            << std::optional<DocumentFields>(theirs) << std::optional(Choice::useStored) << Outcome::write
            << DocumentFields{{"title", "C"}, {"opening", 1999}, {"icon", "Icon/Star"}} << QStringList{};
        // Here the stored document was read again, and it read the same as the base although its
        // opening is text. Comparing the raw values would take that for a change by the other
        // side; comparing what was read does not. The text and the unknown field x both stay.
        QTest::newRow("a stored value read as the base's")
            << base << DocumentFields{{"title", "B"}, {"opening", 1971}}
            << DocumentFields{{"title", "A"}, {"opening", "1971"}, {"x", 1}}
            << std::optional<DocumentFields>(base) << std::optional<Choice>() << Outcome::write
            << DocumentFields{{"title", "B"}, {"opening", "1971"}, {"x", 1}} << QStringList{};
    }
    void merge()
    {
        QFETCH(DocumentFields, base);
        QFETCH(DocumentFields, edited);
        QFETCH(DocumentFields, stored);
        QFETCH(std::optional<DocumentFields>, storedAsRead);
        QFETCH(std::optional<ConflictResolution::Choice>, resolution);
        QFETCH(RecordMerge::Result::Outcome, outcome);
        QFETCH(DocumentFields, written);
        QFETCH(QStringList, conflicts);
        const RecordMerge::Result result = RecordMerge::merge(base, edited, stored, storedAsRead, resolution);
        QCOMPARE(result.outcome, outcome);
        // For the other outcomes the written column is only a filler, so the fields are not
        // compared.
        if (outcome == RecordMerge::Result::Outcome::write) {
            QCOMPARE(result.fields, written);
            QCOMPARE(result.fields.keys(), written.keys()); // the stored order kept, new fields after
        }
        // Checked for every row: a write must report no conflicts, and a conflict must name
        // exactly the expected fields in order.
        QStringList named;
        for (const FieldConflict &conflict : result.conflicts)
            named.append(conflict.field);
        QCOMPARE(named, conflicts);
    }

    // Two clients on one database. Each row: what the database holds, what the other
    // client does after my editor read the park and before I save or delete, and then
    // the stored document and what I am told.
    void scenarios_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("scenario");
        QStringList backends{QStringLiteral("embedded")};
#ifdef ZEFA_HAVE_FIRESTORE
        backends.append(QStringLiteral("firestore"));
#endif
        // Every scenario runs on every backend, so both must keep the same rules. The names select
        // the branches in scenarios(); one that matches no branch ends in the QFAIL at the bottom.
        for (const QString &backend : std::as_const(backends)) {
            for (const char *scenario :
                 {"other field changed", "same field changed", "unmodelled field present", "unreadable value present",
                  "record deleted elsewhere", "id created elsewhere", "reference added while deleting",
                  "icons that are no names", "a coordinate that is not a number"})
                QTest::addRow("%s: %s", qPrintable(backend), scenario) << backend << QString::fromLatin1(scenario);
        }
    }
    void scenarios()
    {
        QFETCH(QString, backend);
        QFETCH(QString, scenario);
#ifdef ZEFA_HAVE_FIRESTORE
        // Comes before the SharedDatabase, whose constructor already opens clients on the
        // emulator. The embedded rows do not need it.
        if (backend == u"firestore")
            ZEFA_REQUIRE_EMULATOR(EmulatorSupport::firestoreHost(), EmulatorSupport::missingFirestoreMessage());
#endif
        SharedDatabase shared(backend);
        DocumentFields parkDocument = RecordDocuments::writeLocationDocument(park());
        // A long array and a map with an array inside it. ZEFA has no field for either, so they
        // must come through a save exactly as they were.
        const DocumentValue notes = DocumentValue::Array(20000, DocumentValue(QStringLiteral("n")));
        const DocumentValue map = DocumentFields{{"a", 1}, {"b", DocumentValue::Array{true}}};
        if (scenario == u"unmodelled field present") {
            parkDocument.insert(QStringLiteral("notes"), notes);
            parkDocument.insert(QStringLiteral("extra"), map);
        }
        // opening is text and latitude an array where the record holds numbers. The names are
        // known but the values cannot be read, which is a different case from unknown names.
        if (scenario == u"unreadable value present") {
            parkDocument.insert(QStringLiteral("opening"), QStringLiteral("1999"));
            parkDocument.insert(QStringLiteral("latitude"), DocumentValue::Array{48.1, 2.3});
        }
        // Written raw, so the stores meet the documents as another program left them, and before
        // load(), so both stores know them from the start.
        shared.writeRaw(RecordDocuments::resortsCollection(), kResort.id, RecordDocuments::writeResortDocument(kResort));
        shared.writeRaw(kLocations, QStringLiteral("park"), parkDocument);
        shared.load();
        // What the editor saw when it opened. save() needs it next to the edited record to tell a
        // change made by the user from one made elsewhere, so it must stay as it was read. Only
        // the title differs in edited.
        const Location base = *shared.mine->findLocation(QStringLiteral("park"));
        Location edited = base;
        edited.title = QStringLiteral("Adventure Park West");

        if (scenario == u"other field changed" || scenario == u"same field changed") {
            // Their store saves its own edit of the same park.
            const Location theirBase = *shared.theirs->findLocation(QStringLiteral("park"));
            Location theirs = theirBase;
            if (scenario == u"other field changed")
                theirs.opening = 1999;
            else
                theirs.title = QStringLiteral("Adventure Park East");
            // Their save is complete before mine starts. My base still dates from load(), so it is
            // now out of date, which is the situation all that follows depends on.
            const auto saved = waitFor<SaveOutcome<Location>>([&](auto done) {
                shared.theirs->save<Location>(theirs, theirBase, std::nullopt, done);
            });
            QVERIFY(saved.written);
            const auto mine = waitFor<SaveOutcome<Location>>([&](auto done) {
                shared.mine->save<Location>(edited, base, std::nullopt, done);
            });
            const DocumentFields stored = *shared.stored(kLocations, QStringLiteral("park"));
            if (scenario == u"other field changed") {
                QVERIFY(mine.written);
                QCOMPARE(mine.written->title, edited.title);
                // The record handed back is the merged one: it has the 1999 that my editor never
                // saw, so the editor can go on from it as its next base.
                QCOMPARE(mine.written->opening, 1999);
                QCOMPARE(*stored.find(QStringLiteral("title")), DocumentValue(edited.title));
                QCOMPARE(*stored.find(QStringLiteral("opening")), DocumentValue(1999));
                return;
            }
            // Nothing is written; told which field, with both values.
            QVERIFY(!mine.written && !mine.error);
            // Only title is listed: opening and the other fields are equal on both sides.
            QVERIFY(mine.conflict);
            QCOMPARE(mine.conflict->fields.size(), 1);
            QCOMPARE(mine.conflict->fields.first().field, QStringLiteral("title"));
            QCOMPARE(mine.conflict->fields.first().mine, DocumentValue(edited.title));
            QCOMPARE(mine.conflict->fields.first().stored, DocumentValue(theirs.title));
            QCOMPARE(*stored.find(QStringLiteral("title")), DocumentValue(theirs.title));
            // The answer holds for the revision it was given for: once the park changed
            // again, it is a conflict again; given anew, it is carried out.
            const ConflictResolution keepMine{ConflictResolution::Choice::keepMine, mine.conflict->storedRevision};
            // Starts from what their store last wrote, so this save goes through without a
            // conflict of its own. It changes opening, not the disputed title, and still makes the
            // earlier answer out of date.
            Location again = *saved.written;
            again.opening = 2001;
            QVERIFY(waitFor<SaveOutcome<Location>>([&](auto done) {
                        shared.theirs->save<Location>(again, *saved.written, std::nullopt, done);
                    }).written);
            const auto stale = waitFor<SaveOutcome<Location>>([&](auto done) {
                shared.mine->save<Location>(edited, base, keepMine, done);
            });
            QVERIFY(stale.conflict);
            // The outdated answer wrote nothing: the title is still theirs.
            QCOMPARE(*shared.stored(kLocations, QStringLiteral("park"))->find(QStringLiteral("title")),
                     DocumentValue(theirs.title));
            // The new answer carries the revision reported with the second conflict. A caller
            // therefore has to take storedRevision from the latest conflict each time it asks
            // again.
            const auto kept = waitFor<SaveOutcome<Location>>([&](auto done) {
                shared.mine->save<Location>(
                    edited, base, ConflictResolution{ConflictResolution::Choice::keepMine, stale.conflict->storedRevision},
                    done);
            });
            QVERIFY(kept.written);
            QCOMPARE(kept.written->title, edited.title);
            // Keeping mine applies to the title alone. Their 2001 came in after the first conflict
            // and is kept, so the answer does not overwrite the document as a whole.
            QCOMPARE(kept.written->opening, 2001);
            return;
        }

        if (scenario == u"unmodelled field present" || scenario == u"unreadable value present") {
            const auto mine = waitFor<SaveOutcome<Location>>([&](auto done) {
                shared.mine->save<Location>(edited, base, std::nullopt, done);
            });
            QVERIFY(mine.written);
            // The expected document is the raw one with only its title replaced. Comparing all of
            // it catches a field that was dropped, converted or filled with a default by the save.
            DocumentFields expected = parkDocument;
            expected.insert(QStringLiteral("title"), edited.title);
            QCOMPARE(*shared.stored(kLocations, QStringLiteral("park")), expected);
            return;
        }

        if (scenario == u"record deleted elsewhere") {
            // Removed past the store, so my store still holds the park when it saves.
            shared.removeRaw(kLocations, QStringLiteral("park"));
            const auto mine = waitFor<SaveOutcome<Location>>([&](auto done) {
                shared.mine->save<Location>(edited, base, std::nullopt, done);
            });
            QVERIFY(!mine.written);
            // The flag lets a caller tell this case from other errors without comparing texts.
            QVERIFY(mine.deletedElsewhere);
            QCOMPARE(errorText(mine.error), FirestoreManager::deletedElsewhereText());
            // The save must not bring the park back: writing the edited record as a new document
            // would undo the other side's deletion.
            QVERIFY(!shared.stored(kLocations, QStringLiteral("park")));
            return;
        }

        if (scenario == u"id created elsewhere") {
            Location created = location(QStringLiteral("cove"), kResort, LocationType::park, 2001);
            // Free as far as my store knows, and taken by the raw write on the next line. The
            // check made beforehand is therefore not enough, and create() has to look at the
            // database itself.
            QVERIFY(shared.mine->isIDAvailable(created.id, QString()));
            shared.writeRaw(kLocations, created.id, {{"title", "Theirs"}});
            const auto mine = waitFor<SaveOutcome<Location>>([&](auto done) { shared.mine->create<Location>(created, done); });
            QVERIFY(!mine.written);
            QVERIFY2(errorText(mine.error).contains(QStringLiteral("\u201Ccove\u201D")), qPrintable(errorText(mine.error)));
            // The other side's document has a single field, so any part of my record written over
            // it or merged into it would show.
            QCOMPARE(*shared.stored(kLocations, created.id), (DocumentFields{{"title", "Theirs"}}));
            return;
        }

        if (scenario == u"reference added while deleting") {
            QVERIFY(shared.mine->areas().isEmpty()); // nothing refers to the park as far as I know
            // The new area refers to the park by id, and it is written after my store looked.
            shared.writeRaw(kAreas, QStringLiteral("pier"),
                            RecordDocuments::writeAreaDocument(area(QStringLiteral("pier"), park())));
            const auto error = waitFor<std::optional<DatabaseError>>(
                [&](auto done) { shared.mine->remove<Location>(base, done); });
            // The refusal names the area, so the store must have searched the database for
            // references and not just its own records. Deleting the park would have left "pier"
            // pointing to nothing.
            QVERIFY2(errorText(error).contains(QStringLiteral("\u201Cpier\u201D")), qPrintable(errorText(error)));
            QVERIFY(shared.stored(kLocations, QStringLiteral("park")));
            return;
        }
        if (scenario == u"icons that are no names") {
            // The icon grid changes a category's icons through the plain save.
            const DocumentFields rides{{"title", "Rides"}, {"icons", DocumentValue::Array{"Icon/Park", 7, DocumentValue()}}};
            shared.writeRaw(RecordDocuments::iconCategoriesCollection(), QStringLiteral("rides"), rides);
            IconCategory category = RecordDocuments::iconCategoryFromDocument({QStringLiteral("rides"), rides});
            category.icons.insert(QStringLiteral("Icon/Star"));
            // This call takes neither a base nor a resolution and answers only with an error or
            // nothing, so the entries that are no names have to be kept without the caller's help.
            const auto error = waitFor<std::optional<DatabaseError>>(
                [&](auto done) { shared.mine->saveIconCategory(category, done); });
            QVERIFY(!error);
            // The added name comes right after the name already there, followed by 7 and the empty
            // value in their old order.
            QCOMPARE(*shared.stored(RecordDocuments::iconCategoriesCollection(), QStringLiteral("rides"))
                          ->find(QStringLiteral("icons")),
                     DocumentValue(DocumentValue::Array{"Icon/Park", "Icon/Star", 7, DocumentValue()}));
            return;
        }

        if (scenario == u"a coordinate that is not a number") {
            // JSON has no form for this value, so it must be refused before anything is written.
            // The longitude is an ordinary number, which leaves the latitude as the only cause.
            edited.latitude = std::nan("");
            edited.longitude = 2.3;
            const auto mine = waitFor<SaveOutcome<Location>>([&](auto done) {
                shared.mine->save<Location>(edited, base, std::nullopt, done);
            });
            QVERIFY2(errorText(mine.error).contains(QStringLiteral("not finite")),
                     qPrintable(errorText(mine.error)));
            // The title was edited too, yet it is not stored: a save with one bad field writes
            // none of the others.
            QCOMPARE(*shared.stored(kLocations, QStringLiteral("park")), parkDocument);
            return;
        }
        QFAIL("unknown scenario");
    }
};

// The saves answer through callbacks, so the program needs the event loop of a QCoreApplication,
// though no display.
QTEST_GUILESS_MAIN(TestSharedEditing)
#include "tst_sharedediting.moc"
