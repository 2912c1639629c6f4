#pragma once

#include "model/ItemRepresentable.h"
#include "model/POISortType.h"
#include "navigation/core/CategoriesColumnRows.h"

#include <QWidget>

#include <array>
#include <optional>

class ContentListView;
class FirestoreManager;
class POIFilterBar;
class SelectionManager;

// A column of the Categories sidebar entry: the seven point-of-interest categories
// with their counts (depth 0), or the points of interest of the selected category
// over all resorts, searched and grouped by category type or not (depth 1).
class CategoriesContentList : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoriesContentList)

public:
    CategoriesContentList(FirestoreManager &store, SelectionManager &selection, int depth,
                          QWidget *parent = nullptr);

    int depth() const { return m_depth; }
    bool showFilterBar() const { return m_showFilterBar; }
    const QString &searchText() const { return m_searchText; }
    POISortType poiSortType() const { return m_poiSortType; }

    void setContentFocused(bool focused);

    ContentListView *listView() const { return m_list; }
    POIFilterBar *poiFilterBar() const { return m_poiFilterBar; }

Q_SIGNALS:
    void contentFocusRequested();

private:
    void selectionChanged();
    void poisChanged();
    // Whole: the rows are shown anew; Rows: only the rows that differ change.
    enum class Update { Whole, Rows };
    void refresh(Update update = Update::Whole);

    FirestoreManager &m_store;
    SelectionManager &m_selection;
    int m_depth = 0;
    bool m_showFilterBar = true;
    QString m_searchText;
    POISortType m_poiSortType = POISortType::type;
    QString m_primaryID;
    std::optional<ItemRepresentable> m_category; // slot 0 the rows were computed for
    CategoriesColumnRows::POIColumnCache m_poiColumn; // depth 1
    ContentListView *m_list = nullptr;
    POIFilterBar *m_poiFilterBar = nullptr;
};
