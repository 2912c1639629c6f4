#pragma once

#include "model/SidebarItem.h"

#include <QList>
#include <QWidget>

#include <optional>

class FirestoreManager;
class QSplitter;
class SelectionManager;

// The content area of a main window, between the sidebar and the inspector. The
// kind of the selected sidebar entry decides its columns: three resort columns, two
// Categories columns, the icon-category list beside the icon grid, or empty space.
// Within one kind the columns keep their identity (their depth) and so their own
// state; another kind builds new columns.
class ContentColumnView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentColumnView)

public:
    // What the area shows.
    enum class Layout {
        None,       // no sidebar entry, or a resort entry naming no loaded resort
        Resort,     // three ResortContentList columns
        Categories, // two CategoriesContentList columns
        Icons,      // IconCategoriesContentList and the icon-category grid
        Spacer,     // guides, sparks, characters, seasons, themes: empty space
    };
    static Layout layoutFor(const std::optional<SidebarItem> &sidebar, bool resortFound);

    ContentColumnView(FirestoreManager &store, SelectionManager &selection, int minColumnWidth = 200,
                      QWidget *parent = nullptr);

    // The width the widest layout needs: three resort columns, the last with the
    // filter bar of the points of interest, and the handles between them. The area
    // never asks for less, so that changing the sidebar entry never grows the window.
    int columnsMinimumWidth() const { return m_columnsMinimumWidth; }
    // The least width of a column that shows the filter bar of the points of interest.
    int poiColumnMinimumWidth() const { return m_poiColumnMinimumWidth; }
    static int poiColumnMinimumWidth(int minColumnWidth);

    Layout currentLayout() const { return m_layout; }
    // The columns shown now, left to right.
    QList<QWidget *> columns() const { return m_columns; }
    QSplitter *splitter() const { return m_splitter; }

    // Gives the keyboard focus to the first list of the columns, when there is one.
    void focusFirstList();

    bool contentFocused() const { return m_contentFocused; }
    void setContentFocused(bool focused);

Q_SIGNALS:
    // A row was clicked: the window gives the content area the keyboard focus.
    void contentFocusedChanged(bool focused);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void updateColumns();
    void rebuild(Layout layout);
    void addColumn(QWidget *column);

    FirestoreManager &m_store;
    SelectionManager &m_selection;
    int m_minColumnWidth = 200;
    int m_poiColumnMinimumWidth = 200;
    int m_columnsMinimumWidth = 600;
    bool m_contentFocused = true;
    Layout m_layout = Layout::None;
    bool m_rebuilding = false;
    QSplitter *m_splitter = nullptr;
    QList<QWidget *> m_columns;
};
