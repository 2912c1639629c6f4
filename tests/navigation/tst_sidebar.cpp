/*
 * Follows the sidebar from stored resorts to painted rows. Resorts put in the store are grouped
 * under headings by the model, a click in the view posts a selection to the manager, and the row
 * look is worked out from what the manager holds. The grouping and look rules are tested as plain
 * functions with tables of cases, and then again through the real model, view and painter.
 * Selections arrive through the event queue, so the click test waits before checking them.
 */
#include "support/RecordBuilders.h"
#include "support/widgets/OffscreenWindow.h"

#include "navigation/ContentRowDelegate.h"
#include "navigation/SidebarView.h"
#include "navigation/core/ContentRowLook.h"
#include "navigation/core/SelectionManager.h"
#include "navigation/core/SidebarModel.h"
#include "navigation/core/SidebarSection.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using ContentRow::Background;

namespace {

// "#Heading" for a heading, the entry's id for an entry row.
QStringList describe(const QList<SidebarModel::Row> &rows)
{
    // The # mark keeps a heading from being mistaken for an entry with the same text.
    QStringList lines;
    for (const auto &row : rows)
        lines << (row.isHeader ? QStringLiteral("#") + row.headerText : row.item.id);
    return lines;
}

// These nine rows follow the resort groups whatever the store holds, so an expected list is the
// resort part plus this tail.
const QStringList fixedTail = {QStringLiteral("#Data"),       QStringLiteral("Categories"), QStringLiteral("Guides"),
                               QStringLiteral("Sparks"),      QStringLiteral("Characters"), QStringLiteral("Seasons"),
                               QStringLiteral("#Visual Style"), QStringLiteral("Icons"),    QStringLiteral("Themes")};

} // namespace

