/*
 * Lets the user search a catalogue of icons and choose one, either embedded in another widget or
 * in a popover beside an anchor. sections() sorts the names into groups, rebuildSections() makes a
 * widget of each group, and each widget filters its own icons by the search text. After building
 * or filtering, updateScrollHeight() fits the scroll area to the content, and placePopover() then
 * fits the popover to the screen. A tile click and the clear button both go through choose().
 */
#include "icons/IconPicker.h"

#include "icons/IconGridView.h"
#include "icons/IconSearch.h"
#include "icons/SearchField.h"
#include "model/ImageAsset.h"
#include "store/FirestoreManager.h"
#include "style/VisualStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int standardPadding = 12;

} // namespace

IconPickerSection::IconPickerSection(const QStringList &icons, const std::optional<QString> &header,
                                     bool bottomDivider, int columnCount, QWidget *parent)
    : QWidget(parent)
    , m_icons(icons)
    , m_header(header)
    , m_bottomDivider(bottomDivider)
    , m_grid(new IconGridView(columnCount, IconPicker::tileIconSize, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (header) {
        m_headerLabel = VisualStyle::plainTextLabel(*header, this);
        m_headerLabel->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        m_headerLabel->setContentsMargins(standardPadding, standardPadding, standardPadding, 0);
        QPalette palette = m_headerLabel->palette();
        palette.setColor(QPalette::WindowText, VisualStyle::secondaryColor());
        m_headerLabel->setPalette(palette);
        layout->addWidget(m_headerLabel);
    }
    m_gridBox = new QHBoxLayout;
    m_gridBox->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    m_gridBox->addWidget(m_grid, 0, Qt::AlignLeading | Qt::AlignTop);
    m_gridBox->addStretch(1);
    layout->addLayout(m_gridBox);
    if (bottomDivider) {
        m_divider = VisualStyle::divider(this);
        layout->addWidget(m_divider);
    }
    // The grid receives its icons only through the filter, so this call fills it for the first
    // time. It has to come after m_gridBox is created, which setSearchText() uses.
    setSearchText(QString());
}

const QStringList &IconPickerSection::shownIcons() const
{
    return m_grid->icons();
}

void IconPickerSection::setSearchText(const QString &searchText)
{
    // Filters the full list, not the icons shown now, so that shortening the search text brings
    // icons back.
    const QStringList filtered = IconSearch::filterIcons(m_icons, searchText);
    m_grid->setIcons(filtered);
    // The grid's new height counts in the section's size, and in the picker's, at once.
    m_gridBox->invalidate();
    updateGeometry();
    // A section without a match disappears together with its header and divider.
    setVisible(!filtered.isEmpty());
}

void IconPickerSection::setTileColor(const QColor &color)
{
    m_grid->tileDelegate()->setTileColor(color);
    // The delegate does not tell the view about a new colour, so the repaint has to be requested
    // here.
    m_grid->viewport()->update();
}

void IconPickerSection::setSelectedIcon(const QString &icon)
{
    m_grid->tileDelegate()->setSelectedIcon(icon);
    m_grid->viewport()->update();
}

IconPicker::IconPicker(FirestoreManager *manager, const QString &icon, const QString &defaultIcon,
                       const QStringList &searchSuggestions, const QList<IconCategoryUsage> &usage,
                       bool showAllIcons, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_icon(icon)
    , m_defaultIcon(defaultIcon)
    , m_searchSuggestions(searchSuggestions)
    , m_usage(usage)
    , m_showAllIcons(showAllIcons)
    , m_searchField(new SearchField(tr("Search"), {}, this))
    , m_clearButton(new QPushButton(tr("Clear Icon"), this))
    , m_scrollArea(new QScrollArea(this))
    , m_content(new QWidget)
    , m_sectionsLayout(new QVBoxLayout(m_content))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    header->addWidget(m_searchField, 1, Qt::AlignVCenter);
    // The destructive role: shown in the destructive (red) colour.
    QPalette destructive = m_clearButton->palette();
    destructive.setColor(QPalette::ButtonText, VisualStyle::color(Theme::ItemColor(Theme::ItemColor::red)));
    m_clearButton->setPalette(destructive);
    // In a dialog, an auto-default button could be pressed by Return, which would clear the icon
    // while the user types a search.
    m_clearButton->setAutoDefault(false);
    header->addWidget(m_clearButton, 0, Qt::AlignVCenter);
    layout->addLayout(header);
    layout->addWidget(VisualStyle::divider(this));

    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(0);
    // The stretch stays last and keeps the sections at the top; rebuildSections() inserts them in
    // front of it.
    m_sectionsLayout->addStretch(1);
    // m_content was created without a parent; the scroll area takes ownership of it here.
    m_scrollArea->setWidget(m_content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_scrollArea);

    connect(m_searchField, &SearchField::searchTextChanged, this, &IconPicker::setSearchText);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { choose(m_defaultIcon); });
    // The manager may be null; the sections are then built just once, without category groups.
    if (m_manager)
        connect(m_manager, &FirestoreManager::iconCategoriesChanged, this, &IconPicker::rebuildSections);

    rebuildSections();
    m_searchField->setFocus();
}

