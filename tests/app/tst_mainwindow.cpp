// The main window as a user meets it: the geometry of its columns at the minimum
// and default sizes, the keyboard in its lists, its title and its colours.

#include "AppHarness.h"

#include "app/MainWindow.h"
#include "icons/IconColorPicker.h"
#include "icons/SearchField.h"
#include "inspectors/AreaInspector.h"
#include "inspectors/Inspector.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorEditor.h"
#include "model/Area.h"
#include "model/Location.h"
#include "model/POI.h"
#include "navigation/ContentColumnView.h"
#include "navigation/ContentListView.h"
#include "navigation/POIFilterBar.h"
#include "navigation/POISortMenu.h"
#include "navigation/ResortContentList.h"
#include "navigation/SidebarView.h"
#include "navigation/core/SelectionManager.h"
#include "navigation/core/SidebarModel.h"
#include "style/VisualStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolTip>

#include <cmath>

namespace {

// A resort with a long-titled district, two areas and points of interest in both.
struct Guide
{
    Resort resort = Fixture::titled(Fixture::resort(QStringLiteral("harbor")), QStringLiteral("Harbor Bay Resort"));
    Location district = Fixture::titled(Fixture::location(QStringLiteral("main-street"), resort, LocationType::district),
                                        QStringLiteral("Main Street District"));
    Location park = Fixture::titled(Fixture::location(QStringLiteral("adventure-park"), resort),
                                    QStringLiteral("Adventure Park"));
    Area main = Fixture::titled(Fixture::area(QStringLiteral("frontier"), park), QStringLiteral("Frontier Land"));
    Area square = Fixture::titled(Fixture::area(QStringLiteral("square"), park), QStringLiteral("Town Square"));
    QList<POI> pois;

    Guide()
    {
        for (int i = 0; i < 12; ++i) {
            const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            pois.append(Fixture::titled(
                Fixture::poi(QStringLiteral("poi-") + number, resort, {main}, Category::attraction, std::nullopt),
                QStringLiteral("Attraction ") + number));
        }
        pois[5].title = QStringLiteral("The Great Movie Ride Through the Golden Age of Hollywood");
    }

