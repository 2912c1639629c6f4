/*
 * Checks the statistics shown for a store: sections of titled rows, each with a count, under a
 * section total. One test calls the static computation on an empty store, the other fills a store
 * behind an existing view and reads back both its sections and its child widgets. Both flatten the
 * sections into one string, so a single comparison covers titles, order, rows and totals.
 */
#include "support/RecordBuilders.h"

#include "navigation/StatisticsView.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"
#include "style/CountBadge.h"

#include <QLabel>
#include <QTest>

namespace {

// Sections are joined by " | " and rows by ", ", so a section with total 2 and rows 1 and 1 reads
// like "Locations 2: Parks 1, Hotels 1". A changed title or order fails the comparison just as a
// wrong count does.
QString describe(const QList<StatisticsView::Section> &sections)
{
    QStringList parts;
    for (const auto &section : sections) {
        QStringList rows;
        for (const auto &row : section.rows)
            rows << QStringLiteral("%1 %2").arg(row.title).arg(row.count);
        parts << QStringLiteral("%1 %2: %3").arg(section.title).arg(section.total).arg(rows.join(", "));
    }
    return parts.join(" | ");
}

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows with a count of 0 are still listed, and the Icons total is 563 even with no records
    // stored.
    void emptyStore()
    {
        FirestoreManager store(new InMemoryDatabase, false);
        QCOMPARE(describe(StatisticsView::sections(store)),
                 QStringLiteral("Resorts 0: Theme Park Resorts 0, Beach Resorts 0, Cruise Lines 0"
                                " | Locations 0: Parks 0, Districts 0, Hotels 0"
                                " | Areas 0: Areas 0, Area Groups 0, Hidden Areas 0"
                                " | Points of Interest 0: Attractions 0, Transportation 0, Dining 0, Entertainment 0,"
                                " Shops 0, Animals 0, Activities 0"
                                " | Icons 563: Icon Categories 0"));
    }

    void countsFollowTheStore()
    {
        FirestoreManager store(new InMemoryDatabase, false);
        // Created while the store is still empty, so the counts expected below can only come from
        // the records set afterwards.
        StatisticsView view(store);

        const Resort park = Fixture::resort("r1");
        const Resort beach = Fixture::resort("r2", ResortType::beachResort);
        const Location kingdom = Fixture::location("l1", park);
        const Location hotel = Fixture::location("l2", park, LocationType::hotel);
        const Area square = Fixture::area("a1", kingdom);
        const Area lobby = Fixture::area("a2", hotel);
        // Counted once, under its category, whatever the number of its places.
        POI twoPlaces = Fixture::poi("p2", park, {}, Category::dining, std::nullopt);
        for (const Area &area : {square, lobby})
            twoPlaces.locations.append(Fixture::place(area));
        // Guards the setup: with fewer than two places, the expected "Dining 1" would not prove
        // that a point of interest is counted once.
        QCOMPARE(twoPlaces.locations.size(), 2);
        store.setResorts({park, beach});
        store.setLocations({kingdom, hotel});
        store.setAreas({square, Fixture::area("g1", kingdom, AreaType::areaGroup),
                        Fixture::area("h1", kingdom, AreaType::hiddenArea), lobby});
        // p3 belongs to a resort the store does not hold and still counts: Attractions 2 is p1 and
        // p3, Dining 1 is p2, total 3.
        store.setPOIs({Fixture::poi("p1", park, {}, Category::attraction, std::nullopt), twoPlaces,
                       Fixture::poi("p3", Resort::placeholder("gone"), {}, Category::attraction, std::nullopt)});
        store.setIconCategories({Fixture::iconCategory("i1")});

        QCOMPARE(describe(view.shownSections()),
                 QStringLiteral("Resorts 2: Theme Park Resorts 1, Beach Resorts 1, Cruise Lines 0"
                                " | Locations 2: Parks 1, Districts 0, Hotels 1"
                                " | Areas 4: Areas 2, Area Groups 1, Hidden Areas 1"
                                " | Points of Interest 3: Attractions 2, Transportation 0, Dining 1, Entertainment 0,"
                                " Shops 0, Animals 0, Activities 0"
                                " | Icons 563: Icon Categories 1"));
        // Icons, the fifth section, is left out because its total is not the sum of its rows (563
        // against 1).
        for (const auto &section : view.shownSections().mid(0, 4)) {
            qsizetype sum = 0;
            for (const auto &row : section.rows)
                sum += row.count;
            QCOMPARE(sum, section.total);
        }

        // What the window shows follows a later change of the store.
        store.setResorts({park});
        QCOMPARE(view.shownSections().first().total, 1);
        QStringList titles;
        for (const QLabel *label : view.findChildren<QLabel *>())
            titles << label->text();
        QVERIFY(titles.contains(QStringLiteral("Theme Park Resorts")));
        QList<qint64> counts;
        QList<qint64> prominent;
        // Prominent badges carry the section totals, the others the row counts; findChildren
        // returns each group in the order of the widget tree.
        for (const CountBadge *badge : view.findChildren<CountBadge *>())
            (badge->isProminent() ? prominent : counts).append(badge->count());
        QCOMPARE(prominent, (QList<qint64>{1, 2, 4, 3, 563}));
        // The first three are the resort rows, where Beach Resorts has dropped from 1 to 0 with r2
        // gone.
        QCOMPARE(counts.mid(0, 3), (QList<qint64>{1, 0, 0}));
    }
};

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
