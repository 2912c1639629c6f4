#pragma once

#include <QWidget>

class ContentListView;
class ContentUnavailableView;
class QPushButton;
class FirestoreManager;
class QStackedLayout;
class SelectionManager;

// The first column of the Icons sidebar entry: every icon category of the store,
// in store order; a click makes the category the window's first content selection.
// Without icon categories it shows "No Icon Categories".
class IconCategoriesContentList : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconCategoriesContentList)

public:
    IconCategoriesContentList(FirestoreManager &store, SelectionManager &selection,
                              QWidget *parent = nullptr);

    void setContentFocused(bool focused);

    ContentListView *listView() const { return m_list; }
    ContentUnavailableView *emptyState() const { return m_emptyState; }
    QPushButton *newCategoryButton() const { return m_newCategoryButton; }

Q_SIGNALS:
    void contentFocusRequested();

private:
    void refresh();

    FirestoreManager &m_store;
    ContentListView *m_list = nullptr;
    ContentUnavailableView *m_emptyState = nullptr;
    QPushButton *m_newCategoryButton = nullptr;
    QStackedLayout *m_stack = nullptr;
};
