/*
 * Builds the widgets of the icon-category grid and keeps them in step with its model. User input
 * goes one way: button clicks, tile clicks and search texts are connected straight to slots of the
 * model. The model answers with signals, and the update methods read its state afresh to choose
 * the visible page, the buttons and the tiles. The widgets keep no copy of the category or the
 * edit, so a repeated update does no harm. The constructor makes all widgets first, then the
 * connections, then runs the updates once by hand to set the first state.
 */
#include "icons/IconCategoryGrid.h"

#include "icons/ContentUnavailableLabel.h"
#include "icons/IconCategoryGridModel.h"
#include "icons/IconTileListView.h"
#include "icons/SearchField.h"
#include "model/ImageAsset.h"
#include "style/VisualStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Inside a dialog a push button is an auto-default button, which Enter can press. Turning that off
// keeps Enter in a search field from starting, saving or cancelling an edit.
QPushButton *makeButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAutoDefault(false);
    return button;
}

// A pane shows one of its children at a time; hidden children do not count in its
// minimum size, so each state keeps its own.
void showOnly(QWidget *shown, std::initializer_list<QWidget *> pages)
{
    // The other pages are hidden before the chosen one is shown, so two pages are not visible at
    // the same moment and their minimum heights do not add up.
    for (QWidget *page : pages) {
        if (page != shown)
            page->hide();
    }
    shown->show();
}

// Takes over pages that may have been created without a parent, so the pane owns and deletes them.
// Until showOnly has picked one, all of them would appear stacked; the constructor settles this
// with its closing calls of updateTopPane and updateBottomPane.
QWidget *makePane(QWidget *parent, std::initializer_list<QWidget *> pages)
{
    auto *pane = new QWidget(parent);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *page : pages) {
        page->setParent(pane);
        layout->addWidget(page);
    }
    return pane;
}

} // namespace

