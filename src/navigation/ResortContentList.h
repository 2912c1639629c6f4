#pragma once

#include "model/Resort.h"
#include "navigation/core/ResortColumnRows.h"
#include "navigation/core/ResortColumnState.h"

#include <QWidget>

class AreaFilterBar;
class ContentListView;
class ContentUnavailableView;
class FirestoreManager;
class POIFilterBar;
class SelectionManager;

// One column of a resort: its locations (depth 0), the areas or categories of the
// selected location (depth 1), or the points of interest of the selected area or
// category (depth 2). It keeps its own filter, search and sort state while the
// sidebar stays on a resort, and prepares the filter bars whenever the window's
// deepest selection changes; a change made in two steps counts once it is whole.
class ResortContentList : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResortContentList)

public:
    ResortContentList(FirestoreManager &store, SelectionManager &selection, const Resort &resort,
                      int depth, QWidget *parent = nullptr);

    int depth() const { return m_depth; }
    const Resort &resort() const { return m_resort; }
    void setResort(const Resort &resort);
    const ResortColumnState &state() const { return m_state; }

    void setContentFocused(bool focused);

    ContentListView *listView() const { return m_list; }
    // The bar of this depth (nullptr at depth 0 or for the other kind of bar).
    AreaFilterBar *areaFilterBar() const { return m_areaFilterBar; }
    POIFilterBar *poiFilterBar() const { return m_poiFilterBar; }
    ContentUnavailableView *emptyState() const { return m_emptyState; }

Q_SIGNALS:
    void contentFocusRequested();

private:
    void selectionChanged();
    void applyStateToBars();
    void poisChanged();
    // Whole: the rows are shown anew; Rows: only the rows that differ change.
    enum class Update { Whole, Rows };
    void refresh(Update update = Update::Whole);

    FirestoreManager &m_store;
    SelectionManager &m_selection;
    Resort m_resort;
    int m_depth = 0;
    ResortColumnState m_state;
    QString m_primaryID;
    // The first two selection slots the rows were last computed for.
    std::array<std::optional<ItemRepresentable>, 2> m_parents;
    ContentListView *m_list = nullptr;
    AreaFilterBar *m_areaFilterBar = nullptr;
    POIFilterBar *m_poiFilterBar = nullptr;
    ContentUnavailableView *m_emptyState = nullptr;
};
