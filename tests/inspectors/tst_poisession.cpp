// The point-of-interest editor's lifecycle on its session: the rules that run on
// every change, the writes and their failures, and the selection after save,
// delete and create in the resort view and the Categories view.

#include "POIFixture.h"

#include "inspectors/sessions/POISession.h"
#include "model/RecordDocuments.h"
#include "navigation/core/SelectionManager.h"

#include <QSignalSpy>
#include <QTest>

using namespace POIFixture;

namespace {

// Flattens the selection into one comparable list: the sidebar id first, then one entry per
// content slot in order. An empty slot or a missing sidebar gives an empty string instead of being
// skipped, so positions stay fixed: harbor, its park and the pier with nothing in the last slot
// give {"harbor", "harbor-park", "pier", ""}.
QStringList ids(const SelectionManager &selection)
{
    QStringList result{selection.sidebar() ? selection.sidebar()->id : QString()};
    for (const SelectionManager::Slot &slot : selection.content())
        result.append(slot ? slot->id : QString());
    return result;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot with the suffix
// _data isn't a test of its own: it fills the rows for the slot of the same name, which then runs
// once per row.
class TestPOISession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so stored documents, logged requests and
    // injected failures from one row can't reach the next.
    void init() { m_guide = std::make_unique<Guide>(); }

    void shownRecordIsNormalised();
    void categoryChangeThroughTheSession();
    void resortChange();
    void saveWritesTheWholeRecord();
    void failedWritesKeepTheEdit_data();
    void failedWritesKeepTheEdit();
    void selectionAfterWrites_data();
    void selectionAfterWrites();
    void create_data();
    void create();
    void createNeedsTitleAndFreeID();

private:
    // Owns the store and database that the sessions refer to. Sessions are locals of the test
    // functions, so they are gone before init() replaces the guide.
    std::unique_ptr<Guide> m_guide;
};

void TestPOISession::shownRecordIsNormalised()
{
    Guide &g = *m_guide;
    SelectionManager selection;
    POISession session(*g.store, selection, EditingContext::updating);

    // A stored dining record keeps the type its reader gave it (gentleRide).
    POI dining = POIFixture::poi(QStringLiteral("diner"), g.harbor, {g.pier}, Category::dining, CategoryType::gentleRide);
    QCOMPARE(dining.icon, QStringLiteral("Icon/Restaurant"));
    session.setGiven(dining);
    QCOMPARE(session.edited().type, std::optional<CategoryType>(CategoryType::snacksDrinks));
    QCOMPARE(session.edited().icon, QStringLiteral("Icon/SnacksDrinks"));
    // Normalising counts as an edit: the edited record now differs from the given one although the
    // user has touched nothing.
    QVERIFY(session.isModified());
    settle();
    // The corrected type and icon stay in the session. Showing a record must not write it back,
    // and settling first gives a pending write the chance to appear in the log.
    QVERIFY(database(g).requests().filter(QStringLiteral("update")).isEmpty());

    // Right after another dining record nothing changes.
    POI second = dining;
    second.id = QStringLiteral("diner-2");
    // The copy still carries gentleRide and the restaurant icon, yet it comes through untouched.
    // The rule is triggered by a change of category from the record shown before, here dining to
    // dining, not by a type that doesn't fit.
    session.setGiven(second);
    QCOMPARE(session.edited(), second);
    QVERIFY(!session.isModified());

    // Discard brings back the given record, and from a shop the category changes
    // again: the record is normalised once more.
    POI edited = session.edited();
    edited.category = Category::shop;
    session.setEdited(edited);
    QCOMPARE(session.edited().icon, QStringLiteral("Icon/Shopping"));
    // Reverting goes from shop back to dining, which is a category change like any other. The
    // session therefore ends on snacksDrinks instead of the stored gentleRide, and still counts as
    // modified after the discard.
    session.revert();
    QCOMPARE(session.edited().category, Category(Category::dining));
    QCOMPARE(session.edited().type, std::optional<CategoryType>(CategoryType::snacksDrinks));
    QCOMPARE(session.edited().icon, QStringLiteral("Icon/SnacksDrinks"));
    QVERIFY(session.isModified());
    settle();
    QVERIFY(database(g).requests().filter(QStringLiteral("update")).isEmpty());
}

void TestPOISession::categoryChangeThroughTheSession()
{
    Guide &g = *m_guide;
    SelectionManager selection;
    POISession session(*g.store, selection, EditingContext::updating);
    POI ride = POIFixture::poi(QStringLiteral("coaster"), g.harbor, {g.pier}, Category::attraction,
                               CategoryType::thrillRide);
    session.setGiven(ride);
    // An attraction shown first in a fresh session is left as given, unlike the dining record in
    // the test above.
    QVERIFY(!session.isModified());

    POI next = session.edited();
    next.category = Category::dining;
    session.setEdited(next);
    QCOMPARE(session.edited().type, std::optional<CategoryType>(CategoryType::snacksDrinks));
    QCOMPARE(session.edited().icon, QStringLiteral("Icon/SnacksDrinks"));

    // Fetch the record again before the next edit: the session has changed type and icon itself,
    // and the old copy would hand thrillRide back.
    next = session.edited();
    next.category = Category::shop;
    session.setEdited(next);
    // Leaving dining for shop replaces the icon only; the type set by the previous step stays.
    QCOMPARE(session.edited().type, std::optional<CategoryType>(CategoryType::snacksDrinks));
    QCOMPARE(session.edited().icon, QStringLiteral("Icon/Shopping"));
}

void TestPOISession::resortChange()
{
    Guide &g = *m_guide;
    SelectionManager selection;
    POISession session(*g.store, selection, EditingContext::updating);
    session.setGiven(POIFixture::poi(QStringLiteral("ride"), g.harbor, {g.pier, g.cove}));
    const POI before = session.edited();

    // A refused resort returns false and must leave the whole record as it was, not half moved.
    QVERIFY(!session.changeResort(g.empty));
    QCOMPARE(session.edited(), before);
    QVERIFY(session.changeResort(g.summit));
    QCOMPARE(session.edited().resort, g.summit);
    // Both harbor places, pier and cove, are dropped and a single one in the new resort takes
    // their place.
    QCOMPARE(session.edited().locations.size(), 1);
    QCOMPARE(session.edited().locations.first().area, g.summitPeak);
    QCOMPARE(session.edited().icon, before.icon);
    QVERIFY(session.isModified());
}

void TestPOISession::saveWritesTheWholeRecord()
{
    Guide &g = *m_guide;
    SelectionManager selection;
    POISession session(*g.store, selection, EditingContext::updating);
    POI ride = POIFixture::poi(QStringLiteral("ride"), g.harbor, {g.pier});
    // A place whose area the store did not know when the record was read.
    DocumentFields lost{{QStringLiteral("location"), DocumentValue(QStringLiteral("gone-park"))},
                        {QStringLiteral("area"), DocumentValue(QStringLiteral("gone-area"))},
                        {QStringLiteral("latitude"), DocumentValue(0.0)},
                        {QStringLiteral("longitude"), DocumentValue(0.0)}};
    // The place is kept as its raw document value, beside the resolved locations, so that a save
    // can write it back unchanged.
    ride.unresolvedLocations = {DocumentValue(lost)};
    session.setGiven(ride);

    POI next = session.edited();
    next.status = POIStatus::seasonal;
    next.opening = 1999;
    session.setEdited(next);
    QVERIFY(session.saveCondition());
    session.save();
    settle();

    const std::optional<DocumentFields> stored = database(g).document(QStringLiteral("pois"), QStringLiteral("ride"));
    // QVERIFY leaves the function when it fails, so the dereferences below are reached only with a
    // document present.
    QVERIFY(stored);
    QCOMPARE(*stored->find(QStringLiteral("status"))->toString(), QStringLiteral("seasonal"));
    QCOMPARE(stored->find(QStringLiteral("opening"))->toInteger(), std::optional<qint64>(1999));
    const DocumentValue::Array places = *stored->find(QStringLiteral("locations"))->toArray();
    // One resolved place, the pier, plus the unresolved one. The raw value comes after the
    // resolved places, hence index 1.
    QCOMPARE(places.size(), 2);
    QVERIFY(places.at(1) == DocumentValue(lost));
    // Once the write has succeeded, the saved record becomes the one that edits are compared with.
    QVERIFY(!session.isModified());
}

void TestPOISession::failedWritesKeepTheEdit_data()
{
    QTest::addColumn<bool>("remove");
    QTest::newRow("save") << false;
    QTest::newRow("delete") << true;
}

void TestPOISession::failedWritesKeepTheEdit()
{
    QFETCH(bool, remove);
    Guide &g = *m_guide;
    // Both operations are set to fail, so each row meets the error in whichever one it uses.
    database(g).setFailure(InMemoryDatabase::Operation::SetDocument, DatabaseError{QStringLiteral("disk full")});
    database(g).setFailure(InMemoryDatabase::Operation::DeleteDocument, DatabaseError{QStringLiteral("disk full")});
    SelectionManager selection;
    POISession session(*g.store, selection, EditingContext::updating);
    QList<WriteFailure> reported;
    session.setFailureReporter([&](const WriteFailure &failure) { reported.append(failure); });
    session.setGiven(POIFixture::poi(QStringLiteral("ride"), g.harbor, {g.pier}));
    POI next = session.edited();
    next.title = QStringLiteral("Cascade");
    session.setEdited(next);

    if (remove)
        session.remove();
    else
        session.save();
    settle();
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first().message, QStringLiteral("disk full"));
    QCOMPARE(reported.first().itemTypeLabel, QStringLiteral("Point of Interest"));
    // The edit survives a failed delete as well as a failed save, so the user can try again
    // without retyping.
    QCOMPARE(session.edited().title, QStringLiteral("Cascade"));
    QVERIFY(session.isModified());
}

