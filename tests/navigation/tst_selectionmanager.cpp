/*
 * Exercises the object that holds the chosen sidebar entry, a row of content slots, one per depth,
 * and the primary record, and that derives the navigation title from them. Its setters take effect
 * at once, whereas selecting and copying are posted, so the tests look at the state before
 * runPosted() and again after it. Slots are written as comma-separated ids: slots() turns such
 * text into content and describe() turns content back into text, which lets a whole state be
 * compared as one string.
 */
#include "navigation/core/SelectionManager.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The title is built from the id, so an expected title such as "Title of B" also tells which
// record it was taken from.
ItemRepresentable item(const QString &id)
{
    return ItemRepresentable{id, QStringLiteral("Title of ") + id, QStringLiteral("Icon/Park"), AssetColor()};
}

SidebarItem sidebarEntry(const QString &id)
{
    return SidebarItem{id, QStringLiteral("Entry ") + id, QStringLiteral("Icon/Park"), SidebarItemType::resorts};
}

// "A,B," gives slots A, B and an empty third slot.
SelectionManager::Content slots(const QString &text)
{
    SelectionManager::Content content;
    const QStringList parts = text.split(QLatin1Char(','));
    // Both bounds matter: short text leaves the remaining slots empty, and parts beyond the last
    // depth are dropped rather than written past the end.
    for (int i = 0; i < SelectionManager::depthCount && i < parts.size(); ++i) {
        if (!parts[i].isEmpty())
            content[i] = item(parts[i]);
    }
    return content;
}

// Reverses slots(). An empty slot becomes an empty string between the commas, so content with
// nothing in it reads ",," and a gap in the middle stays visible, as in "A,,C".
QString describe(const SelectionManager::Content &content)
{
    QStringList parts;
    for (const auto &slot : content)
        parts << (slot ? slot->id : QString());
    return parts.join(QLatin1Char(','));
}

// The records of a table row; a single "-" entry means no array at all.
std::optional<QList<ItemRepresentable>> recordsOf(const QStringList &ids)
{
    // A missing array and an empty one must stay apart, because selecting with them leads to
    // different titles: "Entry S" for the first and "ZEFA" for the second.
    if (ids == QStringList{QStringLiteral("-")})
        return std::nullopt;
    QList<ItemRepresentable> records;
    for (const QString &id : ids)
        records.append(item(id));
    return records;
}

