// Snapshot assembly from Listen responses and value conversion, without a server.
#include "platform/firestore/FirestoreValues.h"
#include "platform/firestore/ListenAssembler.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace v1 = google::firestore::v1;
using Messages = QList<google::firestore::v1::ListenResponse>;
// The type is used as a test data column, and addColumn and QFETCH store it in a QVariant. The
// declaration has to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(Messages)
Q_DECLARE_METATYPE(ExpectedWrite)

namespace {

// Full resource name up to the collection. A helper appends the document ID, so "a" becomes
// ".../resorts/a", and the snapshot shows the last segment as the ID again.
const std::string root = "projects/p/databases/(default)/documents/resorts/";
constexpr qint32 ours = ListenAssembler::targetID;
// A target ID that differs from the listened one, for messages the assembler has to skip.
constexpr qint32 other = ListenAssembler::targetID + 7;

// One Listen response, written the way the server sends it.
struct Msg
{
    // By default the document matches our target and was written at second 0. Passing empty
    // targets and our ID in removed describes a document that changed and left the target by that
    // change.
    static v1::ListenResponse change(const char *id, qint64 version, std::initializer_list<qint32> targets = {ours},
                                     std::initializer_list<qint32> removed = {}, qint64 updated = 0)
    {
        v1::ListenResponse r;
        auto *c = r.mutable_document_change();
        c->mutable_document()->set_name(root + id);
        // The mutable accessor creates the update time even for 0, so the message carries one in
        // either case.
        c->mutable_document()->mutable_update_time()->set_seconds(updated);
        (*c->mutable_document()->mutable_fields())["version"].set_integer_value(version);
        for (qint32 t : targets)
            c->add_target_ids(t);
        for (qint32 t : removed)
            c->add_removed_target_ids(t);
        return r;
    }
    static v1::ListenResponse deleted(const char *id, std::initializer_list<qint32> removed = {ours})
    {
        v1::ListenResponse r;
        r.mutable_document_delete()->set_document(root + id);
        for (qint32 t : removed)
            r.mutable_document_delete()->add_removed_target_ids(t);
        return r;
    }
    // Unlike deleted(), this says that the document no longer belongs to the target, not that it
    // is gone from the database. For the assembled result both mean that it leaves.
    static v1::ListenResponse removed(const char *id, std::initializer_list<qint32> removed = {ours})
    {
        v1::ListenResponse r;
        r.mutable_document_remove()->set_document(root + id);
        for (qint32 t : removed)
            r.mutable_document_remove()->add_removed_target_ids(t);
        return r;
    }
    // An empty target list addresses the whole stream, which is how consistent() uses it. An empty
    // token counts as no token, because the field has no presence of its own.
    static v1::ListenResponse target(v1::TargetChange::TargetChangeType type, std::initializer_list<qint32> targets,
                                     const std::string &token = {}, bool readTime = false)
    {
        v1::ListenResponse r;
        auto *t = r.mutable_target_change();
        t->set_target_change_type(type);
        for (qint32 id : targets)
            t->add_target_ids(id);
        t->set_resume_token(token);
        if (readTime)
            t->mutable_read_time()->set_seconds(1);
        return r;
    }
    // Carries no read time, so it marks the target as current without completing a snapshot; a
    // consistent() has to follow.
    static v1::ListenResponse current(const std::string &token = "t-current")
    {
        return target(v1::TargetChange::CURRENT, {ours}, token);
    }
    // The global "everything is consistent up to read_time" marker.
    static v1::ListenResponse consistent(const std::string &token = {}, qint64 readTime = 1)
    {
        v1::ListenResponse r = target(v1::TargetChange::NO_CHANGE, {}, token, true);
        // Replaces the second 1 that target() has just set. With readTime 0 the field is still
        // present, so the marker counts as one that reads at second 0.
        r.mutable_target_change()->mutable_read_time()->set_seconds(readTime);
        return r;
    }
    // A document written at `updated`, as the server sends it.
    static v1::ListenResponse written(const char *id, qint64 version, qint64 updated)
    {
        return change(id, version, {ours}, {}, updated);
    }
    // The server's count of the documents in the target, which the assembler compares with its
    // own.
    static v1::ListenResponse filter(qint32 targetID, qint32 count)
    {
        v1::ListenResponse r;
        r.mutable_filter()->set_target_id(targetID);
        r.mutable_filter()->set_count(count);
        return r;
    }
};

// Feeds a sequence and keeps every snapshot and error that came out.
struct Run
{
    // Moved into the assembler with each message and taken back from the step, so it holds the
    // stream's state between calls of feed(). Tests replace it to simulate a broken stream.
    ListenTargetState state;
    QList<CollectionSnapshot> snapshots;
    // The result as the snapshots so far tell it (a delta applied to what came before).
    CollectionSnapshot current;
    QList<DatabaseError> errors;
    // Stays true once a step asked for a restart; later messages don't clear it.
    bool restart = false;