void TestPOISession::selectionAfterWrites_data()
{
    QTest::addColumn<QString>("view");   // "resort", "resort location only", "categories", "none"
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QStringList>("selected"); // sidebar id, then the three slots

    QTest::newRow("save in a resort") << "resort" << false
                                      << QStringList{"harbor", "harbor-park", "pier", "ride"};
    // Deleting empties just the slot that held the record; the park and the area stay selected.
    QTest::newRow("delete in a resort") << "resort" << true << QStringList{"harbor", "harbor-park", "pier", ""};
    // A save doesn't open slots that were empty before it.
    QTest::newRow("save with the location only") << "resort location only" << false
                                                 << QStringList{"harbor", "harbor-park", "", ""};
    // The record was opened under attraction but saved as dining, so the selected category follows
    // the edit, and the slot of the record itself is emptied.
    QTest::newRow("save in the categories") << "categories" << false << QStringList{"Categories", "dining", "", ""};
    QTest::newRow("delete in the categories") << "categories" << true << QStringList{"Categories", "dining", "", ""};
    QTest::newRow("save with no sidebar") << "none" << false << QStringList{"", "", "", ""};
}

void TestPOISession::selectionAfterWrites()
{
    QFETCH(QString, view);
    QFETCH(bool, remove);
    QFETCH(QStringList, selected);
    Guide &g = *m_guide;
    SelectionManager selection;
    const POI ride = POIFixture::poi(QStringLiteral("ride"), g.harbor, {g.pier});
    if (view.startsWith(u"resort")) {
        selection.setSidebar(SidebarItem::forResort(g.harbor));
        SelectionManager::Content content{toItem(g.harborPark), std::nullopt, std::nullopt};
        if (view == u"resort")
            content = {toItem(g.harborPark), toItem(g.pier), toItem(ride)};
        selection.setContent(content);
    } else if (view == u"categories") {
        selection.setSidebar(POISession::categoriesItem());
        // In the Categories view the record sits in the second slot, behind its category, while in
        // the resort view it is in the third, behind park and area.
        selection.setContent({toItem(Category(Category::attraction)), toItem(ride), std::nullopt});
    }
    POISession session(*g.store, selection, EditingContext::updating);
    session.setGiven(ride);
    // The saved (or deleted) copy has another category and title.
    POI next = session.edited();
    next.category = Category::dining;
    next.title = QStringLiteral("Cascade");
    session.setEdited(next);

    if (remove)
        session.remove();
    else
        session.save();
    settle();
    QCOMPARE(ids(selection), selected);
    // The ids are the same before and after a save, so only the title shows that the selected item
    // was rebuilt from the saved record.
    if (!remove && view == u"resort")
        QCOMPARE(selection.primaryContent()->title, QStringLiteral("Cascade"));
}