void runPosted()
{
    // Delivers the calls queued in this thread right away, with no event loop running. The null
    // receiver means calls for every object are delivered, which the copy between two managers
    // relies on. One call is enough to carry out both steps of a two-step selection.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace

class TestSelectionManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsEmpty()
    {
        SelectionManager selection;
        QCOMPARE(selection.navigationTitle(), QStringLiteral("ZEFA"));
        QCOMPARE(describe(selection.content()), QStringLiteral(",,"));
        QVERIFY(!selection.primaryContent());
        QVERIFY(!selection.sidebar());
        QVERIFY(selection.isContentEmpty());
    }

    void sidebarSelectionIsPostedAndEmptiesContent()
    {
        SelectionManager selection;
        selection.setSidebar(sidebarEntry(QStringLiteral("old")));
        selection.setContent(slots(QStringLiteral("A,B,C")));

        // The entry and content set above are still in place after this call, since select() only
        // queues the change.
        selection.select(sidebarEntry(QStringLiteral("old")));
        QCOMPARE(selection.sidebar()->id, QStringLiteral("old"));
        QCOMPARE(describe(selection.content()), QStringLiteral("A,B,C"));
        runPosted();
        // Selecting the entry that is already selected still empties the columns.
        QCOMPARE(describe(selection.content()), QStringLiteral(",,"));
        QVERIFY(!selection.primaryContent());
        QCOMPARE(selection.navigationTitle(), QStringLiteral("Entry old"));

        selection.select(sidebarEntry(QStringLiteral("new")));
        QCOMPARE(selection.sidebar()->id, QStringLiteral("old"));
        runPosted();
        QCOMPARE(selection.sidebar()->id, QStringLiteral("new"));
        QCOMPARE(selection.navigationTitle(), QStringLiteral("Entry new"));

        // Resetting also goes through the queue. It clears the entry as well as the content, so
        // the title falls back to the default one instead of the entry's.
        selection.resetSelection();
        runPosted();
        QVERIFY(!selection.sidebar());
        QVERIFY(!selection.primaryContent());
        QCOMPARE(selection.navigationTitle(), QStringLiteral("ZEFA"));
    }

    void sidebarWithContent_data()
    {
        QTest::addColumn<QStringList>("records"); // a single "-" entry means no array
        QTest::addColumn<QString>("expectedSlots");
        QTest::addColumn<QString>("expectedTitle");

        // With no array the entry's own title is shown. An empty array counts as content that was
        // set, and that gives the default title even though an entry is selected.
        QTest::newRow("no array") << QStringList{QStringLiteral("-")} << ",," << "Entry S";
        QTest::newRow("empty array") << QStringList{} << ",," << "ZEFA";
        QTest::newRow("one record") << QStringList{QStringLiteral("A")} << "A,," << "Title of A";
        // The title comes from the deepest filled slot, here B in slot 1.
        QTest::newRow("two records") << QStringList{QStringLiteral("A"), QStringLiteral("B")} << "A,B," << "Title of B";
        // Only as many records as there are slots are kept, so D is dropped and C, not D, supplies
        // the title.
        QTest::newRow("four records keep three")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")} << "A,B,C"
            << "Title of C";
    }

    void sidebarWithContent()
    {
        QFETCH(QStringList, records);
        QFETCH(QString, expectedSlots);
        QFETCH(QString, expectedTitle);

        SelectionManager selection;
        const std::optional<QList<ItemRepresentable>> content = recordsOf(records);
        selection.select(sidebarEntry(QStringLiteral("S")), content);
        // Nothing has been assigned yet, not even the entry, because the posted call has not run.
        QVERIFY(!selection.sidebar());
        runPosted();
        QCOMPARE(selection.sidebar()->id, QStringLiteral("S"));
        QCOMPARE(describe(selection.content()), expectedSlots);
        QCOMPARE(selection.navigationTitle(), expectedTitle);
        // In these rows a primary record exists exactly when at least one slot is filled.
        QCOMPARE(selection.primaryContent().has_value(), expectedSlots != QStringLiteral(",,"));
    }

    // Views see a change posted in two steps as one: while the sidebar entry has
    // been assigned and its records have not, the manager says it is between steps.
    void twoStepsAreOneChange_data()
    {
        QTest::addColumn<QStringList>("records"); // a single "-" entry means no array
        QTest::addColumn<QStringList>("published"); // between steps?, primary record, per signal
        // Each string stands for one signal. "whole " with nothing after the space means that no
        // primary record was set at that moment.
        QTest::newRow("no array: one step") << QStringList{QStringLiteral("-")} << QStringList{"whole "};
        // The first signal comes when the entry is assigned and the primary record is still unset;
        // the second comes once A and B are in place, with B as the deepest.
        QTest::newRow("records: two steps")
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringList{"between ", "whole B"};
        // An empty array still takes the second step, so listeners get two signals although no
        // record ever appears.
        QTest::newRow("empty array: two steps") << QStringList{} << QStringList{"between ", "whole "};
    }
    void twoStepsAreOneChange()
    {
        QFETCH(QStringList, records);
        QFETCH(QStringList, published);
        SelectionManager selection;
        QStringList seen;
        // Sender and receiver live in the same thread, so the lambda runs inside the emission and
        // reads the manager exactly as a view would at that signal.
        connect(&selection, &SelectionManager::selectionChanged, this, [&] {
            seen.append(QString::fromLatin1(selection.isBetweenSteps() ? "between " : "whole ")
                        + (selection.primaryContent() ? selection.primaryContent()->id : QString()));
        });
        const std::optional<QList<ItemRepresentable>> content = recordsOf(records);
        selection.select(sidebarEntry(QStringLiteral("S")), content);
        // Queuing the change does not count as being between steps; that state begins only when
        // the posted work runs.
        QVERIFY(!selection.isBetweenSteps());
        runPosted();
        QCOMPARE(seen, published);
        QVERIFY(!selection.isBetweenSteps());
    }

    void depthSelection_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("title");

        // Choosing at a depth keeps the shallower slots, replaces the one at that depth and
        // empties the deeper ones. Here D goes to slot 0, so B and C are removed and "D,,"
        // remains.
        QTest::newRow("depth 0 empties deeper slots") << "A,B,C" << "D" << 0 << "D,," << "Title of D";
        QTest::newRow("depth 1 after depth 0") << "A,," << "B" << 1 << "A,B," << "Title of B";
        QTest::newRow("depth 2") << "A,B," << "C" << 2 << "A,B,C" << "Title of C";
        // Slot 0 keeps A, slot 1 changes from B to E, and slot 2 loses C because it belonged to
        // the replaced choice.
        QTest::newRow("depth 1 replaces and empties") << "A,B,C" << "E" << 1 << "A,E," << "Title of E";
        QTest::newRow("same record again") << "A,B,C" << "C" << 2 << "A,B,C" << "Title of C";
        // Shallower slots need not be filled: B lands in slot 1, slot 0 stays empty, and B still
        // gives the title.
        QTest::newRow("depth 1 into empty slots") << ",," << "B" << 1 << ",B," << "Title of B";
    }

    void depthSelection()
    {
        QFETCH(QString, before);
        QFETCH(QString, record);
        QFETCH(int, depth);
        QFETCH(QString, after);
        QFETCH(QString, title);

        SelectionManager selection;
        selection.setContent(slots(before));
        QSignalSpy published(&selection, &SelectionManager::selectionChanged);

        selection.select(item(record), depth);
        // Before the posted call runs, the record may count as selected only if it was already in
        // the starting slots, as C is in the "same record again" row.
        QVERIFY(!selection.isSelected(item(record)) || before.split(QLatin1Char(',')).contains(record));
        QCOMPARE(describe(selection.content()), before);
        QCOMPARE(published.count(), 0);

        runPosted();
        QCOMPARE(describe(selection.content()), after);
        QCOMPARE(selection.primaryContent()->id, record);
        QCOMPARE(selection.navigationTitle(), title);
        QVERIFY(selection.isPrimary(item(record)));
        QVERIFY(published.count() > 0); // published even when nothing changed
    }

    // Valid depths run from 0 to 2. The rows take the first value above that range, the first
    // below it and the lowest an int can hold.
    void depthOutOfRangeDoesNothing_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("3") << 3;
        QTest::newRow("-1") << -1;
        QTest::newRow("minimum") << std::numeric_limits<int>::min();
    }

    void depthOutOfRangeDoesNothing()
    {
        QFETCH(int, depth);
        SelectionManager selection;
        selection.setContent(slots(QStringLiteral("A,,")));
        QSignalSpy published(&selection, &SelectionManager::selectionChanged);
        selection.select(item(QStringLiteral("Z")), depth);
        runPosted();
        // The signal count shows more than the unchanged slots do: a valid selection publishes
        // even when it changes nothing, so zero signals means the call was dropped.
        QCOMPARE(published.count(), 0);
        QCOMPARE(describe(selection.content()), QStringLiteral("A,,"));
    }

    // Each call works out its complete new content when it is made and posts that result. The
    // first posts [A, B, -] and the second [A, -, C]; they run in order, so the second overwrites
    // the first and B is lost. Code that needs both must let the first selection run before making
    // the second.
    void laterDepthSelectionWins()
    {
        SelectionManager selection;
        selection.setContent(slots(QStringLiteral("A,,")));
        selection.select(item(QStringLiteral("B")), 1);
        selection.select(item(QStringLiteral("C")), 2); // built from the old [A, -, -]
        runPosted();
        QCOMPARE(describe(selection.content()), QStringLiteral("A,,C"));
    }

    void queries_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("primary");

        QTest::newRow("empty") << ",," << "A" << false << false;
        QTest::newRow("parent is not primary") << "A,B," << "A" << true << false;
        QTest::newRow("deepest is primary") << "A,B," << "B" << true << true;
        QTest::newRow("slot 2 is primary") << "A,B,C" << "C" << true << true;
        QTest::newRow("not selected") << "A,B,C" << "D" << false << false;
        // The lookup stops at the first match. X is found in slot 0, and slot 1 below it is
        // filled, so X is not primary although it also sits in the deepest slot.
        QTest::newRow("twice, judged by first slot") << "X,Y,X" << "X" << true << false;
        QTest::newRow("letter case matters") << "a,," << "A" << false << false;
        // Being primary depends on the deeper slots being empty, not on the shallower ones being
        // filled.
        QTest::newRow("lone middle slot") << ",B," << "B" << true << true;
    }

    void queries()
    {
        QFETCH(QString, content);
        QFETCH(QString, query);
        QFETCH(bool, selected);
        QFETCH(bool, primary);

        SelectionManager selection;
        selection.setContent(slots(content));
        // A record of another kind with the same id counts the same.
        ItemRepresentable other{query, QStringLiteral("Other"), QStringLiteral("Icon/Star"), AssetColor()};
        // Only the id takes part in the comparison; the title and icon of this record differ from
        // those in the slots on purpose.
        QCOMPARE(selection.isSelected(other), selected);
        QCOMPARE(selection.isPrimary(other), primary);
    }

    // The primary record can be set apart from the slots, and the title keeps following the slots.
    // After Z is assigned the content is still "A,B," and the title still "Title of B".
    void primaryAssignmentChangesNothingElse()
    {
        SelectionManager selection;
        selection.setContent(slots(QStringLiteral("A,B,")));
        selection.setPrimaryContent(item(QStringLiteral("Z")));
        QCOMPARE(describe(selection.content()), QStringLiteral("A,B,"));
        QCOMPARE(selection.navigationTitle(), QStringLiteral("Title of B"));
        QCOMPARE(selection.primaryContent()->id, QStringLiteral("Z"));
    }

    // Setting empty content directly gives the default title even with an entry present. This
    // differs from selecting an entry without records, which shows the entry's title.
    void emptyContentWithSidebarGivesDefaultTitle()
    {
        SelectionManager selection;
        selection.setSidebar(sidebarEntry(QStringLiteral("S")));
        selection.setContent(slots(QStringLiteral("A,,")));
        selection.setContent(SelectionManager::Content{});
        QCOMPARE(selection.navigationTitle(), QStringLiteral("ZEFA"));
    }

    void copyToSharedRunsInOrder()
    {
        SelectionManager source;
        SelectionManager target;
        target.setContent(slots(QStringLiteral("Q,,")));
        source.select(sidebarEntry(QStringLiteral("S")));
        source.select(item(QStringLiteral("A")), 0);

        int calls = 0;
        // The callback runs after the target has been filled, so it can already check the copied
        // entry and content. The old record Q must be gone by then.
        source.copySelectionTo(target, [&] {
            ++calls;
            QCOMPARE(target.sidebar()->id, QStringLiteral("S"));
            QCOMPARE(describe(target.content()), QStringLiteral("A,,"));
        });
        // The copy reads the source when its block runs, after the earlier posts.
        QCOMPARE(calls, 0);
        runPosted();
        QCOMPARE(calls, 1);
        QCOMPARE(target.navigationTitle(), QStringLiteral("Title of A"));
        // A second round of delivery shows that the callback is not queued again.
        runPosted();
        QCOMPARE(calls, 1);
    }

    void sharedInstanceIsOne()
    {
        QCOMPARE(&SelectionManager::shared(), &SelectionManager::shared());
        SelectionManager window;
        // The shared instance keeps this entry after the test ends, so a later test in the same
        // run must not expect it to be empty.
        window.setSidebar(sidebarEntry(QStringLiteral("W")));
        bool done = false;
        window.copySelectionToShared([&] { done = true; });
        // Waits with a running event loop instead of runPosted(), and keeps the local flag alive
        // until the callback has set it.
        QTRY_VERIFY(done);
        QCOMPARE(SelectionManager::shared().sidebar()->id, QStringLiteral("W"));
    }

    void hasSameID()
    {
        ItemRepresentable a{QStringLiteral("id"), QStringLiteral("One"), QStringLiteral("Icon/A"), AssetColor()};
        ItemRepresentable b{QStringLiteral("id"), QStringLiteral("Two"), QStringLiteral("Icon/B"), AssetColor()};
        ItemRepresentable c{QStringLiteral("ID"), QStringLiteral("One"), QStringLiteral("Icon/A"), AssetColor()};
        QVERIFY(SelectionManager::hasSameID(a, b));
        // Letter case is significant: "id" and "ID" are different records even with the same title
        // and icon.
        QVERIFY(!SelectionManager::hasSameID(a, c));
        // Canonically equivalent spellings name the same record.
        const ItemRepresentable composed{u"caf\u00e9"_qs, {}, {}, AssetColor()};
        // This spelling uses a plain e followed by a combining accent, five code units against
        // four above. A plain QString comparison would call them different, so the ids have to be
        // compared by canonical equivalence.
        const ItemRepresentable decomposed{u"cafe\u0301"_qs, {}, {}, AssetColor()};
        QVERIFY(SelectionManager::hasSameID(composed, decomposed));
        // Equivalence does not go as far as ignoring accents: the word without one is another
        // record.
        QVERIFY(!SelectionManager::hasSameID(composed, ItemRepresentable{u"cafe"_qs, {}, {}, AssetColor()}));
    }
};

// No widgets are involved, so a core application is enough; it provides the event queue that the
// posted calls use.
QTEST_GUILESS_MAIN(TestSelectionManager)
#include "tst_selectionmanager.moc"