// Creates the picker as a child of the anchor and shows it. It deletes itself when closed, so the
// returned pointer must not be used after that.
IconPicker *IconPicker::popUp(QWidget *anchor, FirestoreManager *manager, const QString &icon,
                              const QString &defaultIcon, const QStringList &searchSuggestions,
                              const QList<IconCategoryUsage> &usage, bool showAllIcons,
                              const QColor &iconBackgroundColor)
{
    auto *picker = new IconPicker(manager, icon, defaultIcon, searchSuggestions, usage, showAllIcons, anchor);
    // A popover, no window: no frame around it.
    picker->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setIconBackgroundColor(iconBackgroundColor);
    picker->m_anchor = anchor;
    // The side with more room, decided once: searching never moves the search field.
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        const QRect at(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        // Sizes the picker first, so that height() below reflects its content.
        picker->adjustSize();
        // Goes above only if the picker does not fit below and there is more room above. On a
        // screen from 0 to 1079, with an anchor from 700 to 729 and a picker 500 high, 729 + 500
        // passes 1079 and 700 exceeds 350, so it opens above.
        picker->m_above = at.bottom() + picker->height() > available.bottom()
                          && at.top() - available.top() > available.bottom() - at.bottom();
    }
    picker->placePopover();
    picker->show();
    picker->m_searchField->setFocus();
    return picker;
}