void TestPOISession::create_data()
{
    QTest::addColumn<QString>("sidebar");
    QTest::addColumn<QStringList>("selected");

    // The id isn't known until the session has made its template, so "<new>" holds its position
    // and the test fills it in.
    QTest::newRow("with a place") << "harbor" << QStringList{"harbor", "harbor-park", "pier", "<new>"};
    // An empty first entry is a marker for "selection unchanged", not the list to expect: the
    // sidebar still shows the resort.
    QTest::newRow("without a place") << "quiet" << QStringList{"", "", "", ""};
}

void TestPOISession::create()
{
    QFETCH(QString, sidebar);
    QFETCH(QStringList, selected);
    Guide &g = *m_guide;
    SelectionManager shared;
    // The result is dereferenced unchecked, so a sidebar id in the rows must name a resort of the
    // guide.
    shared.setSidebar(SidebarItem::forResort(*g.store->findResort(sidebar)));
    POISession session(*g.store, shared, EditingContext::creating);
    QSignalSpy created(&session, &EditorSession::created);
    session.prepareForCreation();
    POI next = session.edited();
    next.title = QStringLiteral("New Ride");
    session.setEdited(next);
    QVERIFY(session.isItemValid());
    const QString id = session.edited().id;

    // The selection is only checked when the template has a place.
    QStringList before = ids(shared);
    session.create();
    settle();
    // The record is written and announced once in both rows; having no place affects the selection
    // alone.
    QCOMPARE(created.size(), 1);
    QVERIFY(database(g).document(QStringLiteral("pois"), id));
    if (selected.first().isEmpty()) {
        QCOMPARE(ids(shared), before);
        return;
    }
    selected.replace(3, id);
    QCOMPARE(ids(shared), selected);
}

