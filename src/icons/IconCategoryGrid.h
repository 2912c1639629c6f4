#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class ContentUnavailableView;
class FirestoreManager;
class IconCategoryGridModel;
class IconTileListView;
class NoSearchResultsView;
class QPushButton;
class QSplitter;
class QStackedLayout;
class SearchField;
struct DatabaseError;
struct IconCategory;

// The icons of one icon category as a grid of tiles, beside the icon-category list
// of the "Icons" entry. Outside edit mode it shows the category's icons with a
// search field; "Edit" adds a second pane of the catalog icons the category does
// not list. In edit mode a click on a tile above removes its icon, one below adds
// it, "Add All" adds every icon the bottom search finds, and "Save Changes" writes
// the category through the store. Every tile offers "Copy Name".
//
// Without a category (or before its record is known) the grid is empty space.
class IconCategoryGrid : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconCategoryGrid)
public:
    explicit IconCategoryGrid(FirestoreManager &store, QWidget *parent = nullptr);

    // The identifier of the category selected in the first content column.
    void setCategoryID(const std::optional<QString> &id);

    IconCategoryGridModel *model() const { return m_model; }

    // The parts, for the window's tests.
    QWidget *contentWidget() const { return m_content; }
    QWidget *toolbar() const { return m_toolbar; }
    SearchField *searchField() const { return m_searchField; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QSplitter *splitter() const { return m_splitter; }
    QWidget *topPane() const { return m_topPane; }
    ContentUnavailableView *noIconsView() const { return m_noIcons; }
    QPushButton *addIconsButton() const { return m_addIconsButton; }
    NoSearchResultsView *noResultsView() const { return m_noResults; }
    IconTileListView *iconsView() const { return m_iconsView; }
    QWidget *bottomPane() const { return m_bottomPane; }
    SearchField *availableSearchField() const { return m_availableSearchField; }
    QPushButton *addAllButton() const { return m_addAllButton; }
    QWidget *availablePane() const { return m_availablePane; }
    ContentUnavailableView *noAvailableIconsView() const { return m_noAvailable; }
    NoSearchResultsView *noAvailableResultsView() const { return m_noAvailableResults; }
    IconTileListView *availableIconsView() const { return m_availableView; }

    static constexpr int barHeight = 36;
    static constexpr int emptyStateMinimumHeight = 200;
    static constexpr int gridMinimumHeight = 128;
    static constexpr int searchFieldMinimumWidth = 140;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeBar(QWidget *parent);
    void updatePresence();
    void updateMode();
    void updateTopPane();
    void updateBottomPane();
    void showSaveFailure(const IconCategory &record, const DatabaseError &error);

    IconCategoryGridModel *m_model;
    QStackedLayout *m_root = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_toolbar = nullptr;
    SearchField *m_searchField = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QWidget *m_region = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_topPane = nullptr;
    ContentUnavailableView *m_noIcons = nullptr;
    QPushButton *m_addIconsButton = nullptr;
    NoSearchResultsView *m_noResults = nullptr;
    IconTileListView *m_iconsView = nullptr;
    QWidget *m_bottomPane = nullptr;
    SearchField *m_availableSearchField = nullptr;
    QPushButton *m_addAllButton = nullptr;
    QWidget *m_availablePane = nullptr;
    ContentUnavailableView *m_noAvailable = nullptr;
    NoSearchResultsView *m_noAvailableResults = nullptr;
    IconTileListView *m_availableView = nullptr;
};