    // Passes the messages on one by one and collects what each step yields. It doesn't restart the
    // stream by itself: a test that wants this calls ListenAssembler::restart() on the state.
    Run &feed(std::initializer_list<v1::ListenResponse> messages)
    {
        for (const auto &message : messages) {
            ListenStep step = ListenAssembler::apply(std::move(state), message);
            // The state was moved away by the call above, so it has to be put back before the next
            // message is applied.
            state = std::move(step.state);
            if (step.snapshot) {
                snapshots.append(*step.snapshot);
                // Later snapshots hold just the differences, so the full result exists only by
                // applying them in order.
                current.apply(*step.snapshot);
            }
            if (step.error)
                errors.append(*step.error);
            restart = restart || step.restartWithoutResumeToken;
        }
        return *this;
    }
    // "id:version" of each document of the last snapshot, in order.
    QStringList last() const
    {
        QStringList out;
        // Keeps "nothing was delivered" apart from "an empty result was delivered", which gives an
        // empty list.
        if (snapshots.isEmpty())
            return {QStringLiteral("<none>")};
        // Reads the accumulated result, since the last snapshot may be a delta. The dereferences
        // rely on an integer "version" field, which Msg::change() sets on each document.
        for (const Document &d : current.documents)
            out << d.id + QLatin1Char(':') + QString::number(*d.fields.find(QStringLiteral("version"))->toInteger());
        return out;
    }
};

// A write of this client to document `id`, acknowledged at commitTime; a set leaves
// the document at updateTime.
ExpectedWrite ownWrite(const char *id, bool deleted, qint64 commitTime, qint64 updateTime = 0)
{
    ExpectedWrite write;
    write.name = QString::fromStdString(root + id);
    write.deleted = deleted;
    write.commitTime.seconds = commitTime;
    // A deleted document has no update time, so the argument is ignored for a delete:
    // ownWrite("b", true, 5) yields commit time 5 and update time 0.
    write.updateTime.seconds = deleted ? 0 : updateTime;
    return write;
}

// The common starting point: one whole snapshot with a, b and c at version 1 and update time 0,
// consistent at second 1, with "t1" as the committed token. The documents arrive as b, a, c so
// that the order of the result can't come from the order of arrival.
Run initialLoad()
{
    Run run;
    run.feed({Msg::target(v1::TargetChange::ADD, {ours}), Msg::change("b", 1), Msg::change("a", 1),
              Msg::change("c", 1), Msg::current(), Msg::consistent("t1")});
    return run;
}

} // namespace