    void load(FirestoreManager &store) const
    {
        store.setResorts({resort});
        store.setLocations({park, district});
        store.setAreas({main, square});
        store.setPOIs(pois);
    }
};

QRect rectIn(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The contrast ratio of two colours as the web's accessibility guidelines define it.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &color) {
        const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a list shows at a point of one of its rows.
QColor colorIn(QAbstractItemView *list, int row, int fromRight)
{
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    const QImage image = list->viewport()->grab().toImage();
    return image.pixelColor(rect.right() - fromRight, rect.center().y());
}

QString toolTipAt(QAbstractItemView *list, int row)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(a tooltip stays)");
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

int neededWidth(const QWidget *widget)
{
    return std::max(widget->minimumWidth(), widget->minimumSizeHint().width());
}

// Shows the window with the resort drilled down to an area of the park.
void drillDown(ContentView &window, const Guide &guide)
{
    SelectionManager &selection = window.selectionManager();
    QTRY_VERIFY(selection.sidebar() && selection.sidebar()->id == guide.resort.id);
    selection.select(guide.park, 0);
    QTRY_VERIFY(selection.content()[0] && selection.content()[0]->id == guide.park.id);
    selection.select(guide.main, 1);
    QTRY_VERIFY(selection.primaryContent() && selection.primaryContent()->id == guide.main.id);
    QCoreApplication::processEvents();
}

// A main window with its menu bar and tab, shown on a store holding the guide.
struct OpenWindow
{
    AppHarness harness;
    std::unique_ptr<MainWindow> main;
    QWidget *window = nullptr;
    ContentView *view = nullptr;

    explicit OpenWindow(const Guide &guide)
    {
        main = std::make_unique<MainWindow>(harness.services(), nullptr);
        window = main.get();
        view = main->currentContentView();
        guide.load(harness.store);
        window->show();
    }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnsNeverOverlap_data()
    {
        QTest::addColumn<bool>("minimum");
        QTest::newRow("default size") << false;
        QTest::newRow("minimum size") << true;
    }

    void columnsNeverOverlap()
    {
        QFETCH(bool, minimum);
        const Guide guide;
        OpenWindow opened(guide);
        QWidget *window = opened.window;
        ContentView &view = *opened.view;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (minimum) {
            window->resize(1, 1); // held at the minimum size
            QCoreApplication::processEvents();
            QCOMPARE(window->size(), window->minimumSize().expandedTo(window->minimumSizeHint()));
            QVERIFY(window->width() < ContentView::defaultSize().width());
        } else {
            QCOMPARE(view.size(), ContentView::defaultSize());
        }
        drillDown(view, guide);

        const auto *content = qobject_cast<ContentColumnView *>(view.contentArea());
        QVERIFY(content);
        QCOMPARE(content->columns().size(), 3);
        QList<QWidget *> parts{view.sidebar()};
        parts += content->columns();
        parts << view.inspectorColumn();
        const QRect central = rectIn(&view, window).intersected(window->rect());
        for (int i = 0; i < parts.size(); ++i) {
            const QRect rect = rectIn(parts[i], window);
            QVERIFY2(parts[i]->isVisible(), qPrintable(parts[i]->objectName()));
            QVERIFY2(central.contains(rect), qPrintable(parts[i]->objectName()));
            QVERIFY2(rect.width() >= neededWidth(parts[i]),
                     qPrintable(QStringLiteral("%1 is %2 wide, needs %3")
                                    .arg(parts[i]->objectName())
                                    .arg(rect.width())
                                    .arg(neededWidth(parts[i]))));
            if (i > 0) {
                const QRect before = rectIn(parts[i - 1], window);
                QVERIFY2(before.right() < rect.left(),
                         qPrintable(QStringLiteral("%1 ends at %2, %3 starts at %4")
                                        .arg(parts[i - 1]->objectName())
                                        .arg(before.right())
                                        .arg(parts[i]->objectName())
                                        .arg(rect.left())));
            }
        }
        for (QWidget *column : content->columns())
            QVERIFY(column->width() >= ContentView::contentMinimumColumnWidth);

        // The filter bar of the points of interest fits its column: the search field
        // shows its prompt, and the sort menu its whole current entry.
        auto *poiColumn = qobject_cast<ResortContentList *>(content->columns().at(2));
        POIFilterBar *bar = poiColumn->poiFilterBar();
        QVERIFY(bar->isVisible());
        QVERIFY(rectIn(poiColumn, window).contains(rectIn(bar, window)));
        const QList<QWidget *> controls{static_cast<QWidget *>(bar->searchField()), bar->findChild<QLabel *>(),
                                        static_cast<QWidget *>(bar->sortMenu())};
        for (int i = 0; i < controls.size(); ++i) {
            QVERIFY(rectIn(bar, window).contains(rectIn(controls[i], window)));
            QVERIFY2(controls[i]->width() >= controls[i]->minimumSizeHint().width(), qPrintable(QString::number(i)));
            if (i > 0)
                QVERIFY(rectIn(controls[i - 1], window).right() < rectIn(controls[i], window).left());
        }
        QVERIFY(bar->searchField()->width()
                >= bar->searchField()->fontMetrics().horizontalAdvance(bar->searchField()->placeholderText()));
        QVERIFY(bar->sortMenu()->width() >= bar->sortMenu()->sizeHint().width());
    }

    // Keys pressed in the sidebar and the lists move the selection as clicks would.
    void keysMoveTheSelection()
    {
        const Guide guide;
        OpenWindow opened(guide);
        QVERIFY(QTest::qWaitForWindowActive(opened.window));
        ContentView &window = *opened.view;
        SelectionManager &selection = window.selectionManager();
        QTRY_VERIFY(selection.sidebar() && selection.sidebar()->id == guide.resort.id);
        const auto *content = qobject_cast<ContentColumnView *>(window.contentArea());
        const auto list = [&](int depth) {
            return qobject_cast<ResortContentList *>(content->columns().at(depth))->listView();
        };
        const auto slot = [&](int depth) { return selection.content()[depth] ? selection.content()[depth]->id : QString(); };

        // The content takes the focus on the first list once it is there.
        QTRY_COMPARE(QApplication::focusWidget(), list(0));
        // Column 0: "Parks" (Adventure Park), then "Districts" (Main Street District).
        QTest::keyClick(list(0), Qt::Key_Down);
        QTRY_COMPARE(slot(0), guide.park.id);
        QTest::keyClick(list(0), Qt::Key_Down);
        QTest::keyClick(list(0), Qt::Key_Down); // already on the last row: stays
        QTRY_COMPARE(slot(0), guide.district.id);
        QTest::keyClick(list(0), Qt::Key_Home);
        QTRY_COMPARE(slot(0), guide.park.id);
        QCOMPARE(window.windowTitle(), guide.park.title);

        // Tab moves to the next list, past the filter bar between them.
        QTest::keyClick(list(0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list(1));
        QTest::keyClick(list(1), Qt::Key_End);
        QTRY_COMPARE(slot(1), guide.square.id);
        QTest::keyClick(list(1), Qt::Key_Up);
        QTRY_COMPARE(slot(1), guide.main.id);
        QCOMPARE(slot(0), guide.park.id);

        // Page Down moves a page of rows at most, End to the last, both at depth 2.
        QTest::keyClick(list(1), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list(2));
        QTest::keyClick(list(2), Qt::Key_Down);
        QTRY_COMPARE(slot(2), QStringLiteral("poi-00"));
        QTest::keyClick(list(2), Qt::Key_PageDown);
        QTRY_VERIFY(slot(2) > QStringLiteral("poi-00"));
        QTest::keyClick(list(2), Qt::Key_End);
        QTRY_COMPARE(slot(2), QStringLiteral("poi-11"));
        QTest::keyClick(list(2), Qt::Key_PageUp);
        QTRY_VERIFY(slot(2) < QStringLiteral("poi-11"));
        QCOMPARE(slot(1), guide.main.id);

        // Shift+Tab goes back; in the sidebar the keys choose entries.
        QTest::keyClick(list(2), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), list(1));
        QTest::keyClick(list(1), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(list(0), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window.sidebar());
        QTest::keyClick(window.sidebar(), Qt::Key_Down);
        QTRY_COMPARE(selection.sidebar()->id, QStringLiteral("Categories"));
        QVERIFY(selection.isContentEmpty());
        QTest::keyClick(window.sidebar(), Qt::Key_End);
        QTRY_COMPARE(selection.sidebar()->id, QStringLiteral("Themes"));
        QTest::keyClick(window.sidebar(), Qt::Key_Home);
        QTRY_COMPARE(selection.sidebar()->id, guide.resort.id);
        QCOMPARE(QApplication::focusWidget(), window.sidebar());
    }

    // Tab walks every stop of the window once, in order, and comes back to the
    // sidebar: the lists, the filter bars, the editor's fields, its action bar. Each
    // stop shows that it has the focus; Shift+Tab walks the same stops backwards.
    void tabCyclesEveryStop()
    {
        const Guide guide;
        OpenWindow opened(guide);
        QVERIFY(QTest::qWaitForWindowActive(opened.window));
        ContentView &window = *opened.view;
        drillDown(window, guide);
        QTRY_VERIFY(qobject_cast<AreaInspector *>(window.inspector()->editor()));
        InspectorEditor *editor = window.inspector()->editor();
        // Something to save, so that the whole action bar takes part.
        QLineEdit *title = editor->findChild<QLineEdit *>(QStringLiteral("titleField"));
        title->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(title, QStringLiteral(" West"));
        QTRY_VERIFY(editor->actions()->saveButton()->isEnabled());

        window.sidebar()->setFocus(Qt::TabFocusReason);
        QList<QWidget *> forward;
        QHash<QWidget *, QImage> focusedLook;
        for (int step = 0; step < 100; ++step) {
            QWidget *focus = QApplication::focusWidget();
            forward.append(focus);
            focusedLook.insert(focus, focus->grab().toImage());
            QTest::keyClick(focus, Qt::Key_Tab);
            if (QApplication::focusWidget() == window.sidebar())
                break;
        }
        QCOMPARE(QApplication::focusWidget(), window.sidebar());
        // Every stop looks different while it has the focus.
        for (QWidget *stop : std::as_const(forward)) {
            if (stop == QApplication::focusWidget())
                QTest::keyClick(stop, Qt::Key_Tab);
            QVERIFY2(stop->grab().toImage() != focusedLook.value(stop),
                     qPrintable(QString::fromLatin1(stop->metaObject()->className()) + u' ' + stop->objectName()));
        }
        window.sidebar()->setFocus(Qt::TabFocusReason);

        const auto groupOf = [&](QWidget *stop) {
            if (stop == window.sidebar())
                return QStringLiteral("sidebar");
            if (qobject_cast<ContentListView *>(stop))
                return QStringLiteral("lists");
            if (window.contentArea()->isAncestorOf(stop))
                return QStringLiteral("filter bars");
            return editor->actions()->isAncestorOf(stop) ? QStringLiteral("action bar") : QStringLiteral("fields");
        };
        QStringList groups;
        for (QWidget *stop : std::as_const(forward)) {
            QVERIFY(stop->isVisible() && stop->isEnabled());
            if (groups.isEmpty() || groups.last() != groupOf(stop))
                groups.append(groupOf(stop));
        }
        QCOMPARE(groups, QStringList({"sidebar", "lists", "filter bars", "fields", "action bar"}));
        QCOMPARE(forward.count(editor->findChild<IconColorPicker *>()), 1);
        QCOMPARE(forward.at(1), window.keyboardLists().at(1));
        QVERIFY(forward.contains(title));
        QVERIFY(forward.contains(editor->actions()->saveButton()));
        // Fields in reading order: the title before the identifier, the identifier
        // before the colour.
        QVERIFY(forward.indexOf(title) < forward.indexOf(editor->findChild<QLineEdit *>(QStringLiteral("idField"))));
        QVERIFY(forward.indexOf(editor->findChild<QLineEdit *>(QStringLiteral("idField")))
                < forward.indexOf(editor->findChild<IconColorPicker *>()));

        QList<QWidget *> backward;
        for (qsizetype step = 1; step < forward.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.append(QApplication::focusWidget());
        }
        QList<QWidget *> reversed = forward.mid(1);
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(backward, reversed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window.sidebar());
    }

    // Many resorts: the sidebar scrolls up and down only, its rows as wide as it is.
    void sidebarNeverScrollsSideways()
    {
        OpenWindow opened(Guide{});
        QList<Resort> resorts;
        for (int i = 0; i < 80; ++i) {
            Resort resort = Fixture::resort(QStringLiteral("resort-%1").arg(i, 2, 10, QLatin1Char('0')));
            resort.title = QStringLiteral("Resort %1 of the Seven Seas and the Lands Beyond").arg(i);
            resorts.append(resort);
        }
        opened.harness.store.setResorts(resorts);
        QVERIFY(QTest::qWaitForWindowExposed(opened.window));
        SidebarView *sidebar = opened.view->sidebar();
        QTRY_VERIFY(sidebar->verticalScrollBar()->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(!sidebar->horizontalScrollBar()->isVisible());
        const QRect row = sidebar->visualRect(sidebar->model()->index(1, 0));
        QVERIFY(row.width() <= sidebar->viewport()->width());
    }

    // The list that holds the keyboard focus is framed in the accent colour.
    void focusedListShowsIt()
    {
        const Guide guide;
        OpenWindow opened(guide);
        QVERIFY(QTest::qWaitForWindowActive(opened.window));
        ContentView &window = *opened.view;
        const auto *content = qobject_cast<ContentColumnView *>(window.contentArea());
        QTRY_COMPARE(content->columns().size(), 3);
        QAbstractItemView *first = qobject_cast<ResortContentList *>(content->columns().at(0))->listView();
        QTRY_COMPARE(QApplication::focusWidget(), first);
        const QColor accent = window.palette().color(QPalette::Active, QPalette::Highlight);
        // A pixel on the frame, half-way down the left edge of the viewport.
        const auto framed = [&](QAbstractItemView *list) {
            const QImage image = list->viewport()->grab().toImage();
            return image.pixelColor(0, image.height() / 2) == accent;
        };
        QTRY_VERIFY(framed(first));
        QVERIFY(!framed(window.sidebar()));
        window.sidebar()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(framed(window.sidebar()));
        QVERIFY(!framed(first));
    }

    // The selected rows above the deepest selection stand out from the list, in a dark
    // palette too.
    void selectionsShowInADarkPalette_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void selectionsShowInADarkPalette()
    {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        if (dark) {
            QPalette palette;
            palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
            palette.setColor(QPalette::WindowText, Qt::white);
            palette.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
            palette.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
            palette.setColor(QPalette::Text, Qt::white);
            palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
            palette.setColor(QPalette::ButtonText, Qt::white);
            palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
            palette.setColor(QPalette::HighlightedText, Qt::white);
            QApplication::setPalette(palette);
        }
        {
            const Guide guide;
            OpenWindow opened(guide);
            QVERIFY(QTest::qWaitForWindowExposed(opened.window));
            drillDown(*opened.view, guide);
            const auto *content = qobject_cast<ContentColumnView *>(opened.view->contentArea());
            ContentListView *locations = qobject_cast<ResortContentList *>(content->columns().at(0))->listView();
            SidebarView *sidebar = opened.view->sidebar();
            const QColor base = locations->palette().color(QPalette::Base);
            // The resort in the sidebar and the park in the first column are selected
            // above the area: both on the unemphasised selection background.
            const int resortRow = sidebar->sidebarModel()->rowOf(guide.resort.id);
            const QColor resortBackground = colorIn(sidebar, resortRow, 3);
            const QColor parkBackground = colorIn(locations, 1, 48); // row 0 is the "Parks" header
            QCOMPARE(parkBackground, resortBackground);
            // Steps of dark grey are harder to tell apart: a dark list needs a larger ratio.
            QVERIFY2(contrast(parkBackground, base) >= (dark ? 1.8 : 1.3),
                     qPrintable(QStringLiteral("%1 on %2: %3").arg(parkBackground.name(), base.name())
                                    .arg(contrast(parkBackground, base))));
            QVERIFY(contrast(parkBackground, locations->palette().color(QPalette::Text)) >= 4.5);
            // An unselected row keeps the list's background.
            QCOMPARE(colorIn(locations, 3, 48), base); // "Main Street District" under "Districts"
        }
        QApplication::setPalette(before);
    }

    // A row whose title is cut short shows the whole title as its tooltip; the sort
    // menu shows its whole entry.
    void cutTextsShowWhole()
    {
        const Guide guide;
        OpenWindow opened(guide);
        QVERIFY(QTest::qWaitForWindowExposed(opened.window));
        drillDown(*opened.view, guide);
        const auto *content = qobject_cast<ContentColumnView *>(opened.view->contentArea());
        auto *pois = qobject_cast<ResortContentList *>(content->columns().at(2));
        ContentListView *list = pois->listView();
        QTRY_VERIFY(list->model()->rowCount() > 6);
        int longRow = -1;
        int shortRow = -1;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QString title = list->model()->index(row, 0).data(ContentRow::ItemRole).value<ItemRepresentable>().title;
            if (title == guide.pois[5].title)
                longRow = row;
            else if (title == guide.pois[6].title)
                shortRow = row;
        }
        QVERIFY(longRow >= 0 && shortRow >= 0);
        QCOMPARE(toolTipAt(list, longRow), guide.pois[5].title);
        QCOMPARE(toolTipAt(list, shortRow), QString());

        // A 5,000-character title: a tooltip of a few readable lines, ending in "…".
        QList<POI> longTitled = guide.pois;
        longTitled[6].title = QStringLiteral("Wonderful ").repeated(500).trimmed();
        opened.harness.store.setPOIs(longTitled);
        QCoreApplication::processEvents();
        const QString tip = toolTipAt(list, shortRow);
        const QStringList lines = tip.split(u'\n');
        QVERIFY(lines.size() <= VisualStyle::toolTipMaximumLines);
        QVERIFY(lines.first().startsWith(QStringLiteral("Wonderful Wonderful")));
        QVERIFY(tip.endsWith(u'\u2026'));
        for (const QString &line : lines)
            QVERIFY(line.size() <= VisualStyle::toolTipLineLength);
        const QWidgetList tops = QApplication::topLevelWidgets();
        const auto label = std::find_if(tops.begin(), tops.end(), [](const QWidget *widget) {
            return widget->inherits("QTipLabel") && widget->isVisible();
        });
        QVERIFY(label != tops.end());
        const QRect screen = list->screen()->availableGeometry();
        QVERIFY((*label)->width() < screen.width());
        QVERIFY((*label)->width() <= (*label)->fontMetrics().horizontalAdvance(QString(VisualStyle::toolTipLineLength + 8, u'W')));
        QVERIFY((*label)->height() < screen.height() / 2);
        opened.harness.store.setPOIs(guide.pois);
        QCoreApplication::processEvents();

        // A category of the park: the sort menu offers "Category Type" and shows it whole.
        SelectionManager &selection = opened.view->selectionManager();
        selection.select(Category(Category::attraction), 1);
        QTRY_COMPARE(pois->poiFilterBar()->sortMenu()->currentText(), QStringLiteral("Category Type"));
        QCoreApplication::processEvents();
        POISortMenu *menu = pois->poiFilterBar()->sortMenu();
        QVERIFY(menu->isVisible());
        QVERIFY2(menu->width() >= menu->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(menu->width()).arg(menu->sizeHint().width())));
        QCOMPARE(menu->itemData(menu->currentIndex(), Qt::ToolTipRole).toString(), QStringLiteral("Category Type"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