IconCategoryGrid::IconCategoryGrid(FirestoreManager &store, QWidget *parent)
    : QWidget(parent)
    , m_model(new IconCategoryGridModel(store, this))
{
    m_root = new QStackedLayout(this);
    // This page must be added first: updatePresence finds it as widget 0 of the stack.
    m_root->addWidget(new QWidget(this)); // no category: empty space
    m_content = new QWidget(this);
    m_root->addWidget(m_content);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);

    // Toolbar: the search of the category's icons, then Edit or Cancel and Save.
    m_toolbar = makeBar(m_content);
    m_searchField = new SearchField(tr("Search"), {}, m_toolbar);
    m_editButton = makeButton(tr("Edit"), m_toolbar);
    m_cancelButton = makeButton(tr("Cancel"), m_toolbar);
    m_saveButton = makeButton(tr("Save Changes"), m_toolbar);
    m_searchField->setMinimumWidth(searchFieldMinimumWidth);
    // The cast is unchecked and relies on makeBar installing a QHBoxLayout; a change of layout
    // there must be carried over here and to the header of the bottom pane.
    auto *toolbarLayout = static_cast<QHBoxLayout *>(m_toolbar->layout());
    toolbarLayout->addWidget(m_searchField);
    toolbarLayout->addStretch(1);
    toolbarLayout->addWidget(m_cancelButton);
    toolbarLayout->addWidget(m_saveButton);
    toolbarLayout->addWidget(m_editButton);
    contentLayout->addWidget(m_toolbar);
    contentLayout->addWidget(VisualStyle::divider(m_content));

    m_region = new QWidget(m_content);
    m_region->setAutoFillBackground(true);
    m_region->setBackgroundRole(QPalette::Base);
    auto *regionLayout = new QVBoxLayout(m_region);
    regionLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, m_region);
    // Dragging the handle cannot shrink a pane to nothing, so the minimum heights of the pages
    // hold: 200 for an empty state, 128 for the tiles.
    m_splitter->setChildrenCollapsible(false);
    regionLayout->addWidget(m_splitter);
    // The region's resize events pass through eventFilter, which derives the minimum height of the
    // bottom pane from them.
    m_region->installEventFilter(this);
    contentLayout->addWidget(m_region, 1);

    // Top pane: the category's icons, "No Icons", or no results for the search.
    m_noIcons = new ContentUnavailableView(new ContentUnavailableLabel(tr("No Icons"), ImageResource::iconCircleQuestion()),
                                           tr("You can add icons by editing this icon category."));
    m_addIconsButton = makeButton(tr("Add Icons"), m_noIcons);
    m_noIcons->addActionWidget(m_addIconsButton);
    m_noResults = new NoSearchResultsView;
    m_iconsView = new IconTileListView;
    for (QWidget *emptyState : {static_cast<QWidget *>(m_noIcons), static_cast<QWidget *>(m_noResults)})
        emptyState->setMinimumHeight(emptyStateMinimumHeight);
    m_iconsView->setMinimumHeight(gridMinimumHeight);
    // Only the visible page counts in the pane's minimum height, so the top pane can be dragged
    // down to 128 with tiles but needs 200 with an empty state.
    m_topPane = makePane(m_splitter, {m_noIcons, m_noResults, m_iconsView});
    m_splitter->addWidget(m_topPane);

    // Bottom pane, in edit mode: the catalog icons the category does not list.
    m_bottomPane = new QWidget(m_splitter);
    auto *bottomLayout = new QVBoxLayout(m_bottomPane);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    QWidget *header = makeBar(m_bottomPane);
    m_availableSearchField = new SearchField(tr("Search Available Icons"), {}, header);
    m_addAllButton = makeButton(tr("Add All"), header);
    // The field gives way to "Add All" in a narrow column: never under it.
    m_availableSearchField->setMinimumWidth(searchFieldMinimumWidth);
    // Together with the minimum this lets the field range from 140 to 280 pixels.
    m_availableSearchField->setMaximumWidth(2 * searchFieldMinimumWidth);
    auto *headerLayout = static_cast<QHBoxLayout *>(header->layout());
    // It takes the room first, up to its full width; the rest stays empty at the end.
    headerLayout->addWidget(m_availableSearchField, 10);
    headerLayout->addWidget(m_addAllButton);
    headerLayout->addStretch(1);
    bottomLayout->addWidget(header);
    bottomLayout->addWidget(VisualStyle::divider(m_bottomPane));
    m_noAvailable = new ContentUnavailableView(
        new ContentUnavailableLabel(tr("No Available Icons"), ImageResource::iconCircleQuestion()),
        tr("There are no icons available."));
    m_noAvailableResults = new NoSearchResultsView;
    m_availableView = new IconTileListView;
    // This badge is set once, because the pane is visible in edit mode only. The badge of the
    // upper tiles comes and goes with the mode, in updateMode.
    m_availableView->cellDelegate()->setBadgeIcon(ImageResource::iconCircleAdd());
    for (QWidget *emptyState : {static_cast<QWidget *>(m_noAvailable), static_cast<QWidget *>(m_noAvailableResults)})
        emptyState->setMinimumHeight(emptyStateMinimumHeight);
    m_availablePane = makePane(m_bottomPane, {m_noAvailable, m_noAvailableResults, m_availableView});
    bottomLayout->addWidget(m_availablePane, 1);
    m_splitter->addWidget(m_bottomPane);
    // Equal factors make both panes share a change of the window's height.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);

    connect(m_searchField, &SearchField::searchTextChanged, m_model, &IconCategoryGridModel::setSearchText);
    connect(m_availableSearchField, &SearchField::searchTextChanged, m_model,
            &IconCategoryGridModel::setAvailableIconsSearchText);
    connect(m_editButton, &QPushButton::clicked, m_model, &IconCategoryGridModel::startEditing);
    connect(m_addIconsButton, &QPushButton::clicked, m_model, &IconCategoryGridModel::startEditing);
    connect(m_cancelButton, &QPushButton::clicked, m_model, &IconCategoryGridModel::cancelEditing);
    connect(m_saveButton, &QPushButton::clicked, m_model, &IconCategoryGridModel::saveChanges);
    connect(m_addAllButton, &QPushButton::clicked, m_model, &IconCategoryGridModel::addAllIcons);
    // The connection stays in place outside edit mode too; removeIcon ignores the click then.
    connect(m_iconsView, &IconTileListView::iconClicked, m_model, &IconCategoryGridModel::removeIcon);
    connect(m_availableView, &IconTileListView::iconClicked, m_model, &IconCategoryGridModel::addIcon);

    connect(m_model, &IconCategoryGridModel::categoryChanged, this, &IconCategoryGrid::updatePresence);
    connect(m_model, &IconCategoryGridModel::editingChanged, this, &IconCategoryGrid::updateMode);
    connect(m_model, &IconCategoryGridModel::shownIconsChanged, this, &IconCategoryGrid::updateTopPane);
    // A change of the full list matters even when the shown list stays the same. If the first icon
    // is added while the search matches nothing, the shown list is empty before and after, yet the
    // pane must go from "No Icons" to the no-results page.
    connect(m_model, &IconCategoryGridModel::iconListsChanged, this, &IconCategoryGrid::updateTopPane);
    connect(m_model, &IconCategoryGridModel::shownAvailableIconsChanged, this, &IconCategoryGrid::updateBottomPane);
    connect(m_model, &IconCategoryGridModel::iconListsChanged, this, &IconCategoryGrid::updateBottomPane);
    connect(m_model, &IconCategoryGridModel::canSaveChanged, m_saveButton, &QPushButton::setEnabled);
    connect(m_model, &IconCategoryGridModel::saveFailed, this, &IconCategoryGrid::showSaveFailure);

    // As wide as the bars need in edit mode, "Add All" shown: nothing in them overlaps.
    const auto barWidth = [](const QWidget *bar, std::initializer_list<const QWidget *> parts) {
        const QLayout *layout = bar->layout();
        // The margins, one gap fewer than there are parts, and the parts themselves. With the
        // margins of makeBar, three parts need 8 + 8 pixels, two gaps and their three widths.
        int width = layout->contentsMargins().left() + layout->contentsMargins().right()
                    + layout->spacing() * int(parts.size() - 1);
        for (const QWidget *part : parts)
            width += std::max(part->minimumWidth(), part->minimumSizeHint().width());
        // A part counts with the larger of its set minimum and its size hint, so a button with a
        // long translated title widens the grid.
        return width;
    };
    // The Edit button is left out of the sum, as it is hidden while Cancel and Save are shown.
    setMinimumWidth(std::max(barWidth(m_toolbar, {m_searchField, m_cancelButton, m_saveButton}),
                             barWidth(header, {m_availableSearchField, m_addAllButton})));

    // The model set up its lists in its own constructor, before anything was connected, and
    // canSaveChanged reports changes only. The first state therefore has to be fetched here.
    m_saveButton->setEnabled(m_model->canSave());
    updatePresence();
    updateMode();
    updateTopPane();
    updateBottomPane();
}