void IconPicker::placePopover()
{
    // An embedded picker has no anchor and leaves its position to its parent's layout.
    if (!m_anchor)
        return;
    const QRect at(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QScreen *screen = m_anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The sections scroll within the room the screen leaves on the popover's side.
    const int room = screen ? (m_above ? at.top() - available.top() : available.bottom() - at.bottom()) : 0;
    // Brings the layout up to date, so the heights read below belong to the current content.
    layout()->activate();
    int scrollHeight = m_scrollArea->height();
    // The size hint minus the scroll area's height is what the search row and divider need. With a
    // hint of 480, a scroll height of 400 and room for 350, the scroll area gets 350 - 80 = 270.
    // This step can only shrink it; updateScrollHeight() sets the larger height again when the
    // content changes.
    if (screen)
        scrollHeight = std::max(0, std::min(scrollHeight, room - (sizeHint().height() - m_scrollArea->height())));
    m_scrollArea->setFixedHeight(scrollHeight);
    layout()->activate();
    const QSize size(std::max(minimumSizeHint().width(), sizeHint().width()), sizeHint().height());
    // Centred on the anchor and touching its edge. QRect::bottom() is the last row inside the
    // rectangle, hence the + 1 below the anchor.
    QPoint position(at.center().x() - size.width() / 2, m_above ? at.top() - size.height() : at.bottom() + 1);
    if (screen) {
        // The inner max() keeps the upper bound from falling under the lower one, which std::clamp
        // does not allow; a popover wider than the screen is then aligned with its left edge.
        position.setX(std::clamp(position.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
        position.setY(std::clamp(position.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    setGeometry(QRect(position, size));
}

// Moves the selection mark without emitting iconChanged; choose() does that for the user's
// choices.
void IconPicker::setIcon(const QString &icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    for (IconPickerSection *section : sectionViews())
        section->setSelectedIcon(selectedTile());
}

void IconPicker::setSearchText(const QString &searchText)
{
    // Kept so that sections rebuilt during a search start with the same filter.
    m_searchText = searchText;
    // Text that came from the field is already equal and is not written back; text set by a caller
    // is copied into it.
    if (m_searchField->text() != searchText)
        m_searchField->setText(searchText);
    for (IconPickerSection *section : sectionViews())
        section->setSearchText(searchText);
    updateScrollHeight();
}

void IconPicker::setIconBackgroundColor(const QColor &color)
{
    m_iconBackgroundColor = color;
    for (IconPickerSection *section : sectionViews())
        section->setTileColor(tileColor());
}

QColor IconPicker::tileColor() const
{
    // An invalid colour means that none was given.
    return m_iconBackgroundColor.isValid() ? m_iconBackgroundColor : VisualStyle::interfaceColor();
}

namespace {

// The suggestion words, each without punctuation and blanks and lower-cased; empty
// words (between consecutive blanks) match nothing and are left out.
QStringList suggestionWords(const QStringList &searchSuggestions)
{
    const QLocale locale;
    QStringList words;
    for (const QString &text : searchSuggestions) {
        qsizetype start = 0;
        // Runs one step past the end so that the last word, which no blank follows, is closed as
        // well: "car park" is cut at i = 3 and at i = 8.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text.at(i) != u' ' && text.at(i) != u'\t')
                continue;
            const QString word = IconSearch::normalizedIconSearchText(text.sliced(start, i - start));
            start = i + 1;
            // Every string contains the empty string, so one empty word would make every icon a
            // suggestion.
            if (!word.isEmpty())
                words.append(locale.toLower(word));
        }
    }
    return words;
}

bool matchesSuggestion(const QString &icon, const QStringList &words)
{
    if (words.isEmpty())
        return false;
    const QString shortName = IconSearch::foldedShortIconName(icon);
    for (const QString &word : words) {
        // Tests both directions: for a folded name "park", the longer word "parking" matches and
        // so does the shorter "par".
        if (word.contains(shortName) || shortName.contains(word))
            return true;
    }
    return false;
}

} // namespace

QString IconPicker::selectedTile() const
{
    // A name in another normalisation form is the catalog's name.
    return ImageAsset::catalogName(m_icon).value_or(m_icon);
}

// Splits the suggestions on each call; a loop over many icons should prepare the words once, as
// sections() does.
bool IconPicker::isSuggested(const QString &icon, const QStringList &searchSuggestions)
{
    return matchesSuggestion(icon, suggestionWords(searchSuggestions));
}

bool IconPicker::isIconAvailable(const QString &icon) const
{
    // Such names need no manager; all others are available only if there is one and it agrees.
    if (m_showAllIcons && icon.startsWith(QStringLiteral("Icon/")))
        return true;
    return m_manager && m_manager->isIconAvailable(icon, m_usage);
}

// One shared usage is enough; an empty m_usage matches no category.
bool IconPicker::categoryMatchesUsage(const IconCategory &category) const
{
    for (const IconCategoryUsage usage : m_usage) {
        if (category.usage.contains(usage))
            return true;
    }
    return false;
}

// Suggested icons are taken out of the category groups, which draw on `remaining`, but appear
// again in the full list, which uses `available`. Groups may be empty, because their widgets then
// hide themselves.
QList<IconPicker::Section> IconPicker::sections() const
{
    const QStringList words = suggestionWords(m_searchSuggestions);
    QStringList suggested;
    QStringList remaining;
    QStringList available;
    for (const QString &icon : ImageAsset::allIcons()) {
        if (!isIconAvailable(icon))
            continue;
        available.append(icon);
        if (matchesSuggestion(icon, words))
            suggested.append(icon);
        else
            remaining.append(icon);
    }

    QList<Section> result;
    result.append({tr("Suggested Icons"), suggested, true});
    if (!m_showAllIcons) {
        if (m_manager) {
            for (const IconCategory &category : m_manager->iconCategories()) {
                if (!categoryMatchesUsage(category))
                    continue;
                // Names compare canonically; catalog names are composed.
                QSet<QString> listed;
                listed.reserve(category.icons.size());
                for (const QString &name : category.icons)
                    listed.insert(ImageAsset::composedName(name));
                QStringList icons;
                // Walking `remaining` instead of the category's own list keeps the catalogue's
                // order and shows a name listed twice just once.
                for (const QString &icon : std::as_const(remaining)) {
                    if (listed.contains(icon))
                        icons.append(icon);
                }
                result.append({category.title, icons, true});
            }
            const QStringList uncategorized = m_manager->uncategorizedIcons();
            if (!uncategorized.isEmpty())
                result.append({tr("Other Icons"), uncategorized, false});
        }
    } else {
        result.append({std::nullopt, available, false});
    }
    return result;
}

QList<IconPickerSection *> IconPicker::sectionViews() const
{
    // The content widget's direct children serve as the list of sections, so there is no second
    // list to keep in step.
    return m_content->findChildren<IconPickerSection *>(Qt::FindDirectChildrenOnly);
}

void IconPicker::rebuildSections()
{
    const QList<Section> next = sections();
    // Unchanged groups keep their widgets, which avoids needless rebuilding when the categories
    // are reported as changed.
    if (next == m_sections && !sectionViews().isEmpty())
        return;
    m_sections = next;
    // Deleted at once rather than with deleteLater(), so that sectionViews() finds only the new
    // sections afterwards. The loop runs over a separate list, which the deletion does not alter.
    for (IconPickerSection *section : sectionViews())
        delete section;
    int position = 0;
    for (const Section &section : std::as_const(m_sections)) {
        auto *view = new IconPickerSection(section.icons, section.header, section.bottomDivider, columnCount,
                                           m_content);
        view->setTileColor(tileColor());
        view->setSelectedIcon(selectedTile());
        view->setSearchText(m_searchText);
        connect(view->grid(), &IconGridView::iconClicked, this, &IconPicker::choose);
        connect(view->grid(), &IconGridView::iconContextMenuRequested, this, &IconPicker::showIconMenu);
        m_sectionsLayout->insertWidget(position++, view);
    }
    updateScrollHeight();
}

void IconPicker::updateScrollHeight()
{
    m_content->adjustSize();
    const int contentHeight = m_content->sizeHint().height();
    // Short content makes the area shrink; longer content scrolls.
    m_scrollArea->setFixedHeight(std::min(contentHeight, maximumScrollHeight));
    int width = 0;
    // Grid width depends on the column count and not on the icons shown, so a search does not
    // change the picker's width.
    for (IconPickerSection *section : sectionViews())
        width = std::max(width, section->grid()->gridWidth());
    if (width == 0)
        width = IconGridView::gridWidthFor(columnCount, tileIconSize);
    // Room for the scroll bar is reserved even while it is hidden, so that it does not cover the
    // last column when it appears.
    m_scrollArea->setMinimumWidth(width + 2 * standardPadding + m_scrollArea->verticalScrollBar()->sizeHint().width());
    placePopover();
}

void IconPicker::showIconMenu(const QString &icon, const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The name is captured by value because popup() returns at once and the action runs later.
    menu->addAction(tr("Copy Name"), this, [icon] { IconSearch::copyIconName(icon); });
    menu->popup(globalPos);
}

// Emits even if the icon was already chosen, since the early return in setIcon() skips only the
// marking. Dismissal comes last because closing the popover leads to its deletion.
void IconPicker::choose(const QString &icon)
{
    setIcon(icon);
    Q_EMIT iconChanged(icon);
    dismiss();
}

void IconPicker::dismiss()
{
    Q_EMIT dismissRequested();
    // Only a popover closes itself; an embedded picker just emits the request and leaves the rest
    // to its owner.
    if (isWindow() && windowFlags().testFlag(Qt::Popup))
        close();
}