void TestPOISession::createNeedsTitleAndFreeID()
{
    Guide &g = *m_guide;
    g.store->setPOIs({POIFixture::poi(QStringLiteral("taken"), g.harbor, {g.pier})});
    SelectionManager shared;
    POISession session(*g.store, shared, EditingContext::creating);
    session.prepareForCreation();
    QVERIFY(!session.isItemValid()); // no title yet
    POI next = session.edited();
    next.title = QStringLiteral("Ride");
    session.setEdited(next);
    QVERIFY(session.isItemValid());
    // The id must be free across kinds, not just among points of interest: the list has an
    // existing record, a category, the Categories sidebar item and a park. The last one is refused
    // for its slash.
    for (const QString &id : {QStringLiteral("taken"), QStringLiteral("dining"), QStringLiteral("Categories"),
                              QStringLiteral("harbor-park"), QStringLiteral("a/b")}) {
        // Only the id changes from the valid record above, so the title can't be the cause of the
        // refusal.
        next = session.edited();
        next.id = id;
        session.setEdited(next);
        QVERIFY2(!session.isItemValid(), qPrintable(id));
    }
}

// Runs the tests with a core application, which gives an event loop without needing a display.
QTEST_GUILESS_MAIN(TestPOISession)
#include "tst_poisession.moc"