class TestSidebar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sections()
    {
        QStringList titles;
        for (SidebarSection section : SidebarSection::allCases())
            titles << section.stringValue();
        QCOMPARE(titles, (QStringList{"Resorts", "Data", "Visual Style"}));
        // The lookup takes the displayed text, with its space and capitals; the enumerator's name
        // is not accepted, as the next check shows.
        QCOMPARE(SidebarSection::fromString(u"Visual Style"), std::optional<SidebarSection>(SidebarSection::visualStyle));
        QVERIFY(!SidebarSection::fromString(u"visualStyle"));
    }

    void fixedEntries()
    {
        // For a fixed entry such as this one the title also serves as the id, which is why other
        // tests can find its row with rowOf("Categories").
        const SidebarItem categories = SidebarModel::fixedEntry(SidebarItemType::categories);
        QCOMPARE(categories.id, QStringLiteral("Categories"));
        QCOMPARE(categories.title, QStringLiteral("Categories"));
        QCOMPARE(categories.icon, QStringLiteral("Icon/Star"));
        QCOMPARE(SidebarModel::fixedEntry(SidebarItemType::seasons).icon, QStringLiteral("Icon/Snowflake"));
        QCOMPARE(SidebarModel::fixedEntry(SidebarItemType::themes).icon, QStringLiteral("Icon/Theme"));
    }

    void grouping_data()
    {
        QTest::addColumn<QList<Resort>>("resorts");
        QTest::addColumn<QStringList>("head");

        using Fixture::resort;
        // A type without resorts gets no heading, so an empty store leaves only the fixed tail.
        QTest::newRow("no resorts") << QList<Resort>{} << QStringList{};
        QTest::newRow("beach only") << QList<Resort>{resort("b1", ResortType::beachResort)}
                                    << QStringList{"#Beach Resorts", "b1"};
        // The cruise line comes first in the store but its group comes last. Within the theme park
        // group t2 stays ahead of t1, because the rows follow the store and are not sorted by id.
        QTest::newRow("groups in type order, store order within")
            << QList<Resort>{resort("c1", ResortType::cruiseLine), resort("t2"), resort("b1", ResortType::beachResort),
                             resort("t1")}
            << QStringList{"#Theme Park Resorts", "t2", "t1", "#Beach Resorts", "b1", "#Cruise Lines", "c1"};
    }

    void grouping()
    {
        QFETCH(QList<Resort>, resorts);
        QFETCH(QStringList, head);
        QCOMPARE(describe(SidebarModel::rows(resorts)), head + fixedTail);
    }

    void followsTheStore()
    {
        FirestoreManager store(new InMemoryDatabase, false);
        SidebarModel model(store);
        // Attached before any change, so it watches the model's row signals during both store
        // updates below and fails the test if they do not agree with the actual rows.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), fixedTail.size());

        Resort moving = Fixture::resort("m");
        store.setResorts({moving, Fixture::resort("t")});
        // Row numbers include headings: the theme park heading is row 0, so the first resort is
        // row 1.
        QCOMPARE(model.rowOf("m"), 1);
        // Retyping moves the row to its new group; the emptied group disappears.
        moving.type = ResortType::cruiseLine;
        // This update also drops the resort t, so no theme park resort is left and that heading
        // has to go together with its rows.
        store.setResorts({moving});
        QStringList rows;
        for (int i = 0; i < model.rowCount(); ++i)
            rows << (model.rowAt(i).isHeader ? "#" + model.rowAt(i).headerText : model.rowAt(i).item.id);
        QCOMPARE(rows, QStringList({"#Cruise Lines", "m"}) + fixedTail);
    }

    void resortRowsCarryTheirLook()
    {
        FirestoreManager store(new InMemoryDatabase, false);
        Resort plain = Fixture::resort("plain");
        plain.titlePrefix = QStringLiteral("Walt");
        Resort coloured = Fixture::resort("coloured");
        coloured.backgroundColor = Theme::ItemColor::orange;
        // The store is filled before the model exists, so this covers the rows built at
        // construction and not those from a later update.
        store.setResorts({plain, coloured});
        SidebarModel model(store);

        const QModelIndex plainIndex = model.index(model.rowOf("plain"));
        // A resort without a background colour of its own falls back to the interface colour.
        QCOMPARE(plainIndex.data(ContentRow::ItemRole).value<ItemRepresentable>().color.name(),
                 QStringLiteral("Theme/Interface"));
        QCOMPARE(plainIndex.data(ContentRow::TitlePrefixRole).toString(), QStringLiteral("Walt"));
        // A missing suffix gives an invalid variant, which a delegate can tell apart from an empty
        // text.
        QVERIFY(!plainIndex.data(ContentRow::TitleSuffixRole).isValid());
        const QModelIndex colouredIndex = model.index(model.rowOf("coloured"));
        QCOMPARE(colouredIndex.data(ContentRow::ItemRole).value<ItemRepresentable>().color.name(),
                 QStringLiteral("Theme/Item/Orange"));
        const auto entry = colouredIndex.data(SidebarModel::SidebarItemRole).value<SidebarItem>();
        // The row carries the complete sidebar entry, equal to the one made directly from the
        // resort, so a click handler needs no second lookup in the store.
        QCOMPARE(entry, SidebarItem::forResort(coloured));
        // Row 0 is a heading, and headings must not be selectable.
        QCOMPARE(model.index(0).flags() & Qt::ItemIsSelectable, Qt::NoItemFlags);
    }

    void clickAnywhereOnARowSelectsIt()
    {
        FirestoreManager store(new InMemoryDatabase, false);
        store.setResorts({Fixture::resort("r1")});
        SelectionManager selection;
        SidebarView view(store, selection);
        view.resize(260, 600);
        QVERIFY(Fixture::showWindow(view));

        const auto clickRow = [&](const QString &id) {
            // visualRect() answers in viewport coordinates, so the click has to be sent to the
            // viewport and not to the view itself.
            const QRect rect = view.visualRect(view.sidebarModel()->index(view.sidebarModel()->rowOf(id)));
            // Aims just inside the right edge at mid-height, so a row that reacted only on its
            // icon or title would fail.
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 2, rect.center().y()));
        };
        clickRow(QStringLiteral("r1"));
        QVERIFY(!selection.sidebar()); // posted
        QTRY_COMPARE(selection.sidebar()->id, QStringLiteral("r1"));
        QCOMPARE(selection.sidebar()->type, SidebarItemType::resorts);
        QCOMPARE(selection.navigationTitle(), QStringLiteral("Resort r1"));

        clickRow(QStringLiteral("Categories"));
        QTRY_COMPARE(selection.sidebar()->id, QStringLiteral("Categories"));

        // Clicking the selected entry again empties the content columns.
        selection.setContent({ItemRepresentable{"attraction", "Attractions", "Icon/Attraction", {}}, {}, {}});
        // The entry is already selected, so nothing about the choice of entry changes. The click
        // must still reach the manager, because selecting again is what empties the columns.
        clickRow(QStringLiteral("Categories"));
        QTRY_VERIFY(selection.isContentEmpty());

        // A heading selects nothing.
        const QRect heading = view.visualRect(view.sidebarModel()->index(view.sidebarModel()->rowOf("Categories") - 1));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, heading.center());
        // Delivers anything the click may have posted; without this the check would pass even if a
        // heading did start a selection.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(selection.sidebar()->id, QStringLiteral("Categories"));
    }

    void sidebarRowLooks_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("contentEmpty");
        QTest::addColumn<Background>("background");
        QTest::addColumn<bool>("emphasised");

        // An unselected row has no background, whether or not there is content.
        QTest::newRow("not selected") << false << true << Background::None << false;
        QTest::newRow("not selected, content") << false << false << Background::None << false;
        // The accent marks the deepest choice. Once a content column holds a record, the entry
        // steps back to the unemphasized background, as in the next row.
        QTest::newRow("selected, deepest") << true << true << Background::Accent << true;
        QTest::newRow("selected, content below") << true << false << Background::Unemphasized << false;
    }

    void sidebarRowLooks()
    {
        QFETCH(bool, selected);
        QFETCH(bool, contentEmpty);
        QFETCH(Background, background);
        QFETCH(bool, emphasised);
        QCOMPARE(ContentRow::sidebarRowLook(selected, contentEmpty), (ContentRow::Look{background, emphasised}));
    }

    void contentRowLooks_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<Background>("background");
        QTest::addColumn<bool>("emphasised");

        // Focus alone gives a row no background; it has to be selected first.
        QTest::newRow("not selected") << false << false << true << Background::None << false;
        // The accent needs both conditions, primary and focused. Losing either one leaves a
        // selected row unemphasized, as the remaining rows show.
        QTest::newRow("primary, focused") << true << true << true << Background::Accent << true;
        QTest::newRow("primary, unfocused") << true << true << false << Background::Unemphasized << false;
        QTest::newRow("parent, focused") << true << false << true << Background::Unemphasized << false;
        QTest::newRow("parent, unfocused") << true << false << false << Background::Unemphasized << false;
    }

    void contentRowLooks()
    {
        QFETCH(bool, selected);
        QFETCH(bool, primary);
        QFETCH(bool, focused);
        QFETCH(Background, background);
        QFETCH(bool, emphasised);
        const ContentRow::Look look = ContentRow::contentRowLook(selected, primary, focused);
        QCOMPARE(look, (ContentRow::Look{background, emphasised}));

        // Fixed colours keep the comparisons below independent of the desktop's theme.
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0, 100, 220));
        const QColor title = ContentRow::titleColor(look, palette);
        const QColor caption = ContentRow::captionColor(look, palette);
        const QColor chevron = ContentRow::chevronColor(look, palette);
        if (emphasised) {
            // The accent background is the palette's highlight colour.
            QCOMPARE(ContentRow::backgroundColor(look.background, palette), QColor(0, 100, 220));
            QCOMPARE(title, QColor(Qt::white));
            // rgb() leaves out the alpha, so the colour is checked here and the opacity on the
            // next line.
            QCOMPARE(caption.rgb(), QColor(Qt::white).rgb());
            QCOMPARE(caption.alphaF(), 0.8f);
            QCOMPARE(chevron, QColor(Qt::white));
            QCOMPARE(ContentRow::hiddenMarkColor(look), QColor(Qt::white));
        } else {
            QCOMPARE(title, QColor(Qt::black));
            // The title is fully opaque, the caption fainter and the chevron fainter still. Only
            // this order is checked, so the exact opacities may change.
            QVERIFY(caption.alphaF() < 1.0f && caption.alphaF() > chevron.alphaF()); // secondary, tertiary
            // The mark keeps its own colour on ordinary rows and turns white only where the row is
            // emphasised.
            QCOMPARE(ContentRow::hiddenMarkColor(look), QColor(0xff, 0x95, 0x00));
        }
        if (background == Background::Unemphasized)
            QVERIFY(ContentRow::backgroundColor(look.background, palette) != palette.color(QPalette::Highlight));
        // An invalid colour stands for no background, so calling code has to test isValid() before
        // filling.
        if (background == Background::None)
            QVERIFY(!ContentRow::backgroundColor(look.background, palette).isValid());
    }

    void looksFollowTheSelection()
    {
        SelectionManager selection;
        const ItemRepresentable attraction{"attraction", "Attractions", "Icon/Attraction", {}};
        const ItemRepresentable poi{"p1", "POI", "Icon/Star", {}};
        // Another entry with the same id counts as the selected row.
        selection.setSidebar(SidebarItem{"Categories", "Something else", "Icon/Park", SidebarItemType::guides});
        // These overloads work out the flags from the manager. With no content yet the entry is
        // the deepest choice and gets the accent.
        QCOMPARE(ContentRow::sidebarRowLook(selection, "Categories").background, Background::Accent);
        QCOMPARE(ContentRow::sidebarRowLook(selection, "Guides").background, Background::None);

        selection.setContent({attraction, {}, {}});
        // One record in slot 0 is enough to move the accent from the entry to that record.
        QCOMPARE(ContentRow::sidebarRowLook(selection, "Categories"), (ContentRow::Look{Background::Unemphasized, false}));
        QCOMPARE(ContentRow::contentRowLook(selection, attraction, true), (ContentRow::Look{Background::Accent, true}));

        selection.setContent({attraction, poi, {}});
        // With a second record the first becomes a parent: it stays selected but loses the accent
        // to the deeper one, although the focus flag is unchanged.
        QCOMPARE(ContentRow::contentRowLook(selection, attraction, true).background, Background::Unemphasized);
        QCOMPARE(ContentRow::contentRowLook(selection, poi, true).background, Background::Accent);
        // The same primary record loses its accent when its column is not focused.
        QCOMPARE(ContentRow::contentRowLook(selection, poi, false).background, Background::Unemphasized);
    }

    void rowPaintsItsBackground()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0, 100, 220));
        // Exactly one row high, so the whole image is the row's rectangle.
        QImage image(300, ContentRow::rowHeight, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ContentRow::Data data;
        data.icon = QStringLiteral("Icon/Park");
        data.title = QStringLiteral("Row");
        // The badge is switched on so that the row is painted with all its parts, and the corner
        // must still show plain background.
        data.showCount = true;
        data.count = 12;
        ContentRow::paint(&painter, image.rect(), data, {Background::Accent, true}, ContentRow::Kind::Content, palette,
                          QApplication::font());
        // Painting is finished before the pixels are read.
        painter.end();
        // The corner (outside tile, text and badge) carries the accent background.
        QCOMPARE(image.pixelColor(2, 2), QColor(0, 100, 220));
    }
};

// Widgets, fonts and painting need a full QApplication here.
QTEST_MAIN(TestSidebar)
#include "tst_sidebar.moc"
