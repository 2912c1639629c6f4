/*
 * Exercises the editing sessions for locations, resorts and areas against an in-memory guide. The
 * usual path is to give a session a record, copy it with edited(), change the copy, hand it back
 * with setEdited() and then save, create or remove. Writes are answered through the event loop, so
 * results are checked only after settling or polling. Each test builds its own EditingFixture.
 * Without followDatabase() the guide sits in the store alone and the database starts empty; with
 * it the records are in both, carry revisions, and changes by another client reach the session.
 */
#include "EditingFixture.h"

#include "inspectors/sessions/AreaSession.h"
#include "inspectors/sessions/LocationSession.h"
#include "inspectors/sessions/ResortSession.h"
#include "model/RecordDocuments.h"

#include <QSignalSpy>

namespace {

// No sidebar selection gives an empty string, so a comparison with an expected identifier fails
// normally instead of dereferencing an empty selection.
QString sidebarID(const SelectionManager &selection)
{
    return selection.sidebar() ? selection.sidebar()->id : QString();
}

// Another client writes the stored location `id` with one field changed (or the
// same fields again), and the store delivers it.
void writeElsewhere(EditingFixture &f, const QString &id, const QString &field, const DocumentValue &value)
{
    // The location must already be in both the database and the store, because both lookups are
    // dereferenced unchecked. Tests therefore call followDatabase() before they use this helper.
    const QString collection = RecordDocuments::locationsCollection();
    DocumentFields fields = *f.database->document(collection, id);
    if (!field.isEmpty())
        fields.insert(field, value);
    // The wait is on the revision and not on the fields, since writing the same fields again
    // changes nothing else that could be observed. It has to be read before the write, or the
    // store might already hold the new one.
    const DocumentRevision before = f.store.find<Location>(id)->revision.value;
    f.database->putDocument(collection, id, fields);
    // On a timeout this macro returns from the helper only. The calling test runs on and fails at
    // its own checks.
    QTRY_VERIFY(f.store.find<Location>(id)->revision.value != before);
}


} // namespace

class TestEditorSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The shared lifecycle: given, edited, modified as whole-record inequality, the
    // save condition reported on change only, and discard.
    void lifecycle()
    {
        EditingFixture f;
        LocationSession session(f.store, f.selection, EditingContext::updating);
        // Both spies are attached before the first record is given, so the zero count below also
        // proves that showing a record does not report a save condition.
        QSignalSpy condition(&session, &EditorSession::saveConditionChanged);
        QSignalSpy modified(&session, &EditorSession::modifiedChanged);
        session.setGiven(f.p1);
        QCOMPARE(session.edited(), f.p1);
        QVERIFY(!session.isModified());
        QVERIFY(session.isIDValid());
        QCOMPARE(condition.count(), 0);

        // Three edits in a row, as from typing. Only the first one, "N", turns an unmodified copy
        // into a modified one; the next two leave both the modified flag and the save condition as
        // they are.
        for (const QString &title : {QStringLiteral("N"), QStringLiteral("Ne"), QStringLiteral("New")}) {
            Location next = session.edited();
            next.title = title;
            session.setEdited(next);
        }
        QVERIFY(session.isModified());
        QCOMPARE(condition.count(), 1); // once, not once per keystroke
        QCOMPARE(condition.at(0).at(0).toBool(), true);

        // Typing the title back makes the copy equal again: not modified.
        Location back = session.edited();
        back.title = f.p1.title;
        session.setEdited(back);
        QVERIFY(!session.isModified());
        // One signal for becoming modified at "N" and one for becoming equal again; the edits in
        // between add none.
        QCOMPARE(modified.count(), 2);

        Location changed = session.edited();
        changed.backgroundColor = Theme::ItemColor::teal;
        changed.latitude = 1.5;
        changed.longitude = 2.5;
        session.setEdited(changed);
        QVERIFY(session.saveCondition());
        session.revert();
        QCOMPARE(session.edited(), f.p1);
        QVERIFY(!session.saveCondition());
        // The four reports are true at "N", false when the title is typed back, true for the
        // colour and coordinates, and false on revert.
        QCOMPARE(condition.count(), 4);

        // An equal record handed again keeps the edits; another record drops them.
        session.setEdited(changed);
        session.setGiven(f.p1);
        QCOMPARE(session.edited(), changed);
        // H1 has another identifier than the record being edited, so the pending colour and
        // coordinates are dropped without a question.
        session.setGiven(f.h1);
        QCOMPARE(session.edited(), f.h1);
    }

    // The identifier verdict of an existing location.
    void identifier_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        // The record's own identifier counts as free for itself, although P1 is in the store.
        QTest::newRow("own id") << "P1" << true;
        QTest::newRow("free") << "P9" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("another location") << "H1" << false;
        // Identifiers are unique across kinds: a location can't take the identifier of a resort or
        // an area any more than that of another location.
        QTest::newRow("a resort") << "R1" << false;
        QTest::newRow("an area") << "A1" << false;
        // The comparison is case-sensitive, so "p1" does not collide with the stored P1.
        QTest::newRow("other letter case") << "p1" << true;
        // Areas store this text as their groupID when they belong to no group, so a record with
        // that identifier could not be told apart from "no group".
        QTest::newRow("no group sentinel") << "NoAreaGroupAssigned" << false;
        QTest::newRow("placeholder title") << "Unknown Location" << false;
        QTest::newRow("category value") << "attraction" << false;
        QTest::newRow("sidebar type") << "Resorts" << false;
        // This row and the next two are forms that Firestore does not accept as document
        // identifiers.
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("reserved form") << "__id__" << false;
    }
    void identifier()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        EditingFixture f;
        LocationSession session(f.store, f.selection, EditingContext::updating);
        session.setGiven(f.p1);
        Location next = session.edited();
        next.id = id + QStringLiteral("x");
        session.setEdited(next); // a change first, so an own id is a change too
        next.id = id;
        session.setEdited(next);
        QCOMPARE(session.isIDValid(), valid);
        // Validity alone is not enough to save. For "P1" the identifier is valid but the copy
        // equals the given record again, so the condition is false; for "P9" both hold and it is
        // true; for "H1" the copy is modified but the identifier is taken.
        QCOMPARE(session.saveCondition(), valid && session.isModified());
    }

    // Saves wait for the store: success makes the saved record the reference, a
    // failure keeps the edit (still modified) and reports the record and the message.
    void saveOutcome_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("stored") << false;
        QTest::newRow("failed") << true;
    }
    void saveOutcome()
    {
        QFETCH(bool, fail);
        EditingFixture f;
        if (fail)
            f.failWrites(QStringLiteral("disk full"));
        QList<WriteFailure> reported;
        LocationSession session(f.store, f.selection, EditingContext::updating);
        session.setFailureReporter([&](const WriteFailure &failure) { reported.append(failure); });
        QSignalSpy failed(&session, &EditorSession::writeFailed);
        session.setGiven(f.p1);
        Location next = session.edited();
        next.title = QStringLiteral("Renamed");
        // Moving the location from R1 to R3 lets the sidebar check below tell the edited resort
        // from the one the record was given with.
        next.resort = f.r3;
        session.setEdited(next);
        session.save();
        // The write is still under way when save() returns. Only Fixture::settle() lets the answer
        // arrive, which is why the count is read on both sides of it.
        QCOMPARE(session.pendingWrites(), 1);
        Fixture::settle();
        QCOMPARE(session.pendingWrites(), 0);
        // The selection moves to the location's (new) resort right away either way.
        QCOMPARE(sidebarID(f.selection), QStringLiteral("R3"));
        // Slot 0 holds the saved location, and the two deeper slots are empty.
        QCOMPARE(contentIDs(f.selection), (QStringList{QStringLiteral("P1"), QString(), QString()}));
        QCOMPARE(session.edited(), next);
        // After a success the written record is the new reference, so the same copy counts as
        // unmodified. After a failure the reference is still the old P1 and the copy still differs
        // from it.
        QCOMPARE(session.isModified(), fail);
        QCOMPARE(failed.count(), fail ? 1 : 0);
        QCOMPARE(reported.size(), fail ? 1 : 0);
        if (fail) {
            QCOMPARE(reported.first().recordTitle, QStringLiteral("Renamed"));
            QCOMPARE(reported.first().recordID, QStringLiteral("P1"));
            QCOMPARE(reported.first().message, QStringLiteral("disk full"));
            QVERIFY(reported.first().text().contains(QStringLiteral("Renamed")));
            // The guide was never put into the database here, so a missing document shows that the
            // failed write left nothing behind.
            QVERIFY(!f.database->document(QStringLiteral("locations"), QStringLiteral("P1")));
            // Save can be tried again once the store works.
            f.database->clearFailures();
            // No new edit is made before the second attempt: the copy kept from the failure has to
            // be enough to save.
            session.save();
            Fixture::settle();
            QVERIFY(!session.isModified());
        }
        // Holds for both rows. In the failing row the document comes from the second save.
        QCOMPARE(*f.database->document(QStringLiteral("locations"), QStringLiteral("P1"))->find(QStringLiteral("title"))->toString(),
                 QStringLiteral("Renamed"));
    }

    // The resort editor saves like every kind: the record as written becomes the one
    // shown, unmodified, and the save selects nothing.
    void resortFollowsStore()
    {
        EditingFixture f;
        ResortSession session(f.store, f.selection, EditingContext::updating);
        session.setGiven(f.r1);
        Resort next = session.edited();
        next.title = QStringLiteral("Harbor");
        session.setEdited(next);
        session.save();
        Fixture::settle();
        QVERIFY(!session.isModified());
        // The copy in next was taken before the save, while the given record now carries the
        // revision checked below. The two still compare equal, so a revision by itself does not
        // make a record count as edited.
        QCOMPARE(session.given(), next);
        QCOMPARE(session.edited(), next);
        // The fixture does not follow the database in this test, so the revision can only have
        // come from the answer to the save.
        QVERIFY(!session.given().revision.value.isNone());
        QVERIFY(!f.selection.sidebar());
    }

    // The editor follows the store: without an unsaved edit a change elsewhere is
    // shown at once; with one the edit stays and the editor says what changed; a
    // record deleted elsewhere can no longer be saved until the edit is discarded.
    void followsTheStore_data()
    {
        QTest::addColumn<bool>("edit");        // the title typed before the change elsewhere
        QTest::addColumn<QString>("elsewhere"); // the field written elsewhere, "same" or "deleted"
        QTest::addColumn<EditorSession::StoreState>("state");
        QTest::addColumn<QString>("title");     // shown afterwards
        QTest::addColumn<qint64>("opening");
        QTest::addColumn<QStringList>("changed");
        using State = EditorSession::StoreState;
        const QString stored = QStringLiteral("Location P1");
        const QString mine = QStringLiteral("Mine");
        const QString theirs = QStringLiteral("Theirs");
        // With no edit the session takes over what was delivered: the year goes from 2000 to 1999,
        // the state stays current and no field is listed as changed.
        QTest::newRow("no edit, another year") << false << "opening" << State::current << stored << qint64(1999) << QStringList{};
        QTest::newRow("no edit, another title") << false << "title" << State::current << theirs << qint64(2000) << QStringList{};
        // Only the revision differs here. Neither this row nor its counterpart with an edit may
        // report a change, because no field has another value.
        QTest::newRow("no edit, written again") << false << "same" << State::current << stored << qint64(2000) << QStringList{};
        // The last known record stays on display after the deletion, with its title and year; only
        // the state tells that it is gone.
        QTest::newRow("no edit, deleted") << false << "deleted" << State::deletedElsewhere << stored << qint64(2000) << QStringList{};
        // With an edit pending nothing is merged into the copy yet. The year stays 2000 although
        // 1999 is stored, and "opening" is listed as changed; the merge waits for the save.
        QTest::newRow("edit, another year") << true << "opening" << State::changedElsewhere << mine << qint64(2000)
                                            << QStringList{"opening"};
        QTest::newRow("edit, another title") << true << "title" << State::changedElsewhere << mine << qint64(2000)
                                             << QStringList{"title"};
        QTest::newRow("edit, written again") << true << "same" << State::current << mine << qint64(2000) << QStringList{};
        QTest::newRow("edit, deleted") << true << "deleted" << State::deletedElsewhere << mine << qint64(2000) << QStringList{};
    }
    void followsTheStore()
    {
        QFETCH(bool, edit);
        QFETCH(QString, elsewhere);
        QFETCH(EditorSession::StoreState, state);
        QFETCH(QString, title);
        QFETCH(qint64, opening);
        QFETCH(QStringList, changed);
        EditingFixture f;
        f.followDatabase();
        LocationSession session(f.store, f.selection, EditingContext::updating);
        // Reads the record out of the store, so the session starts from the one that carries a
        // revision, unlike f.p1, which was built without a database.
        session.showStored(QStringLiteral("P1"));
        if (edit) {
            Location next = session.edited();
            next.title = QStringLiteral("Mine");
            session.setEdited(next);
        }
        if (elsewhere == u"deleted") {
            f.database->removeDocument(RecordDocuments::locationsCollection(), QStringLiteral("P1"));
            // The removal reaches the store through its listener, so the state must not be checked
            // before the location has disappeared there.
            QTRY_VERIFY(!f.store.hasLocation(QStringLiteral("P1")));
        } else if (elsewhere == u"same") {
            writeElsewhere(f, QStringLiteral("P1"), QString(), {});
        } else {
            writeElsewhere(f, QStringLiteral("P1"), elsewhere,
                           elsewhere == u"title" ? DocumentValue("Theirs") : DocumentValue(1999));
        }
        QCOMPARE(session.storeState(), state);
        QCOMPARE(session.edited().title, title);
        QCOMPARE(session.edited().opening, opening);
        QCOMPARE(session.changedElsewhereFields(), changed);
        QCOMPARE(session.isModified(), edit);
        // For "edit, deleted" the copy is modified, the save condition is false and the session
        // holds an edit of a deleted record. For "edit, another year" it is modified and can be
        // saved, since a merge is still possible.
        QCOMPARE(session.saveCondition(), edit && state != EditorSession::StoreState::deletedElsewhere);
        QCOMPARE(session.holdsEditOfDeletedRecord(), edit && state == EditorSession::StoreState::deletedElsewhere);
        // Discarding shows the record as stored now.
        session.revert();
        QVERIFY(!session.isModified());
        QVERIFY(!session.holdsEditOfDeletedRecord());
        // In the two deleted rows the store has no P1 to compare with, so there only the cleared
        // flags are checked.
        if (const std::optional<Location> now = f.store.findLocation(QStringLiteral("P1")))
            QCOMPARE(session.edited(), *now);
    }

    // Saving after a change elsewhere: merged when the fields differ, else a conflict
    // that the user answers; either way the editor then shows what is stored.
    void saveAfterAChangeElsewhere_data()
    {
        QTest::addColumn<QString>("theirField");
        QTest::addColumn<QString>("answer"); // to a conflict: "keep", "stored", "cancel"
        QTest::addColumn<QString>("storedTitle");
        QTest::addColumn<qint64>("storedOpening");
        QTest::addColumn<bool>("modified");
        // The user changed the title and the other client the year, so both survive without a
        // question: "Mine" and 1999.
        QTest::newRow("another field") << "opening" << "" << "Mine" << qint64(1999) << false;
        // Both sides changed the title, so that field needs an answer. The year 2005 was changed
        // by the user alone and is stored along with the kept title.
        QTest::newRow("the same field, keep mine") << "title" << "keep" << "Mine" << qint64(2005) << false;
        // The answer settles only the field in conflict. The stored title "Theirs" stays, while
        // the user's year 2005 is still written.
        QTest::newRow("the same field, use stored") << "title" << "stored" << "Theirs" << qint64(2005) << false;
        // Without an answer nothing is written: the database keeps "Theirs" and 2000, and the
        // user's copy stays modified.
        QTest::newRow("the same field, cancel") << "title" << "cancel" << "Theirs" << qint64(2000) << true;
    }
    void saveAfterAChangeElsewhere()
    {
        QFETCH(QString, theirField);
        QFETCH(QString, answer);
        QFETCH(QString, storedTitle);
        QFETCH(qint64, storedOpening);
        QFETCH(bool, modified);
        EditingFixture f;
        f.followDatabase();
        LocationSession session(f.store, f.selection, EditingContext::updating);
        QSignalSpy conflicts(&session, &EditorSession::conflictFound);
        QSignalSpy failed(&session, &EditorSession::writeFailed);
        session.showStored(QStringLiteral("P1"));
        Location next = session.edited();
        next.title = QStringLiteral("Mine");
        // A second edited field in the conflict rows shows whether resolving the title also
        // carries over the edits that are not in dispute.
        if (theirField == u"title")
            next.opening = 2005;
        session.setEdited(next);
        writeElsewhere(f, QStringLiteral("P1"), theirField,
                       theirField == u"title" ? DocumentValue("Theirs") : DocumentValue(1999));

        session.save();
        // A save that ends in a conflict finishes too: the count returns to zero and does not wait
        // for the user's answer.
        QTRY_COMPARE(session.pendingWrites(), 0);
        QCOMPARE(conflicts.count(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            const auto conflict = conflicts.first().at(0).value<SaveConflict>();
            // The year is not listed, because the other client's write left it at 2000 and only
            // the user changed it.
            QCOMPARE(conflict.fields.size(), 1);
            QCOMPARE(conflict.fields.first().field, QStringLiteral("title"));
            QCOMPARE(conflict.fields.first().mine, DocumentValue("Mine"));
            QCOMPARE(conflict.fields.first().stored, DocumentValue("Theirs"));
            // The second argument is the text for the user, which names the record by its edited
            // title and its identifier.
            QVERIFY(conflicts.first().at(1).toString().contains(QStringLiteral("\u201CMine\u201D (P1)")));
            QVERIFY(session.isModified()); // nothing written, the edit kept
            if (answer != u"cancel") {
                const auto choice = answer == u"keep" ? ConflictResolution::Choice::keepMine
                                                      : ConflictResolution::Choice::useStored;
                // The answer carries the revision the conflict was found against, which ties it to
                // the stored record that the user was shown.
                session.resolveConflict({choice, conflict.storedRevision});
                QTRY_COMPARE(session.pendingWrites(), 0);
            }
        }
        // A conflict has its own signal and must not be reported as a failed write as well,
        // whichever answer was given.
        QCOMPARE(failed.count(), 0);
        // Read from the database and not from the store, which learns of the write only when its
        // listener delivers it.
        const DocumentFields stored = *f.database->document(RecordDocuments::locationsCollection(), QStringLiteral("P1"));
        QCOMPARE(*stored.find(QStringLiteral("title")), DocumentValue(storedTitle));
        QCOMPARE(*stored.find(QStringLiteral("opening")), DocumentValue(storedOpening));
        QCOMPARE(session.isModified(), modified);
        if (!modified) {
            QCOMPARE(session.edited().title, storedTitle);
            QCOMPARE(session.edited().opening, storedOpening);
            QCOMPARE(session.storeState(), EditorSession::StoreState::current);
            // The store's delivery of what was written changes nothing shown.
            QTRY_COMPARE(f.store.findLocation(QStringLiteral("P1"))->title, storedTitle);
            QVERIFY(!session.isModified());
        }
    }

    // Saving under a new identifier writes a copy and leaves the stored record; the
    // editor then shows the copy, unmodified.
    void saveUnderANewIdentifier()
    {
        EditingFixture f;
        f.followDatabase();
        LocationSession session(f.store, f.selection, EditingContext::updating);
        session.showStored(QStringLiteral("H1"));
        Location next = session.edited();
        next.id = QStringLiteral("H9");
        next.title = QStringLiteral("Copy");
        session.setEdited(next);
        session.save();
        QTRY_COMPARE(session.pendingWrites(), 0);
        const QString collection = RecordDocuments::locationsCollection();
        QCOMPARE(*f.database->document(collection, QStringLiteral("H9"))->find(QStringLiteral("title")), DocumentValue("Copy"));
        // The edit changed the title too, so the unchanged title of H1 shows that neither part of
        // the edit was written to the original.
        QCOMPARE(*f.database->document(collection, QStringLiteral("H1"))->find(QStringLiteral("title")),
                 DocumentValue(f.h1.title));
        QVERIFY(!session.isModified());
        QCOMPARE(session.given().id, QStringLiteral("H9"));
        // The session now refers to H9, which the store may not have received yet. That absence
        // must not be taken for a deletion.
        QCOMPARE(session.storeState(), EditorSession::StoreState::current);
        QTRY_VERIFY(f.store.hasLocation(QStringLiteral("H9")));
        session.showStored(QStringLiteral("H9")); // the frame selects the copy
        QVERIFY(!session.isModified());
        QCOMPARE(session.edited().title, QStringLiteral("Copy"));
    }

    // The record shown for an identifier: the store's, else a stand-in under that
    // identifier (the same while it stays), followed once the store has it.
    void showStored()
    {
        EditingFixture f;
        f.followDatabase();
        LocationSession session(f.store, f.selection, EditingContext::updating);
        session.showStored(QStringLiteral("P1"));
        QCOMPARE(session.given(), *f.store.findLocation(QStringLiteral("P1")));
        // No record has the identifier L9, so the session makes a placeholder that bears it.
        session.showStored(QStringLiteral("L9"));
        QCOMPARE(session.given().id, QStringLiteral("L9"));
        QCOMPARE(session.given().title, Location::placeholderTitle());
        const Location standIn = session.given();
        session.showStored(QStringLiteral("L9"));
        QCOMPARE(session.given(), standIn);
        QCOMPARE(session.storeState(), EditorSession::StoreState::current); // never stored: not deleted
        Location stored = f.h1;
        stored.id = QStringLiteral("L9");
        f.database->putDocument(RecordDocuments::locationsCollection(), stored.id,
                                RecordDocuments::writeLocationDocument(stored));
        QTRY_COMPARE(session.edited().title, f.h1.title);
        QVERIFY(!session.isModified());
    }

    // The session itself refuses these calls, without relying on a disabled button: an unmodified
    // copy, an identifier that belongs to H1, and create() in a session opened for updating. None
    // of them may leave an update in the request log.
    void nothingToSave()
    {
        EditingFixture f;
        LocationSession session(f.store, f.selection, EditingContext::updating);
        session.setGiven(f.p1);
        session.save(); // not modified
        Location next = session.edited();
        next.id = QStringLiteral("H1"); // taken
        session.setEdited(next);
        session.save();
        session.create(); // updating mode
        Fixture::settle();
        QVERIFY(f.database->requests().filter(QStringLiteral("update")).isEmpty());
    }

    // Delete is offered as the store says, deletes the stored record (not the
    // copy's identifier) and selects the resort; a failure is reported.
    void remove_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("deleted") << false;
        QTest::newRow("failed") << true;
    }
    void remove()
    {
        QFETCH(bool, fail);
        EditingFixture f;
        // The fixture fills only the store, so the database needs a document for H1 before there
        // is anything to delete. Its fields don't matter here.
        f.database->putDocument(QStringLiteral("locations"), QStringLiteral("H1"), {});
        if (fail)
            f.failWrites();
        LocationSession session(f.store, f.selection, EditingContext::updating);
        QSignalSpy failed(&session, &EditorSession::writeFailed);
        session.setGiven(f.p1);
        QVERIFY(!session.showDeleteButton()); // P1 has areas
        session.setGiven(f.h1);
        QVERIFY(session.showDeleteButton());
        Location next = session.edited();
        // The copy's identifier now differs from the stored one. If remove() used the copy, the
        // request below would name H1-renamed.
        next.id = QStringLiteral("H1-renamed");
        session.setEdited(next);
        session.remove();
        Fixture::settle();
        // As with saving, the selection moves in the failing row too; it does not depend on the
        // outcome of the write.
        QCOMPARE(sidebarID(f.selection), QStringLiteral("R1"));
        QVERIFY(f.selection.isContentEmpty());
        // The log holds exactly one delete in both rows, since a request that fails is recorded as
        // well.
        QCOMPARE(f.database->requests().filter(QStringLiteral("delete")),
                 QStringList{QStringLiteral("delete locations/H1")});
        QCOMPARE(failed.count(), fail ? 1 : 0);
    }

    // The delete button depends on what still refers to the record: locations for a resort, points
    // of interest and group members for an area. R1 has locations and R4 has none; A2 is free
    // until a point of interest is placed in it.
    void deleteOffered()
    {
        EditingFixture f;
        ResortSession resorts(f.store, f.selection, EditingContext::updating);
        resorts.setGiven(f.r1);
        QVERIFY(!resorts.showDeleteButton());
        resorts.setGiven(f.r4);
        QVERIFY(resorts.showDeleteButton());
        // Deleting a resort clears the sidebar selection.
        f.selection.setSidebar(SidebarItem::forResort(f.r4));
        resorts.remove();
        Fixture::settle();
        QVERIFY(!f.selection.sidebar());

        AreaSession areas(f.store, f.selection, EditingContext::updating);
        areas.setGiven(f.a2);
        QVERIFY(areas.showDeleteButton());
        POI poi = POI::placeholder();
        poi.id = QStringLiteral("X1");
        POILocation place;
        place.location = f.p1;
        place.area = f.a2;
        // Checked because a place that was not accepted would leave nothing referring to A2, and
        // the last check on that area would fail for the wrong reason.
        QVERIFY(poi.locations.append(place));
        f.store.setPOIs({poi});
        // The session was not given the area again, so the answer has to follow the store's
        // present points of interest and not the state at setGiven().
        QVERIFY(!areas.showDeleteButton());

        // By identifier: a group with a member, and a resort whose record changed since
        // its locations were read, still have what refers to them.
        areas.setGiven(f.g1);
        QVERIFY(!areas.showDeleteButton());
        Resort renamed = f.r1;
        renamed.title = QStringLiteral("Renamed");
        f.store.setResorts({renamed, f.r2, f.r3, f.r4});
        resorts.setGiven(renamed);
        QVERIFY(!resorts.showDeleteButton());
    }

    // Creating: the template under a fresh identifier, the defaults of the creation
    // windows' selection, "Create" gated by a title and a free identifier; the
    // window's signal only once stored, a failure keeps the copy.
    void createLocation_data()
    {
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<QString>("resort");
        // Without a resort in the sidebar the new location goes to R1. A fixed entry such as the
        // categories names no resort and is treated the same way.
        QTest::newRow("no sidebar entry") << "" << "R1";
        QTest::newRow("a sidebar resort") << "R3" << "R3";
        QTest::newRow("a fixed entry") << "Categories" << "R1";
    }
    void createLocation()
    {
        QFETCH(QString, sidebar);
        QFETCH(QString, resort);
        EditingFixture f;
        if (sidebar == u"Categories")
            f.selection.setSidebar(SidebarItem::fixedEntry(SidebarItemType::categories, QStringLiteral("Icon/Star")));
        else if (!sidebar.isEmpty())
            f.selection.setSidebar(SidebarItem::forResort(*f.store.findResort(sidebar)));
        LocationSession session(f.store, f.selection, EditingContext::creating);
        QSignalSpy created(&session, &EditorSession::created);
        session.prepareForCreation();
        const Location &copy = session.edited();
        QCOMPARE(copy.resort->id, resort);
        QCOMPARE(copy.type, LocationType::park);
        QCOMPARE(copy.icon, QStringLiteral("Icon/Park"));
        QCOMPARE(copy.id.size(), 36);
        QVERIFY(!session.isItemValid());
        Location next = copy;
        next.title = QStringLiteral("New Park");
        session.setEdited(next);
        QVERIFY(session.isItemValid());
        // P1 is taken, so the title alone no longer makes the item valid. The free P9 below does,
        // and is the identifier the document is later looked up by.
        next.id = QStringLiteral("P1");
        session.setEdited(next);
        QVERIFY(!session.isItemValid());
        next.id = QStringLiteral("P9");
        session.setEdited(next);

        // The first attempt has to fail without a created signal and without losing the typed
        // title; the second then sends the same copy with nothing entered again.
        f.failWrites();
        session.create();
        Fixture::settle();
        QCOMPARE(created.count(), 0);
        QCOMPARE(session.edited().title, QStringLiteral("New Park"));
        f.database->clearFailures();
        session.create();
        Fixture::settle();
        QCOMPARE(created.count(), 1);
        QVERIFY(f.database->document(QStringLiteral("locations"), QStringLiteral("P9")));
        // The creation windows' selection moves to the template's resort.
        QCOMPARE(sidebarID(f.selection), QStringLiteral("R1"));
    }

    // A resort needs no parent, so a title is all that is missing from the template.
    void createResort()
    {
        EditingFixture f;
        ResortSession session(f.store, f.selection, EditingContext::creating);
        session.prepareForCreation();
        QCOMPARE(session.edited().opening, RecordDefaults::currentYear());
        QCOMPARE(session.edited().type, ResortType::themeParkResort);
        QVERIFY(session.edited().title.isEmpty());
        QVERIFY(!session.isItemValid());
        Resort next = session.edited();
        next.title = QStringLiteral("Lagoon");
        session.setEdited(next);
        QVERIFY(session.isItemValid());
        session.create();
        Fixture::settle();
        // The test never sets an identifier, so this is the one that the template was given; the
        // sidebar ends on the new resort.
        QCOMPARE(sidebarID(f.selection), next.id);
    }

    // A new area's resort and location always agree.
    void createAreaDefaults_data()
    {
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<QStringList>("content");
        QTest::addColumn<QString>("resort");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("canCreate");
        const QString none = Area::noAreaGroupAssigned();
        QTest::newRow("no sidebar: the template") << "" << QStringList() << "R1" << "P1" << none << true;
        QTest::newRow("resort: its first park") << "R3" << QStringList() << "R3" << "P3" << none << true;
        QTest::newRow("resort without park: its hotel") << "R2" << QStringList() << "R2" << "H2" << none << true;
        // R4 has no location to offer, so the template's P1 remains although it belongs to R1. The
        // two disagree and creating is refused until the user picks another resort.
        QTest::newRow("resort without locations") << "R4" << QStringList() << "R4" << "P1" << none << false;
        // A location in slot 0 that belongs to the sidebar's resort wins over that resort's first
        // park, which would be P1.
        QTest::newRow("slot 0 of the resort") << "R1" << QStringList{"H1"} << "R1" << "H1" << none << true;
        // P1 belongs to R1 and not to R3, so the slot is ignored and R3's own park P3 is used.
        QTest::newRow("slot 0 of another resort") << "R3" << QStringList{"P1"} << "R3" << "P3" << none << true;
        QTest::newRow("slot 1 a group") << "R1" << QStringList{"P1", "G1"} << "R1" << "P1" << "G1" << true;
        QTest::newRow("slot 1 a plain area") << "R1" << QStringList{"P1", "A2"} << "R1" << "P1" << none << true;
        // G1 lies in P1 while slot 0 names the hotel H1, so the group is dropped and the location
        // kept.
        QTest::newRow("slot 1 a group of another location")
            << "R1" << QStringList{"H1", "G1"} << "R1" << "H1" << none << true;
    }
    void createAreaDefaults()
    {
        QFETCH(QString, sidebar);
        QFETCH(QStringList, content);
        QFETCH(QString, resort);
        QFETCH(QString, location);
        QFETCH(QString, group);
        QFETCH(bool, canCreate);
        EditingFixture f;
        if (!sidebar.isEmpty())
            f.selection.setSidebar(SidebarItem::forResort(*f.store.findResort(sidebar)));
        SelectionManager::Content slots;
        // The slots get identifiers only and the other parts stay empty, so the session has to
        // look up the records in the store. A row may name no more entries than the selection has
        // slots.
        for (int i = 0; i < content.size(); ++i)
            slots[size_t(i)] = ItemRepresentable{content[i], QString(), QString(), {}};
        f.selection.setContent(slots);
        AreaSession session(f.store, f.selection, EditingContext::creating);
        // The defaults are taken from the selection at this call, so the sidebar and the content
        // have to be set before it.
        session.prepareForCreation();
        QCOMPARE(session.edited().resort->id, resort);
        QCOMPARE(session.edited().location->id, location);
        QCOMPARE(session.edited().groupID, group);
        Area next = session.edited();
        next.title = QStringLiteral("New Area");
        session.setEdited(next);
        QCOMPARE(session.isItemValid(), canCreate);
        if (!canCreate) {
            // Picking a resort with a park makes them agree.
            next = session.edited();
            next.resort = f.r3;
            session.setEdited(next);
            QCOMPARE(session.edited().location, f.p3);
            QVERIFY(session.isItemValid());
        }
    }

    // The pickers' rules of the area editor.
    void areaRules_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("resort");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("type");
        // Picking R3 moves the area to that resort's park P3. The group is cleared with it,
        // because G1 belongs to P1.
        QTest::newRow("resort with a park") << "A1" << "resort" << "R3" << "R3" << "P3" << "NoAreaGroupAssigned" << "area";
        // R2 has only the hotel H2, so the whole pick is undone and resort, location and group
        // stay as they were. A new area, in contrast, does fall back to the hotel.
        QTest::newRow("resort without a park") << "A1" << "resort" << "R2" << "R1" << "P1" << "G1" << "area";
        // Picking the location that the area is already in must not cost it its group.
        QTest::newRow("location of the group") << "A1" << "location" << "P1" << "R1" << "P1" << "G1" << "area";
        QTest::newRow("another location leaves the group")
            << "A1" << "location" << "H1" << "R1" << "H1" << "NoAreaGroupAssigned" << "area";
        QTest::newRow("plain area may become a group") << "A2" << "type" << "areaGroup" << "R1" << "P1"
                                                       << "NoAreaGroupAssigned" << "areaGroup";
        // A1 names G1 as its group, so another type would leave it pointing at something that is
        // no group. G3 in the next row has no members and may change.
        QTest::newRow("group with members stays a group")
            << "G1" << "type" << "hiddenArea" << "R1" << "P1" << "NoAreaGroupAssigned" << "areaGroup";
        QTest::newRow("group without members may change")
            << "G3" << "type" << "area" << "R3" << "P3" << "NoAreaGroupAssigned" << "area";
    }
    void areaRules()
    {
        QFETCH(QString, start);
        QFETCH(QString, field);
        QFETCH(QString, value);
        EditingFixture f;
        AreaSession session(f.store, f.selection, EditingContext::updating);
        session.setGiven(*f.store.findArea(start));
        Area next = session.edited();
        if (field == u"resort")
            next.resort = *f.store.findResort(value);
        else if (field == u"location")
            next.location = *f.store.findLocation(value);
        else
            next.type = *AreaType::fromString(value);
        // The rules are applied inside setEdited(), so the outcome is read back through edited()
        // and not from next.
        session.setEdited(next);
        // QTEST compares with the current row's column of the given name, which is why these four
        // columns are not fetched above.
        QTEST(session.edited().resort->id, "resort");
        QTEST(session.edited().location->id, "location");
        QTEST(session.edited().groupID, "group");
        QTEST(session.edited().type.stringValue(), "type");
        QCOMPARE(session.edited().isAreaGroup, session.given().isAreaGroup); // never written
        QCOMPARE(session.canChangeType(), start != u"G1");
    }

    // With a resort that is not in the store the pick of R2 stands, although R2 has no park and
    // the same pick is undone for a stored area. The location stays P1, as there is no park to
    // move to.
    void areaRuleWithUnstoredResort()
    {
        EditingFixture f;
        AreaSession session(f.store, f.selection, EditingContext::updating);
        Area stray = f.a2;
        stray.resort = Resort::placeholder(QStringLiteral("gone"));
        session.setGiven(stray);
        Area next = session.edited();
        next.resort = f.r2;
        session.setEdited(next);
        QCOMPARE(session.edited().resort, f.r2);
        QCOMPARE(session.edited().location, f.p1);
        // Discarding after a pick gives back the stored record.
        session.revert();
        QVERIFY(!session.isModified());
    }

    // R4 is missing from the resorts because an area could not be placed in it; R2 is offered for
    // its hotel. The locations are those of the area's resort by type, and the groups those of its
    // location, which leaves out G3.
    void areaPickerEntries()
    {
        EditingFixture f;
        AreaSession session(f.store, f.selection, EditingContext::updating);
        session.setGiven(f.a1);
        QList<QString> resorts;
        for (const Resort &resort : session.resortChoices())
            resorts << resort.id;
        QCOMPARE(resorts, (QList<QString>{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
        QCOMPARE(session.locationChoices(LocationType::park), QList<Location>{f.p1});
        QCOMPARE(session.locationChoices(LocationType::hotel), QList<Location>{f.h1});
        QCOMPARE(session.groupChoices(), QList<Area>{f.g1});
        session.setGiven(f.g1);
        QVERIFY(session.groupChoices().isEmpty()); // never its own group
    }

    // After save, delete and create the selection moves as the kind says.
    void areaSelectionAfterWrites()
    {
        EditingFixture f;
        AreaSession session(f.store, f.selection, EditingContext::updating);
        session.setGiven(f.a2);
        Area next = session.edited();
        next.title = QStringLiteral("Renamed");
        session.setEdited(next);
        session.save();
        Fixture::settle();
        QCOMPARE(sidebarID(f.selection), QStringLiteral("R1"));
        // An area fills one slot more than a location does: its location in slot 0 and itself in
        // slot 1.
        QCOMPARE(contentIDs(f.selection), (QStringList{QStringLiteral("P1"), QStringLiteral("A2"), QString()}));
        // The session goes on with the record it has just saved, so no new setGiven() is needed
        // before deleting it.
        session.remove();
        Fixture::settle();
        // Only the deleted area leaves the selection; its location stays in slot 0.
        QCOMPARE(contentIDs(f.selection), (QStringList{QStringLiteral("P1"), QString(), QString()}));
    }

    // A session gone before the store answers still reports the failure.
    void failureOutlivesSession()
    {
        EditingFixture f;
        f.failWrites();
        // The counter and the fixture live outside the inner block because the reporter runs after
        // the session is destroyed, and its lambda holds the counter by reference.
        int reported = 0;
        {
            LocationSession session(f.store, f.selection, EditingContext::updating);
            session.setFailureReporter([&](const WriteFailure &) { ++reported; });
            session.setGiven(f.p1);
            Location next = session.edited();
            next.title = QStringLiteral("Gone");
            session.setEdited(next);
            // The block ends with the write still pending. The answer comes only in settle(), so
            // the reporter must not depend on the session being alive.
            session.save();
        }
        Fixture::settle();
        QCOMPARE(reported, 1);
    }
};

// Runs the tests under a QCoreApplication: the sessions need an event loop for their writes but no
// windows.
QTEST_GUILESS_MAIN(TestEditorSession)
#include "tst_editorsession.moc"