// Makes a strip of fixed height with an empty QHBoxLayout; callers fetch that layout by a static
// cast and fill it. The margins of 4 above and below leave 28 of the 36 pixels for the controls.
QWidget *IconCategoryGrid::makeBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    // A factor of 104 divides the brightness by 1.04, so 208 becomes 200. The colour shows because
    // the bar fills its own background; a plain child widget would let its parent show through.
    palette.setColor(QPalette::Window, palette.color(QPalette::Window).darker(104));
    bar->setPalette(palette);
    bar->setFixedHeight(barHeight);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    return bar;
}

void IconCategoryGrid::setCategoryID(const std::optional<QString> &id)
{
    m_model->setCategoryID(id);
}

bool IconCategoryGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The bottom pane is at least half as tall as the region of the two panes.
    if (watched == m_region && event->type() == QEvent::Resize)
        m_bottomPane->setMinimumHeight(m_region->height() / 2);
    // The resize is only observed: the base implementation returns false, so the region still
    // handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void IconCategoryGrid::updatePresence()
{
    // Only the visible page changes. The content keeps its widgets and search texts while the
    // empty page is shown.
    m_root->setCurrentWidget(m_model->hasCategory() ? m_content : m_root->widget(0));
}

void IconCategoryGrid::updateMode()
{
    const bool editing = m_model->isEditing();
    // A button that started or ended editing hides itself: the keyboard focus goes on
    // to the pane the user now works in, not to the next field of the window.
    const QWidget *focus = QApplication::focusWidget();
    // This has to be read before the buttons are hidden, because Qt moves the focus away from a
    // widget that is being hidden.
    const bool buttonHadFocus = focus && (focus == m_editButton || focus == m_addIconsButton
                                          || focus == m_cancelButton || focus == m_saveButton);
    m_editButton->setVisible(!editing);
    m_cancelButton->setVisible(editing);
    m_saveButton->setVisible(editing);
    m_addIconsButton->setVisible(!editing);
    m_iconsView->setBadgeShown(ImageResource::iconCircleRemove(), editing);
    // isHidden tells whether the pane itself was hidden, even while the window is not on screen,
    // where isVisible would be false in either case. It must be read before the next line shows
    // the pane.
    const bool opening = editing && m_bottomPane->isHidden();
    m_bottomPane->setVisible(editing);
    if (opening) {
        const int total = m_splitter->height();
        // The height is split evenly on opening, with an odd pixel going to the top: 501 gives 251
        // and 250. A later call during the same edit leaves a handle the user has moved where it
        // is.
        m_splitter->setSizes({total - total / 2, total / 2});
    }
    if (buttonHadFocus)
        (editing ? static_cast<QWidget *>(m_availableSearchField) : m_editButton)->setFocus(Qt::OtherFocusReason);
}

