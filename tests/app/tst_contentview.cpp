/*
 * Tests one ContentView against the in-memory harness: its columns, title, creation menu,
 * selection, status lines, sign-in alert and focus. Most tests build a harness and a window,
 * change the store, the selection or the sign-in, and then check the widgets. Many of these
 * changes reach the window through queued calls. A check for something that should happen
 * therefore retries with QTRY, while a check that nothing happens first delivers the queued calls
 * with runPosted().
 */
#include "AppHarness.h"

#include "model/Area.h"
#include "model/Location.h"
#include "navigation/SidebarView.h"
#include "navigation/core/SelectionManager.h"
#include "navigation/core/SidebarModel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QWindow>

namespace {

// Delivers the queued calls of all objects at once, without waiting. Timers and window system
// events are not handled here, so a test controls exactly what has run.
void runPosted()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

QStringList visibleEntries(const ContentView &window)
{
    // Hidden actions are left out and disabled ones are marked, so one list comparison covers
    // order, visibility and enabled state.
    QStringList entries;
    for (QAction *action : window.createItemMenu()->actions()) {
        if (action->isVisible())
            entries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    }
    return entries;
}

} // namespace

// The harness is declared before the window in these tests, so the window is destroyed first and
// its pointers into the harness stay valid to the end.
class TestContentView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout()
    {
        AppHarness harness;
        ContentView window(harness.services());
        // Splitter sizes are settled when the window is laid out, so it is shown before they are
        // compared.
        QVERIFY(Fixture::showWindow(window));
        QCOMPARE(window.splitView()->count(), 3);
        QCOMPARE(window.splitView()->widget(0), window.sidebar());
        QCOMPARE(window.sidebar()->minimumWidth(), 200);
        QCOMPARE(window.inspectorColumn()->minimumWidth(), 350);
        QCOMPARE(window.inspectorColumn()->maximumWidth(), 500);
        // The inspector's starting width lies inside its limits of 350 and 500, and the sidebar's
        // 220 lies above its minimum of 200, so neither is forced by a limit.
        QCOMPARE(window.splitView()->sizes().at(2), 400);
        QCOMPARE(window.splitView()->sizes().at(0), 220);
        QVERIFY(window.showInspector());
        // Hiding and showing act at once: the column is checked without running the event loop.
        window.setShowInspector(false);
        QVERIFY(!window.inspectorColumn()->isVisible());
        window.setShowInspector(true);
        QVERIFY(window.inspectorColumn()->isVisible());
    }

    void titleFollowsTheSelection()
    {
        AppHarness harness;
        ContentView window(harness.services());
        // The program's name stands in as long as nothing is selected.
        QCOMPARE(window.windowTitle(), QStringLiteral("ZEFA"));
        window.selectionManager().select(SidebarModel::fixedEntry(SidebarItemType::guides));
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Guides"));
        // The second argument is the position in the content selection, so this item becomes its
        // first entry and takes over the title from the sidebar entry.
        window.selectionManager().select(ItemRepresentable{"p", "Space Mountain", "Icon/Star", {}}, 0);
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Space Mountain"));

        // What the window system shows is the title as it reads, "[*]" included.
        QVERIFY(Fixture::showWindow(window));
        // Qt reads "[*]" in a window title as the place of the modified marker, and a doubled one
        // as a literal. The native window's title is compared because windowTitle() returns the
        // text before that replacement. The native window exists once the window has been shown.
        for (const QString &title : {QStringLiteral("Ride [*] Two"), QStringLiteral("[*][*]"), QStringLiteral("Plain")}) {
            window.selectionManager().select(ItemRepresentable{"p", title, "Icon/Star", {}}, 0);
            QTRY_COMPARE(window.windowHandle()->title(), title);
        }
    }

    void createItemMenu_data()
    {
        QTest::addColumn<QString>("sidebar"); // "" for none, else a fixed entry or "resort"
        // The levels add up: 3 stores a resort, a location and an area.
        QTest::addColumn<int>("records");     // 0: nothing, 1: resorts, 2: + locations, 3: + areas
        QTest::addColumn<QStringList>("entries");

        const QStringList four = {"Resort", "Location", "Area", "Point of Interest"};
        // An entry needs a record of the level above it: a location needs a resort, an area a
        // location, a point of interest an area. A resort needs nothing and stays enabled in the
        // empty store.
        QTest::newRow("nothing selected, empty store")
            << "" << 0 << QStringList{"Resort", "Location (disabled)", "Area (disabled)", "Point of Interest (disabled)"};
        QTest::newRow("resorts only")
            << "" << 1 << QStringList{"Resort", "Location", "Area (disabled)", "Point of Interest (disabled)"};
        QTest::newRow("resorts and locations")
            << "Categories" << 2 << QStringList{"Resort", "Location", "Area", "Point of Interest (disabled)"};
        QTest::newRow("everything") << "resort" << 3 << four;
        // The icons entry swaps the lower levels for an icon category, which needs no records, as
        // the row with the empty store shows. The themes entry keeps the usual four.
        QTest::newRow("icons entry") << "Icons" << 3 << QStringList{"Resort", "Icon Category"};
        QTest::newRow("icons entry, empty store") << "Icons" << 0 << QStringList{"Resort", "Icon Category"};
        QTest::newRow("themes entry") << "Themes" << 3 << four;
    }

    void createItemMenu()
    {
        QFETCH(QString, sidebar);
        QFETCH(int, records);
        QFETCH(QStringList, entries);

        AppHarness harness;
        const Resort resort = Fixture::resort("r1");
        const Location location = Fixture::location("l1", resort);
        const Area area = Fixture::area("a1", location);
        // Created before the store is filled, so the menu has to follow later changes and cannot
        // pass by reading the store once at construction.
        ContentView window(harness.services());
        if (records >= 1)
            harness.store.setResorts({resort});
        if (records >= 2)
            harness.store.setLocations({location});
        if (records >= 3)
            harness.store.setAreas({area});
        // Storing resorts can make the window select one by itself. That has to be over before the
        // row's own selection is made, or it could replace it.
        runPosted();
        if (sidebar == "resort") {
            window.selectionManager().setSidebar(SidebarItem::forResort(resort));
        } else if (!sidebar.isEmpty()) {
            const auto type = SidebarItemType::fromString(sidebar);
            // An unknown name in a row fails the test here, before the value is used.
            QVERIFY(type);
            window.selectionManager().setSidebar(SidebarModel::fixedEntry(*type));
        } else {
            window.selectionManager().setSidebar(std::nullopt);
            // Calls queued by the first clearing may select an entry again, so they are delivered
            // and the selection is cleared a second time. The menu is read before anything further
            // runs.
            runPosted();
            window.selectionManager().setSidebar(std::nullopt);
        }
        QCOMPARE(visibleEntries(window), entries);
    }

    void creatingCopiesTheSelectionFirst()
    {
        AppHarness harness;
        ContentView window(harness.services());
        const ItemRepresentable park{"park", "Park", "Icon/Park", {}};
        // The shared selection is copied inside onOpen because what counts is its state at the
        // moment the new window opens, not at the end of the test.
        std::optional<SidebarItem> sharedSidebar;
        SelectionManager::Content sharedContent;
        harness.onOpen = [&](const QString &) {
            sharedSidebar = SelectionManager::shared().sidebar();
            sharedContent = SelectionManager::shared().content();
        };
        window.selectionManager().select(SidebarModel::fixedEntry(SidebarItemType::guides));
        window.selectionManager().select(park, 0);
        // Chosen before the selection changes above have run: the copy still sees them.
        window.findChild<QAction *>("createResortAction")->trigger();
        // Triggering the action opens nothing right away; the request waits its turn behind the
        // selection changes.
        QVERIFY(harness.opened.isEmpty());
        QTRY_COMPARE(harness.opened, QStringList{"createResortWindow"});
        // The window was opened by now, so onOpen has filled both copies. They come from the
        // shared selection manager, although the selections were made in the window's own.
        QCOMPARE(sharedSidebar->id, QStringLiteral("Guides"));
        QCOMPARE(sharedContent[0]->id, QStringLiteral("park"));
    }

    void commandNOpensOnlyWhileOffered()
    {
        AppHarness harness;
        const Resort resort = Fixture::resort("r1");
        const Location location = Fixture::location("l1", resort);
        const Area area = Fixture::area("a1", location);
        ContentView window(harness.services());
        window.show();
        // Shortcuts are matched in the active window, so the keys would be lost before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        harness.store.setResorts({resort});
        harness.store.setLocations({location});
        // With a resort and a location but no area, the entry for a point of interest is shown but
        // disabled.
        runPosted();
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        // Gives a wrongly accepted shortcut the chance to open its window before the list is
        // checked.
        runPosted();
        QVERIFY(harness.opened.isEmpty()); // no areas yet: disabled

        harness.store.setAreas({area});
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        // With the area stored, the same keys open the window for a point of interest.
        QTRY_COMPARE(harness.opened, QStringList{"createPOIWindow"});

        // The area is still stored, so what stops the shortcut now is the selected entry and not a
        // missing record.
        window.selectionManager().setSidebar(SidebarModel::fixedEntry(SidebarItemType::icons));
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        runPosted();
        // The list still has the one entry from before, so the last key press added nothing.
        QCOMPARE(harness.opened, QStringList{"createPOIWindow"}); // not shown for icons
    }

    void firstResortSelection()
    {
        AppHarness harness;
        ContentView window(harness.services());
        const Resort first = Fixture::resort("first", 1971);
        const Resort second = Fixture::resort("second", 1992);

        harness.store.setResorts({first, second});
        // Nothing was selected when the list arrived, so the window takes its first resort.
        QTRY_VERIFY(window.selectionManager().sidebar());
        QCOMPARE(window.selectionManager().sidebar()->id, QStringLiteral("first"));
        QCOMPARE(window.selectionManager().sidebar()->type, SidebarItemType::resorts);
        QCOMPARE(window.windowTitle(), QStringLiteral("Resort first"));

        // A later change of the list keeps an existing selection.
        harness.store.setResorts({second});
        // The selected resort is no longer in the list, yet the selection stays. Queued calls are
        // delivered first, so a late reselection would be noticed.
        runPosted();
        QCOMPARE(window.selectionManager().sidebar()->id, QStringLiteral("first"));

        // A reset falls back to the first resort of the list now.
        window.selectionManager().resetSelection();
        runPosted();
        QTRY_COMPARE(window.selectionManager().sidebar()->id, QStringLiteral("second"));

        // A window opened after the load shows nothing until the list changes...
        ContentView later(harness.services());
        // The store already holds a resort here, but the second window reacts to changes of the
        // list and not to its content at opening.
        runPosted();
        QVERIFY(!later.selectionManager().sidebar());
        // ...and an empty list then selects "Categories".
        harness.store.setResorts({});
        QTRY_VERIFY(later.selectionManager().sidebar());
        QCOMPARE(later.selectionManager().sidebar()->id, QStringLiteral("Categories"));
        QCOMPARE(later.selectionManager().sidebar()->icon, QStringLiteral("Icon/Star"));
        QCOMPARE(later.selectionManager().sidebar()->type, SidebarItemType::categories);
    }

    // Documents that cannot be read are named at the bottom of every main window, and
    // the line goes once they are gone.
    void unreadableDocumentsAreShown_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << QStringList{"bad"}
                             << QStringLiteral("A stored document cannot be read and is left out: resorts/bad");
        // Three documents are named and the rest counted: 5 - 3 gives "2 more".
        QTest::newRow("five") << QStringList{"b1", "b2", "b3", "b4", "b5"}
                              << QStringLiteral("5 stored documents cannot be read and are left out: resorts/b1, "
                                                "resorts/b2, resorts/b3 and 2 more");
    }
    void unreadableDocumentsAreShown()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, text);
        AppHarness harness;
        ContentView window(harness.services());
        QVERIFY(Fixture::showWindow(window));
        // The label may be missing until it is first needed, so both no label and a hidden one
        // pass.
        QVERIFY(!window.unreadableDocumentsLabel() || !window.unreadableDocumentsLabel()->isVisible());
        // Kept to show at the end that the splitter gets back the space the label took.
        const QRect splitBefore = window.splitView()->geometry();

        // One readable document travels with the unreadable ones, to show that these do not hold
        // it back.
        CollectionSnapshot snapshot{{{QStringLiteral("r1"), {{"title", "Harbor"}}}}, {}};
        for (const QString &id : ids)
            snapshot.unreadable.append({id, QStringLiteral("unknown value type at offset 12")});
        harness.store.handleResortsSnapshot(snapshot);
        // The label exists as soon as the snapshot is handled, but it may become visible a little
        // later, hence the retry.
        QLabel *label = window.unreadableDocumentsLabel();
        QVERIFY(label);
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(label->text(), text);
        // The line itself names the documents; the reason for each failure is looked for in the
        // tooltip.
        QVERIFY(label->toolTip().contains(QStringLiteral("resorts/%1: unknown value type").arg(ids.first())));
        // Below the columns, inside the window.
        QVERIFY(window.rect().contains(label->mapTo(&window, label->rect().bottomRight())));
        QVERIFY(label->mapTo(&window, QPoint(0, 0)).y() >= window.splitView()->geometry().bottom());
        // The readable document was stored, and the others were left out without failing the
        // snapshot.
        QCOMPARE(harness.store.resorts().size(), 1);

        // The same resort without unreadable documents: the line has to go because of the new
        // snapshot, with no other action.
        harness.store.handleResortsSnapshot({{{QStringLiteral("r1"), {{"title", "Harbor"}}}}, {}});
        QTRY_VERIFY(!label->isVisible());
        QTRY_COMPARE(window.splitView()->geometry(), splitBefore);
    }

    // While the sign-in cannot be renewed, the status line says why, with the sign-in
    // service's own words in its tooltip; it goes once the sign-in is renewed.
    void signInThatCannotBeRenewedIsShown()
    {
        AppHarness harness;
        ContentView window(harness.services());
        QVERIFY(Fixture::showWindow(window));
        // As with unreadable documents, the label may not exist before the first problem.
        QVERIFY(!window.connectionLabel() || !window.connectionLabel()->isVisible());

        const SignInProblem problem{QStringLiteral("Can't renew the sign-in: the sign-in service cannot be reached."),
                                    QStringLiteral("Connection refused")};
        harness.signIn.setRenewalProblem(problem);
        // The signal is handled directly, so the label is there when setRenewalProblem() returns.
        QLabel *label = window.connectionLabel();
        QVERIFY(label);
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(label->text(), problem.description);
        QCOMPARE(label->toolTip(), problem.details);
        QVERIFY(window.rect().contains(label->mapTo(&window, label->rect().bottomRight())));

        harness.signIn.setRenewalProblem(std::nullopt);
        QTRY_VERIFY(!label->isVisible());
        // The whole status bar goes, not just its label, so no empty strip stays at the bottom.
        QVERIFY(!window.statusBar()->isVisible());
    }

    // The status line's text while the database cannot be reached: with the time of the
    // last contact once there has been one, and before the sign-in's problem.
    void connectionText_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QDateTime>("lastContact");
        QTest::addColumn<bool>("signInProblem");
        QTest::addColumn<QString>("text");
        // The date is the current one because the text depends on it: a contact today shows the
        // time alone, an earlier one the date as well. The time is fixed, so the expected text can
        // be written out.
        const QDateTime today(QDate::currentDate(), QTime(14, 32, 5));
        const QString cannotReach = QStringLiteral(u"Can't reach the database. Retrying\u2026");
        // A reachable database gives an empty text even though a last contact is known.
        QTest::newRow("fine") << true << today << false << QString();
        // An invalid time stands for no contact so far; the test then leaves lastContact unset.
        QTest::newRow("never reached") << false << QDateTime() << false << cannotReach;
        QTest::newRow("reached today") << false << today << false << cannotReach + QStringLiteral(" Last contact: 14:32:05");
        // The date is formatted with the same locale call as expected in the window, so the row
        // holds under any locale.
        QTest::newRow("reached yesterday") << false << today.addDays(-1) << false
                                           << cannotReach + QStringLiteral(" Last contact: ")
                                                  + QLocale().toString(today.addDays(-1).date(), QLocale::ShortFormat)
                                                  + QStringLiteral(" 14:32:05");
        QTest::newRow("sign-in") << true << QDateTime() << true << QStringLiteral("Can't renew the sign-in: why");
        // With both problems the unreachable database is named and the sign-in is not mentioned.
        QTest::newRow("both") << false << QDateTime() << true << cannotReach;
    }

    void connectionText()
    {
        QFETCH(bool, reachable);
        QFETCH(QDateTime, lastContact);
        QFETCH(bool, signInProblem);
        QFETCH(QString, text);
        DatabaseReachability reachability;
        reachability.reachable = reachable;
        if (lastContact.isValid())
            reachability.lastContact = lastContact;
        std::optional<SignInProblem> problem;
        if (signInProblem)
            problem = SignInProblem{QStringLiteral("Can't renew the sign-in: why"), {}};
        // The function is static and takes all it needs, so neither harness nor window is built
        // here.
        QCOMPARE(ContentView::connectionText(reachability, problem), text);
    }

    // A database without a single resort shows the categories and their empty states,
    // not a blank window.
    void emptyDatabaseShowsTheCategories()
    {
        AppHarness harness;
        ContentView window(harness.services());
        QVERIFY(Fixture::showWindow(window));
        // Before the first snapshot the window cannot tell an empty database from one that has not
        // answered, so nothing is selected yet.
        QVERIFY(!window.selectionManager().sidebar());
        // An empty snapshot is an answer, and it leads to the categories just as an empty list
        // does in firstResortSelection().
        harness.store.handleResortsSnapshot(CollectionSnapshot{});
        QTRY_VERIFY(window.selectionManager().sidebar());
        QCOMPARE(window.selectionManager().sidebar()->type, SidebarItemType::categories);
        QCOMPARE(window.windowTitle(), QStringLiteral("Categories"));
    }

    void failedSignInShowsTheAlert()
    {
        AppHarness harness;
        // Set before the window is shown, because showing it starts the sign-in.
        harness.signIn.error = QStringLiteral("ADMIN_ONLY_OPERATION");
        ContentView window(harness.services());
        window.show();
        // The failure arrives through the event loop, so the alert does not exist right after
        // show().
        QTRY_VERIFY(window.authenticationAlert());
        QMessageBox *alert = window.authenticationAlert();
        QTRY_VERIFY(alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("Authentication Failed"));
        QCOMPARE(alert->informativeText(),
                 QStringLiteral("The authentication with the database failed. Please notify the developer."));
        QCOMPARE(alert->buttons().size(), 1);
        QCOMPARE(alert->buttons().first()->text(), QStringLiteral("Quit ZEFA"));
        // The error itself is not shown.
        QVERIFY(!alert->text().contains("ADMIN") && !alert->informativeText().contains("ADMIN"));
        // The alert alone must not quit; the count rises when its button is clicked.
        QCOMPARE(harness.quits, 0);
        // The alert's one button leads to services.quit, which the harness answers by counting.
        QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
        QCOMPARE(harness.quits, 1);
    }

    void signsInEachTimeItIsShown()
    {
        AppHarness harness;
        ContentView window(harness.services());
        window.show();
        // The first attempt is waited for before hiding, so the second one can be told apart from
        // it.
        QTRY_COMPARE(harness.signIn.attempts, 1);
        window.hide();
        window.show();
        QTRY_COMPARE(harness.signIn.attempts, 2);
        // Delivers the answer to the second attempt. Both succeed, so an alert here would mean
        // that success was taken for a failure.
        runPosted();
        QVERIFY(!window.authenticationAlert());
    }

    void contentTakesTheFocusWhenUnlocked()
    {
        AppHarness harness;
        ContentView window(harness.services());
        window.show();
        // A widget has the application's focus just while its window is active, so the checks
        // below depend on this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto contentHasFocus = [&] {
            QWidget *focus = QApplication::focusWidget();
            // isAncestorOf() does not count the widget itself, so the content area is compared
            // separately.
            return focus && (focus == window.contentArea() || window.contentArea()->isAncestorOf(focus));
        };
        QTRY_VERIFY(contentHasFocus());
        QVERIFY(window.contentFocused());
        // The property works both ways: setting it moves the real focus at once, and the last step
        // shows that it follows focus moved by other means.
        window.setContentFocused(false);
        QVERIFY(!contentHasFocus());
        QVERIFY(!window.contentFocused());
        window.setContentFocused(true);
        QVERIFY(contentHasFocus());
        // Focus moving into the inspector column leaves the content.
        auto *field = new QLineEdit(window.inspectorColumn());
        // A child added to a window already on screen stays hidden until it is shown, and a hidden
        // widget cannot take the focus.
        field->show();
        field->setFocus();
        QTRY_VERIFY(!window.contentFocused());
    }
};

// Creates the application and runs the slots, matching a slot named with "_data" to the test of
// the same name. The moc file is included below because the class is declared in this source file
// and not in a header.
QTEST_MAIN(TestContentView)
#include "tst_contentview.moc"