// Each test builds its own Run or messages, so the tests share no state and can run alone or in
// any order. A slot with the suffix _data fills the table for the test of the same name, which
// then runs once per row.
class TestListenAssembly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstSnapshotWaitsForCurrentAndConsistency()
    {
        Run run;
        run.feed({Msg::target(v1::TargetChange::ADD, {ours}), Msg::change("b", 1), Msg::change("a", 1)});
        run.feed({Msg::consistent("t0")}); // consistent, but the target is not current yet
        QCOMPARE(run.snapshots.size(), 0);
        // Becoming current after a consistency marker is not enough either: the earlier marker
        // doesn't count, and a new one has to follow.
        run.feed({Msg::current()});
        QCOMPARE(run.snapshots.size(), 0);
        run.feed({Msg::consistent("t1")});
        QCOMPARE(run.last(), QStringList({"a:1", "b:1"}));
        QCOMPARE(run.state.committedResumeToken, "t1");
    }

    // A document's revision is its update time: a write that moves it on is a change
    // even when the content stayed the same.
    void documentsCarryTheirUpdateTime()
    {
        Run run = initialLoad();
        // Version 1 is what "a" already holds; the update time alone differs, and that is enough
        // for a second snapshot.
        run.feed({Msg::written("a", 1, 1700000000), Msg::consistent("t2")});
        QCOMPARE(run.snapshots.size(), 2);
        QCOMPARE(run.current.documents.size(), 3);
        QCOMPARE(run.current.documents.first().revision, DocumentRevision::updateTime(1700000000, 0));
        // "b" was not written again and keeps the revision of the initial load, second 0.
        QCOMPARE(run.current.documents.at(1).revision, DocumentRevision::updateTime(0, 0));
    }

    // A listener has to learn that the collection is loaded and empty, so the first consistent
    // state is delivered even without documents. From then on, a marker without changes delivers
    // nothing.
    void emptyCollectionStillDeliversOnce()
    {
        Run run;
        run.feed({Msg::target(v1::TargetChange::ADD, {ours}), Msg::current(), Msg::consistent("t1")});
        QCOMPARE(run.snapshots.size(), 1);
        QVERIFY(run.snapshots.first().documents.isEmpty());
        run.feed({Msg::consistent("t2")}); // nothing changed: nothing delivered
        QCOMPARE(run.snapshots.size(), 1);
    }

    // "expected" is the full result after the messages, while "written" and "removed" are the
    // contents of the delta alone. All rows start from initialLoad().
    void changesDeleteAndRemove_data()
    {
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QStringList>("expected");

        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("removed");

        QTest::newRow("change") << Messages{Msg::change("b", 2)} << QStringList{"a:1", "b:2", "c:1"}
                                << QStringList{"b"} << QStringList{};
        QTest::newRow("add") << Messages{Msg::change("d", 1)} << QStringList{"a:1", "b:1", "c:1", "d:1"}
                             << QStringList{"d"} << QStringList{};
        QTest::newRow("delete") << Messages{Msg::deleted("a")} << QStringList{"b:1", "c:1"} << QStringList{}
                                << QStringList{"a"};
        QTest::newRow("remove") << Messages{Msg::removed("c")} << QStringList{"a:1", "b:1"} << QStringList{}
                                << QStringList{"c"};
        // The message is a document change, but as it names our target among the removed ones, the
        // document counts as removed and its new version 3 never shows.
        QTest::newRow("change that leaves the target")
            << Messages{Msg::change("b", 3, {}, {ours})} << QStringList{"a:1", "c:1"} << QStringList{}
            << QStringList{"b"};
        // Several messages for one document before the marker collapse into their net effect:
        // version 2 of b is not reported, just its removal.
        QTest::newRow("change, then delete") << Messages{Msg::change("b", 2), Msg::deleted("b")}
                                             << QStringList{"a:1", "c:1"} << QStringList{} << QStringList{"b"};
        // The other way round, the later change cancels the removal, so b appears as written and
        // not among the removed IDs.
        QTest::newRow("delete, then re-add") << Messages{Msg::deleted("b"), Msg::change("b", 4)}
                                             << QStringList{"a:1", "b:4", "c:1"} << QStringList{"b"}
                                             << QStringList{};
        // x must not enter the result, and a and b must not leave it, as those messages name
        // another target. The change of c shows that messages for our target in the same sequence
        // still count.
        QTest::newRow("other target's messages are ignored")
            << Messages{Msg::change("x", 1, {other}), Msg::deleted("a", {other}), Msg::removed("b", {other}),
                     Msg::change("c", 9)}
            << QStringList{"a:1", "b:1", "c:9"} << QStringList{"c"} << QStringList{};
    }

    void changesDeleteAndRemove()
    {
        QFETCH(Messages, messages);
        QFETCH(QStringList, expected);
        Run run = initialLoad();
        for (const auto &message : messages)
            run.feed({message});
        // Still the one snapshot of the initial load.
        QCOMPARE(run.snapshots.size(), 1); // nothing before the consistency marker
        run.feed({Msg::consistent("t2")});
        QCOMPARE(run.snapshots.size(), 2);
        QCOMPARE(run.last(), expected);
        // The token advances together with the snapshot, so a new stream resumes exactly after
        // what was delivered.
        QCOMPARE(run.state.committedResumeToken, "t2");
        // The first snapshot is whole, the next one only what changed.
        QFETCH(QStringList, written);
        QFETCH(QStringList, removed);
        QVERIFY(!run.snapshots.first().isDelta);
        const CollectionSnapshot &delta = run.snapshots.last();
        QVERIFY(delta.isDelta);
        QStringList writtenIDs;
        for (const Document &document : delta.documents)
            writtenIDs.append(document.id);
        QCOMPARE(writtenIDs, written);
        QCOMPARE(delta.removedIDs, removed);
    }

    // "a" comes with the same fields and update time, and "zzz" was never held, so neither is a
    // difference. The token must move on all the same, or a new stream would resume from an older
    // point than needed.
    void changeToSameContentDeliversNothing()
    {
        Run run = initialLoad();
        run.feed({Msg::change("a", 1), Msg::deleted("zzz"), Msg::consistent("t2")});
        QCOMPARE(run.snapshots.size(), 1);
        QCOMPARE(run.state.committedResumeToken, "t2");
    }

    // A NaN never equals itself as a number; the document holding one still equals
    // itself, so a document sent again unchanged (after a reconnect or a reset) is
    // not a change.
    void documentWithNaNSentAgainDeliversNothing()
    {
        // Holds NaNs of both signs, one directly in a field and one inside an array, so the
        // comparison has to treat them as equal at depth too.
        v1::ListenResponse odd = Msg::change("n", 1);
        auto *fields = odd.mutable_document_change()->mutable_document()->mutable_fields();
        (*fields)["latitude"].set_double_value(std::numeric_limits<double>::quiet_NaN());
        (*fields)["ratios"].mutable_array_value()->add_values()->set_double_value(-std::nan(""));
        Run run = initialLoad();
        run.feed({odd, Msg::consistent("t2")});
        // The first arrival of "n" is a real addition, hence the second snapshot. The two repeats
        // below must not add a third.
        QCOMPARE(run.snapshots.size(), 2);
        run.feed({odd, Msg::consistent("t3")});
        run.feed({Msg::target(v1::TargetChange::RESET, {ours}, "t-reset"), Msg::change("a", 1), Msg::change("b", 1),
                  Msg::change("c", 1), odd, Msg::current(), Msg::consistent("t4")});
        QCOMPARE(run.snapshots.size(), 2);
        QCOMPARE(run.state.committedResumeToken, "t4");
    }

    void resetDropsWhatIsNotSentAgain()
    {
        Run run = initialLoad();
        run.feed({Msg::change("d", 1)}); // pending, dropped by the reset
        // From here the server sends its result from the start, so the target is no longer current
        // and markers deliver nothing until it is again.
        run.feed({Msg::target(v1::TargetChange::RESET, {ours}, "t-reset")});
        QVERIFY(!run.state.current);
        run.feed({Msg::change("a", 1), Msg::change("c", 2), Msg::consistent()});
        QCOMPARE(run.snapshots.size(), 1); // not current again yet
        run.feed({Msg::current(), Msg::consistent("t3")});
        QCOMPARE(run.snapshots.size(), 2);
        // b was not sent again and leaves, c comes with its new version, and d is missing because
        // it was only pending when the reset came.
        QCOMPARE(run.last(), QStringList({"a:1", "c:2"}));
        // The whole result sent again is delivered as what differs from the last one.
        const CollectionSnapshot &delta = run.snapshots.last();
        // The comparison is with the last delivered result: "a" was sent again unchanged and is
        // left out, so the delta holds c as written and b as removed.
        QVERIFY(delta.isDelta);
        QCOMPARE(delta.documents.size(), 1);
        QCOMPARE(delta.documents.first().id, "c");
        QCOMPARE(delta.removedIDs, QStringList{"b"});
    }

    // A reset alone is no change for the listener. The token of the new marker is committed even
    // though no snapshot goes out.
    void resetToTheSameResultDeliversNothing()
    {
        Run run = initialLoad();
        run.feed({Msg::target(v1::TargetChange::RESET, {ours}), Msg::change("a", 1), Msg::change("b", 1),
                  Msg::change("c", 1), Msg::current(), Msg::consistent("t3")});
        QCOMPARE(run.snapshots.size(), 1);
        QCOMPARE(run.state.committedResumeToken, "t3");
    }

    // The server's count is compared with the delivered documents plus the pending changes. Any
    // difference, in either direction, means that the local result can't be repaired from this
    // stream. For the other target, count 0 would be a mismatch if it were not ignored.
    void existenceFilter_data()
    {
        QTest::addColumn<qint32>("targetID");
        QTest::addColumn<qint32>("count");
        QTest::addColumn<bool>("restart");
        QTest::newRow("matching count") << ours << 4 << false; // 3 delivered + 1 pending
        QTest::newRow("server has fewer") << ours << 2 << true;
        QTest::newRow("server has more") << ours << 7 << true;
        QTest::newRow("other target") << other << 0 << false;
    }

    void existenceFilter()
    {
        QFETCH(qint32, targetID);
        QFETCH(qint32, count);
        QFETCH(bool, restart);
        Run run = initialLoad();
        // d stays pending, as no marker follows, and has to be counted nevertheless: 3 + 1 = 4.
        run.feed({Msg::change("d", 1), Msg::filter(targetID, count)});
        QCOMPARE(run.restart, restart);
        if (!restart) {
            // A matching filter confirms the count but is no consistency marker, so the token
            // stays where it was.
            QCOMPARE(run.state.committedResumeToken, "t1");
            return;
        }
        // The client listens again without a resume token and gets the whole result.
        QVERIFY(run.state.committedResumeToken.empty());
        // restart() continues from the committed token. The mismatch emptied that one, so the new
        // stream starts without a token.
        run.state = ListenAssembler::restart(std::move(run.state));
        QVERIFY(run.state.resumeToken.empty());
        run.feed({Msg::target(v1::TargetChange::ADD, {ours}), Msg::change("a", 1), Msg::change("c", 1),
                  Msg::current(), Msg::consistent("t5")});
        QCOMPARE(run.snapshots.size(), 2);
        // The new stream sent a and c alone; b leaves the result although no delete for it ever
        // arrived, and the pending d is dropped.
        QCOMPARE(run.last(), QStringList({"a:1", "c:1"}));
    }

    // A removal with a cause on this stream is reported as an error with the server's message, and
    // no snapshot goes out with it. Right after a restart from a token, the same kind of removal
    // asks for a new stream instead, see resumeTokenNotHonoured().
    void targetRemovedWithCauseEndsWithError()
    {
        Run run = initialLoad();
        v1::ListenResponse removal = Msg::target(v1::TargetChange::REMOVE, {ours});
        removal.mutable_target_change()->mutable_cause()->set_code(7);
        removal.mutable_target_change()->mutable_cause()->set_message("Missing or insufficient permissions.");
        run.feed({removal});
        QCOMPARE(run.errors.size(), 1);
        QCOMPARE(run.errors.first().description, QStringLiteral("Missing or insufficient permissions."));
        QCOMPARE(run.snapshots.size(), 1);

        Run quiet = initialLoad();
        quiet.feed({Msg::target(v1::TargetChange::REMOVE, {ours})}); // no cause: no error
        QVERIFY(quiet.errors.isEmpty());
    }

    // Two tokens are kept: resumeToken is the newest one received, committedResumeToken the one
    // that belongs to the last consistent state. Resuming from the newer one would skip changes
    // that were received but not delivered.
    void resumeTokens()
    {
        Run run = initialLoad();
        QCOMPARE(run.state.committedResumeToken, "t1");
        // A newer token that is not yet consistent is not where a new stream resumes.
        run.feed({Msg::change("a", 2), Msg::target(v1::TargetChange::NO_CHANGE, {ours}, "t2")});
        QCOMPARE(run.state.resumeToken, "t2");
        QCOMPARE(run.state.committedResumeToken, "t1");

        // The stream breaks: the new one resumes from t1, and the server sends the change again.
        run.state = ListenAssembler::restart(std::move(run.state));
        // restart() goes back to the committed token and forgets pending changes and the current
        // mark, because the server repeats everything after t1.
        QCOMPARE(run.state.resumeToken, "t1");
        QVERIFY(!run.state.reset);
        QVERIFY(!run.state.current);
        QVERIFY(run.state.pending.empty());
        // The closing marker has no token of its own. The last one received, t3 from the current
        // message, is committed then and not an empty one.
        run.feed({Msg::target(v1::TargetChange::ADD, {ours}), Msg::change("a", 2), Msg::current("t3"),
                  Msg::consistent()});
        QCOMPARE(run.last(), QStringList({"a:2", "b:1", "c:1"}));
        QCOMPARE(run.state.committedResumeToken, "t3");

        // Resuming with nothing new delivers nothing.
        run.state = ListenAssembler::restart(std::move(run.state));
        run.feed({Msg::target(v1::TargetChange::ADD, {ours}), Msg::current("t4"), Msg::consistent()});
        // The two snapshots are the initial load and the change of a.
        QCOMPARE(run.snapshots.size(), 2);
    }

    void freshStreamWithoutTokenReplacesEverything()
    {
        // Never consistent before: a new stream has no token and starts from nothing.
        Run run;
        // "a" is received and the target is current, but without a marker nothing is committed.
        // The restart therefore drops "a", and the result below contains b alone.
        run.feed({Msg::change("a", 1), Msg::current()});
        run.state = ListenAssembler::restart(std::move(run.state));
        QVERIFY(run.state.resumeToken.empty());
        run.feed({Msg::change("b", 1), Msg::current(), Msg::consistent("t1")});
        QCOMPARE(run.last(), QStringList({"b:1"}));
    }

    // A stream shows the client's own writes once it is consistent after them; one that
    // does not is given up for a new stream without a resume token, and what it sent is
    // not delivered.
    void ownWritesMustShow_data()
    {
        // A write is judged when a marker reaches its commit time. Until then its absence proves
        // nothing; from then on the stream has to show the write or something newer, otherwise it
        // is given up.
        QTest::addColumn<ExpectedWrite>("write");
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QStringList>("expected");

        // initialLoad() holds a, b and c written at second 0, consistent at second 1.
        QTest::newRow("set shown") << ownWrite("d", false, 5, 5)
                                   << Messages{Msg::written("d", 1, 5), Msg::consistent("t2", 5)} << false
                                   << QStringList{"a:1", "b:1", "c:1", "d:1"};
        // The marker at second 4 lies before the commit at 5, so the stream may still be about to
        // send d and goes on.
        QTest::newRow("set not shown yet") << ownWrite("d", false, 5, 5) << Messages{Msg::consistent("t2", 4)}
                                           << false << QStringList{"a:1", "b:1", "c:1"};
        QTest::newRow("set missing after it") << ownWrite("d", false, 5, 5) << Messages{Msg::consistent("t2", 6)}
                                              << true << QStringList{"a:1", "b:1", "c:1"};
        // The expected version never shows, but b with update time 7 is newer than the write's 5,
        // so the write counts as seen.
        QTest::newRow("set overtaken by a later write")
            << ownWrite("b", false, 5, 5) << Messages{Msg::written("b", 3, 7), Msg::consistent("t2", 7)} << false
            << QStringList{"a:1", "b:3", "c:1"};
        // b is held, but with update time 0, older than the write's 5, although the marker reads
        // at 6. The new d came from the same stream and is missing from the expected result for
        // that reason.
        QTest::newRow("older version still there after it")
            << ownWrite("b", false, 5, 5)
            << Messages{Msg::written("d", 1, 6), Msg::consistent("t2", 6)} << true << QStringList{"a:1", "b:1", "c:1"};
        QTest::newRow("delete shown") << ownWrite("b", true, 5)
                                      << Messages{Msg::deleted("b"), Msg::consistent("t2", 5)} << false
                                      << QStringList{"a:1", "c:1"};
        // A marker at exactly the commit time already has to include the write: 5 against 5 with b
        // still there leads to a restart.
        QTest::newRow("delete missing after it") << ownWrite("b", true, 5) << Messages{Msg::consistent("t2", 5)}
                                                 << true << QStringList{"a:1", "b:1", "c:1"};
        // b exists after its delete, but its update time 8 lies after the commit at 5, so it is a
        // later document and not a delete that went missing.
        QTest::newRow("deleted, then written again by another")
            << ownWrite("b", true, 5) << Messages{Msg::written("b", 9, 8), Msg::consistent("t2", 8)} << false
            << QStringList{"a:1", "b:9", "c:1"};
    }

    void ownWritesMustShow()
    {
        QFETCH(ExpectedWrite, write);
        QFETCH(Messages, messages);
        QFETCH(bool, restart);
        QFETCH(QStringList, expected);
        Run run = initialLoad();
        ListenStep noted = ListenAssembler::expectWrite(std::move(run.state), write);
        // The writes in the table commit at second 5, later than the initial load's second 1, so
        // noting them can't call for a restart yet.
        QVERIFY(!noted.restartWithoutResumeToken);
        run.state = std::move(noted.state);
        for (const auto &message : messages)
            run.feed({message});
        QCOMPARE(run.restart, restart);
        QCOMPARE(run.last(), expected); // nothing delivered from a stream given up
        if (restart) {
            QVERIFY(run.state.committedResumeToken.empty());
            run.state = ListenAssembler::restart(std::move(run.state));
            QVERIFY(run.state.resumeToken.empty());
            // No expectation is left over, so the new stream is not judged by a write that the old
            // one missed.
            QVERIFY(run.state.expectedWrites.empty());
        }
    }

    // A write the last consistent snapshot already shows needs nothing more; one it
    // should show and does not means the stream is not served.
    void ownWriteCheckedAgainstWhatIsHeld_data()
    {
        QTest::addColumn<ExpectedWrite>("write");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("restart");
        // The write left the update time at 0, which the held document already has. It counts as
        // shown although its commit at second 5 lies after the snapshot at second 1.
        QTest::newRow("set that changed nothing") << ownWrite("a", false, 5, 0) << false << false;
        QTest::newRow("delete of what is not there") << ownWrite("x", true, 5) << false << false;
        QTest::newRow("later than the snapshot") << ownWrite("d", false, 5, 5) << true << false;
        // The held snapshot reads at second 1 and the commit is also at 1, so d should be there.
        // The stream is given up at once and the write is not queued.
        QTest::newRow("earlier than the snapshot, missing") << ownWrite("d", false, 1, 1) << false << true;
    }

    void ownWriteCheckedAgainstWhatIsHeld()
    {
        QFETCH(ExpectedWrite, write);
        QFETCH(bool, expected);
        QFETCH(bool, restart);
        ListenStep step = ListenAssembler::expectWrite(initialLoad().state, write);
        // The flag converts to the number of writes still waited for: 0 or 1.
        QCOMPARE(step.state.expectedWrites.size(), size_t(expected));
        QCOMPARE(step.restartWithoutResumeToken, restart);
    }

    // After a reconnect, a server that does not honour the resume token makes the client
    // listen from scratch; the whole result then replaces what was delivered, so
    // documents gone from the server leave.
    void resumeTokenNotHonoured_data()
    {
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<bool>("restart");

        // A resumed stream may be refused because of its token. The test expects a restart without
        // the token here, not an error for the listener.
        v1::ListenResponse refused = Msg::target(v1::TargetChange::REMOVE, {ours});
        refused.mutable_target_change()->mutable_cause()->set_code(3);
        refused.mutable_target_change()->mutable_cause()->set_message("invalid resume token");
        QTest::newRow("target removed with an error") << Messages{Msg::target(v1::TargetChange::ADD, {ours}), refused}
                                                      << true;
        // The initial load was consistent at second 1 and this marker reads at 0. A resumed stream
        // must not go back in time, so its result is not taken.
        QTest::newRow("reads at an earlier time")
            << Messages{Msg::target(v1::TargetChange::ADD, {ours}), Msg::current("t5"), Msg::consistent("t6", 0)}
            << true;
        // The reset makes the server's answer a whole result by itself, so no restart is needed. c
        // is unchanged, and the delta consists of the removal of a and b.
        QTest::newRow("reset, then the whole result")
            << Messages{Msg::target(v1::TargetChange::ADD, {ours}), Msg::target(v1::TargetChange::RESET, {ours}),
                        Msg::written("c", 1, 0), Msg::current("t5"), Msg::consistent("t6", 3)}
            << false;
    }

    void resumeTokenNotHonoured()
    {
        QFETCH(Messages, messages);
        QFETCH(bool, restart);
        Run run = initialLoad();
        run.state = ListenAssembler::restart(std::move(run.state));
        QCOMPARE(run.state.resumeToken, "t1");
        for (const auto &message : messages)
            run.feed({message});
        // The refusal in the first row must not surface as an error. The last check of this test
        // also relies on the list being empty here.
        QVERIFY(run.errors.isEmpty());
        QCOMPARE(run.restart, restart);
        if (restart) {
            QCOMPARE(run.snapshots.size(), 1); // nothing taken from the stream given up
            run.state = ListenAssembler::restart(std::move(run.state));
            QVERIFY(run.state.resumeToken.empty());
            // A server that started afresh reads at earlier times than before; from
            // scratch, that is no reason to doubt it.
            run.feed({Msg::target(v1::TargetChange::ADD, {ours}), Msg::written("c", 1, 0), Msg::current("t7"),
                      Msg::consistent("t8", 0)});
        }
        // The server's whole result replaced what was delivered: a and b are gone.
        QCOMPARE(run.snapshots.size(), 2);
        QCOMPARE(run.last(), QStringList{"c:1"});

        // An error on a stream without a token is the listen's end.
        run.state = ListenAssembler::fromScratch(std::move(run.state));
        // After fromScratch() the restarted stream has no token to blame, so the same kind of
        // refusal is reported this time.
        run.state = ListenAssembler::restart(std::move(run.state));
        v1::ListenResponse refused = Msg::target(v1::TargetChange::REMOVE, {ours});
        refused.mutable_target_change()->mutable_cause()->set_code(7);
        run.feed({refused});
        QCOMPARE(run.errors.size(), 1);
    }

    void valuesRoundTrip()
    {
        DocumentFields nested{{"inner", DocumentValue::Array{1, "two", 3.5, nullptr}}};
        // One field per value type, plus cases that are easily lost: -9007199254740993 is one
        // beyond what a double holds exactly, 2.0 could turn into an integer, and the bytes start
        // with a zero, so their length is given explicitly.
        DocumentFields fields{
            {"null", nullptr},
            {"bool", true},
            {"int", qint64(-9007199254740993)},
            {"double", 0.1},
            {"wholeDouble", 2.0},
            {"string", "Caf\u00e9 \u2019s"},
            {"array", DocumentValue::Array{"a", DocumentValue::Array{}, DocumentFields{}}},
            {"map", nested},
            {"timestamp", DocumentTimestamp{1700000000, 123456789}},
            {"geo", DocumentGeoPoint{28.3852, -81.5639}},
            {"ref", DocumentReference{"projects/p/databases/(default)/documents/resorts/wdw"}},
            {"bytes", DocumentBytes{QByteArray("\x00\xff\x10", 3)}},
        };
        v1::Document proto;
        FirestoreValues::fieldsToProto(fields, proto.mutable_fields());
        QCOMPARE(proto.fields().at("int").integer_value(), -9007199254740993LL);
        // The stored type has to survive, not just the value: a whole double stays a double, and a
        // reference is not written as a plain string.
        QCOMPARE(proto.fields().at("wholeDouble").value_type_case(), v1::Value::kDoubleValue);
        QCOMPARE(proto.fields().at("ref").value_type_case(), v1::Value::kReferenceValue);
        QCOMPARE(proto.fields().at("null").value_type_case(), v1::Value::kNullValue);

        // Through the wire format, as the server would see it.
        v1::Document parsed;
        QVERIFY(parsed.ParseFromString(proto.SerializeAsString()));
        // fieldsToProto() got the field map alone, so the name is still empty. It has to be set
        // because documentFromProto() takes the ID from its last segment.
        parsed.set_name(root + "wdw");
        const Document back = FirestoreValues::documentFromProto(parsed);
        QCOMPARE(back.id, QStringLiteral("wdw"));
        QVERIFY(back.fields == fields);
        QVERIFY(back.fields.find("wholeDouble")->isDouble());
        // The keys come back in alphabetical order, not in the order of insertion above. The list
        // stands in parentheses because the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        QCOMPARE(back.fields.keys(), (QStringList{"array", "bool", "bytes", "double", "geo", "int", "map", "null",
                                                  "ref", "string", "timestamp", "wholeDouble"}));
    }
};

// Runs the tests with a core application, without a GUI. The moc output has to be included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestListenAssembly)
#include "tst_listenassembly.moc"
