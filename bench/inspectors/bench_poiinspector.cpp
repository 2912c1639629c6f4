// The point-of-interest editor on a generated guide of 10,000 points of interest,
// one of its resorts grown to 50 locations: selecting a point of interest with
// five places until its editor is built and laid out, and one keystroke in a
// place's coordinates field.

#include "SeedData.h"

#include "../WidgetBenchMain.h"

#include "support/RecordBuilders.h"

#include "inspectors/Inspector.h"
#include "inspectors/POIInspector.h"
#include "inspectors/POILocationPickerView.h"
#include "inspectors/POIPlacesEditor.h"
#include "model/RecordDocuments.h"
#include "navigation/core/SelectionManager.h"
#include "platform/InMemoryDatabase.h"
#include "store/CommandManager.h"
#include "store/FirestoreManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

constexpr int poiCount = 10000;
constexpr int locationsOfTheResort = 50;
constexpr int placesOfThePOI = 5;

struct Guide
{
    FirestoreManager *store = nullptr;
    Resort resort;
    // Two points of interest with five places each, and the location and area of
    // the first one's first place.
    POI first;
    POI second;
};

const Guide &guide()
{
    static const Guide result = [] {
        Guide guide;
        guide.store = new FirestoreManager(new InMemoryDatabase, false);
        SeedData data = SeedGenerator::generate(poiCount);
        guide.store->handleResortsSnapshot({data.resorts});
        guide.resort = guide.store->resorts().first();

        // The first resort grows from the generator's five locations to 50, each new
        // one with two areas.
        QList<Location> added;
        for (int i = 0; i < locationsOfTheResort - 5; ++i) {
            const Location location = Fixture::location(QStringLiteral("bench-location-%1").arg(i), guide.resort,
                                                        LocationType::Value(i % 3));
            added.append(location);
            data.locations.append({location.id, RecordDocuments::writeLocationDocument(location)});
        }
        guide.store->handleLocationsSnapshot({data.locations});
        for (const Location &location : std::as_const(added)) {
            for (int a = 0; a < 2; ++a) {
                const Area area = Fixture::area(location.id + QStringLiteral("-area-%1").arg(a), location);
                data.areas.append({area.id, RecordDocuments::writeAreaDocument(area)});
            }
        }
        guide.store->handleAreasSnapshot({data.areas});

        for (POI *poi : {&guide.first, &guide.second}) {
            QList<Area> places;
            for (const Area &area : guide.store->areas()) {
                if (area.resort == guide.resort && !area.isGroup() && places.size() < placesOfThePOI)
                    places.append(area);
            }
            *poi = Fixture::poi(poi == &guide.first ? QStringLiteral("bench-poi-a") : QStringLiteral("bench-poi-b"),
                                guide.resort, places);
            data.pois.append({poi->id, RecordDocuments::writePOIDocument(*poi)});
        }
        guide.store->handlePOIsSnapshot({data.pois});
        guide.first = *guide.store->findPOI(guide.first.id);
        guide.second = *guide.store->findPOI(guide.second.id);
        guide.store->handleIconCategoriesSnapshot({data.iconCategories});
        return guide;
    }();
    return result;
}

void selectPOI(SelectionManager &selection, const POI &poi)
{
    const POILocation &place = poi.locations.first();
    selection.setSidebar(SidebarItem::forResort(guide().resort));
    selection.setContent({toItem(place.location), toItem(place.area), toItem(poi)});
}

void layOut(Inspector &inspector)
{
    inspector.evaluate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    benchmark::DoNotOptimize(inspector.editor());
}

// What the event loop does between two user actions: posted events, and the
// widgets that were let go.
void idle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The inspector column at its usual size, shown, following its own selection.
struct Column
{
    Column()
    {
        inspector.resize(380, 900);
        inspector.QWidget::show();
    }

    SelectionManager selection;
    CommandManager channel;
    Inspector inspector{*guide().store, selection, &channel};
};

// From an area (another kind of editor) to a point of interest: the editor is
// built, shows the record and is laid out.
void BM_SelectPOI(benchmark::State &state)
{
    Column column;
    SelectionManager &selection = column.selection;
    Inspector &inspector = column.inspector;
    const POILocation &place = guide().first.locations.first();
    for (auto _ : state) {
        state.PauseTiming();
        selection.setContent({toItem(place.location), toItem(place.area), std::nullopt});
        layOut(inspector);
        idle();
        state.ResumeTiming();
        selectPOI(selection, guide().first);
        layOut(inspector);
        if (!qobject_cast<POIInspector *>(inspector.editor()))
            state.SkipWithError("no point-of-interest editor");
    }
}

// From one point of interest to another: the editor stays and shows the record.
void BM_SelectAnotherPOI(benchmark::State &state)
{
    Column column;
    SelectionManager &selection = column.selection;
    Inspector &inspector = column.inspector;
    qsizetype i = 0;
    for (auto _ : state) {
        selectPOI(selection, ++i % 2 ? guide().second : guide().first);
        layOut(inspector);
        state.PauseTiming();
        idle();
        state.ResumeTiming();
    }
}

// One keystroke in the second place's coordinates field: the place is rewritten,
// the rules run, the editor shows the edit.
void BM_KeystrokeCoordinates(benchmark::State &state)
{
    Column column;
    SelectionManager &selection = column.selection;
    Inspector &inspector = column.inspector;
    selectPOI(selection, guide().first);
    layOut(inspector);
    auto *editor = qobject_cast<POIInspector *>(inspector.editor());
    QLineEdit *field = editor->places()->rows().at(1)->coordinatesField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("48.1, 11."));
    qsizetype i = 0;
    for (auto _ : state) {
        // Alternately completes the pair and takes its last digit back.
        if (++i % 2)
            QTest::keyClick(field, Qt::Key_5);
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.PauseTiming();
        idle();
        state.ResumeTiming();
    }
    if (editor->places()->rows().at(1)->coordinatesField() != field)
        state.SkipWithError("the row was rebuilt");
}

} // namespace

BENCHMARK(BM_SelectPOI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAnotherPOI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeCoordinates)->Unit(benchmark::kMillisecond);

ZEFA_WIDGET_BENCHMARK_MAIN()