void IconCategoryGrid::updateTopPane()
{
    // The order of the tests matters: an empty category has an empty shown list as well, and must
    // say "No Icons" instead of blaming the search.
    if (m_model->icons().isEmpty()) {
        showOnly(m_noIcons, {m_noIcons, m_noResults, m_iconsView});
    } else if (m_model->shownIcons().isEmpty()) {
        m_noResults->setSearchText(m_model->searchText());
        showOnly(m_noResults, {m_noIcons, m_noResults, m_iconsView});
    } else {
        showOnly(m_iconsView, {m_noIcons, m_noResults, m_iconsView});
    }
    // The tiles are set whichever page is visible, so the hidden view does not hold on to an
    // earlier list.
    m_iconsView->setIcons(m_model->shownIcons());
}

void IconCategoryGrid::updateBottomPane()
{
    if (m_model->availableIcons().isEmpty()) {
        showOnly(m_noAvailable, {m_noAvailable, m_noAvailableResults, m_availableView});
    } else if (m_model->shownAvailableIcons().isEmpty()) {
        m_noAvailableResults->setSearchText(m_model->availableIconsSearchText());
        showOnly(m_noAvailableResults, {m_noAvailable, m_noAvailableResults, m_availableView});
    } else {
        showOnly(m_availableView, {m_noAvailable, m_noAvailableResults, m_availableView});
    }
    m_availableView->setIcons(m_model->shownAvailableIcons());
    // The button shows while the search holds text and is enabled while something matches. With a
    // text that finds nothing it is therefore visible but disabled.
    m_addAllButton->setVisible(m_model->isAddAllShown());
    m_addAllButton->setEnabled(m_model->canAddAll());
}

void IconCategoryGrid::showSaveFailure(const IconCategory &record, const DatabaseError &error)
{
    // Worded as the editors word a failed write.
    const QString text = tr("The icon category “%1” (%2) could not be saved.").arg(record.title, record.id);
    // Both values go in through one arg call, which replaces the markers in a single pass; with
    // two chained calls a title containing "%2" would take the identifier.
    auto *box = new QMessageBox(QMessageBox::Warning, text, text, QMessageBox::Ok, this);
    box->setInformativeText(error.description);
    box->setDetailedText(error.details);
    // A title that contains markup is shown literally instead of being rendered as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    VisualStyle::fitTitle(box);
    // open returns at once, so the box has to live on the heap and delete itself on closing. Being
    // window modal, it blocks its own window and not the rest of the program.
    box->open();
}
