/*
 * Shows the store's icon categories in a list, or an empty state when there are none. Both widgets
 * sit in one stacked layout, and refresh() fills the list and picks the visible page. It runs once
 * at construction and again on each iconCategoriesChanged signal. Focus requests from the list are
 * passed on as this widget's own signal, while setContentFocused() carries the focus state down to
 * the list.
 */
#include "navigation/IconCategoriesContentList.h"

#include "icons/ContentUnavailableLabel.h"
#include "icons/IconTile.h"
#include "navigation/ContentListView.h"
#include "navigation/core/CategoriesColumnRows.h"
#include "store/FirestoreManager.h"
#include "style/VisualStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>

// The store is held by reference and read on every refresh, so it must outlive this widget.
IconCategoriesContentList::IconCategoriesContentList(FirestoreManager &store,
                                                     SelectionManager &selection, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_list(new ContentListView(selection, 0, this))
    , m_emptyState(new ContentUnavailableView(new ContentUnavailableLabel(tr("No Icon Categories"), QString()),
                                              QString(), this))
    , m_newCategoryButton(new QPushButton(tr("New Category")))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("iconCategoriesColumn"));
    // The empty state's button has no action of its own: the toolbar's "Create
    // Item" menu creates icon categories.
    m_emptyState->label()->imageLabel()->hide();
    m_newCategoryButton->setIcon(QIcon(IconTile::glyphPixmap(
        QStringLiteral("Icon/CircleAdd"), 16, VisualStyle::primaryColor(), devicePixelRatioF())));
    // The button was created without a parent and is handed to the empty state here.
    m_emptyState->addActionWidget(m_newCategoryButton);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_emptyState);
    connect(m_list, &ContentListView::contentFocusRequested, this,
            &IconCategoriesContentList::contentFocusRequested);
    connect(&m_store, &FirestoreManager::iconCategoriesChanged, this,
            &IconCategoriesContentList::refresh);
    refresh();
}

void IconCategoriesContentList::setContentFocused(bool focused)
{
    m_list->setContentFocused(focused);
}

void IconCategoriesContentList::refresh()
{
    // The list is set even when there are no categories, so no old rows remain behind the empty
    // state.
    m_list->setContents(CategoriesColumnRows::iconCategoriesColumn(m_store.iconCategories()));
    m_stack->setCurrentWidget(m_store.iconCategories().isEmpty() ? static_cast<QWidget *>(m_emptyState)
                                                                 : m_list);
}
