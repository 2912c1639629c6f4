// The editors on a generated guide of 10,000 points of interest: selecting a record
// until its editor is built and laid out in the inspector column, and one keystroke
// in the title field (typography, the identifier check and the modified state).

#include "SeedData.h"

#include "../SeededDatabase.h"
#include "../WidgetBenchMain.h"

#include "inspectors/Inspector.h"
#include "inspectors/InspectorEditor.h"
#include "inspectors/InspectorForm.h"
#include "inspectors/InspectorTitleView.h"
#include "inspectors/LocationInspector.h"
#include "inspectors/controls/TitleTextFieldGroup.h"
#include "navigation/core/SelectionManager.h"
#include "platform/InMemoryDatabase.h"
#include "store/FirestoreManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr int poiCount = 10000;

FirestoreManager &store()
{
    return seededStore(poiCount);
}

// Runs the posted selection changes, the frame's evaluation, the deletion of the
// replaced editor and the layout of the new one.
void settle(QWidget &inspector)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (InspectorEditor *editor = static_cast<Inspector &>(inspector).editor()) {
        editor->layout()->activate();
        editor->form()->layout()->activate();
    }
}

// Each selection changes the kind (location, then area): a new editor is built.
void BM_SelectRecordNewEditor(benchmark::State &state)
{
    SelectionManager selection;
    Inspector inspector(store(), selection, nullptr);
    inspector.resize(400, 800);
    inspector.show();
    const Area &area = store().areas().constFirst();
    selection.setSidebar(SidebarItem::forResort(area.resort));
    bool toArea = false;
    for (auto _ : state) {
        toArea = !toArea;
        if (toArea)
            selection.setContent({toItem(area.location), toItem(area), std::nullopt});
        else
            selection.setContent({toItem(area.location), std::nullopt, std::nullopt});
        settle(inspector);
    }
}

// Selections of records of one kind: the editor stays and takes the new record.
void BM_SelectRecordSameEditor(benchmark::State &state)
{
    SelectionManager selection;
    Inspector inspector(store(), selection, nullptr);
    inspector.resize(400, 800);
    inspector.show();
    const QList<Area> &areas = store().areas();
    selection.setSidebar(SidebarItem::forResort(areas.constFirst().resort));
    qsizetype i = 0;
    for (auto _ : state) {
        const Area &area = areas.at(i++ % areas.size());
        selection.setContent({toItem(area.location), toItem(area), std::nullopt});
        settle(inspector);
    }
}

// One keystroke in the title field: a letter, then taking it back.
void BM_TitleKeystroke(benchmark::State &state)
{
    SelectionManager selection;
    EditorEnvironment environment;
    environment.store = &store();
    environment.selection = &selection;
    LocationInspector editor(environment);
    editor.showRecord(store().locations().constFirst().id);
    editor.resize(400, 800);
    editor.show();
    QLineEdit *title = editor.titleView()->titleFields()->titleField();
    title->setFocus();
    title->end(false);
    const auto keystroke = [title](bool letter) {
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("'") : QString());
        QApplication::sendEvent(title, &press);
    };
    keystroke(true);
    if (!editor.session().isModified() || !editor.locationSession().edited().title.endsWith(QChar(0x2019))) {
        state.SkipWithError("the keystrokes did not reach the title");
        return;
    }
    bool letter = true;
    for (auto _ : state) {
        letter = !letter;
        keystroke(letter);
    }
}

} // namespace

BENCHMARK(BM_SelectRecordNewEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRecordSameEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleKeystroke)->Unit(benchmark::kMicrosecond);

ZEFA_WIDGET_BENCHMARK_MAIN()
