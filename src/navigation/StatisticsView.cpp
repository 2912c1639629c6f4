/*
 * Counts the store's records into titled sections and shows each section as a framed group of
 * labels and count badges. Each connected store signal leads to refresh(), which has sections()
 * compute all the counts again and compares them with m_shown. The widgets are rebuilt only when
 * the two differ, so m_shown is both the record of what is on screen and the test for whether
 * there is anything to do.
 */
#include "navigation/StatisticsView.h"

#include "model/ImageAsset.h"
#include "store/FirestoreManager.h"
#include "style/CountBadge.h"
#include "style/VisualStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <tuple>
#include <type_traits>

namespace {

// Goes over the records once for each case of the enum, which suits short lists. The rows come in
// the order of allCases(), and a case without records still gets its row, with a count of 0.
template<typename Record, typename Enum, typename Key, typename TitleOf>
QList<StatisticsView::Row> countBy(const QList<Record> &records, Key key, TitleOf titleOf)
{
    QList<StatisticsView::Row> rows;
    for (Enum value : Enum::allCases()) {
        const qsizetype count =
            std::count_if(records.begin(), records.end(), [&](const Record &record) { return key(record) == value; });
        rows.append({titleOf(value), count});
    }
    return rows;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    return VisualStyle::plainTextLabel(text, parent);
}

} // namespace

QList<StatisticsView::Section> StatisticsView::sections(const FirestoreManager &store)
{
    QList<Section> sections;
    sections.append({tr("Resorts"), store.resorts().size(),
                     countBy<Resort, ResortType>(
                         store.resorts(), [](const Resort &r) { return r.type; },
                         [](ResortType t) { return t.pluralTitle(); })});
    sections.append({tr("Locations"), store.locations().size(),
                     countBy<Location, LocationType>(
                         store.locations(), [](const Location &l) { return l.type; },
                         [](LocationType t) { return t.pluralTitle(); })});
    sections.append({tr("Areas"), store.areas().size(),
                     countBy<Area, AreaType>(
                         store.areas(), [](const Area &a) { return a.type; },
                         [](AreaType t) { return t.pluralTitle(); })});
    // The points of interest are many: counted in one pass.
    std::array<qsizetype, std::tuple_size_v<std::remove_cvref_t<decltype(Category::allCases())>>> perCategory{};
    // The category's value is the index into the array, so the values must run from 0 without
    // gaps; the array has as many slots as allCases() has entries.
    for (const POI &poi : store.pois())
        ++perCategory[std::size_t(Category::Value(poi.category))];
    QList<Row> categoryRows;
    for (const Category category : Category::allCases())
        categoryRows.append({category.title(), perCategory[std::size_t(Category::Value(category))]});
    sections.append({tr("Points of Interest"), store.pois().size(), categoryRows});
    // The total and the row count different things here: the total is the number of icons known to
    // ImageAsset, the row the number of icon categories in the store. No signal reports the icons,
    // so their number is read again only along with the rest.
    sections.append({tr("Icons"), ImageAsset::allIcons().size(),
                     {{tr("Icon Categories"), store.iconCategories().size()}}});
    return sections;
}

StatisticsView::StatisticsView(const FirestoreManager &store, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
{
    setObjectName(QStringLiteral("StatisticsView"));
    setMinimumSize(300, 300);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    m_form = new QWidget(scroll);
    m_formLayout = new QVBoxLayout(m_form);
    m_formLayout->setContentsMargins(20, 20, 20, 20);
    m_formLayout->setSpacing(16);
    scroll->setWidget(m_form);

    // The signals can stand in one list because their pointers have the same type. Each one
    // recomputes all the sections, whichever array changed.
    for (auto signal : {&FirestoreManager::resortsChanged, &FirestoreManager::locationsChanged,
                        &FirestoreManager::areasChanged, &FirestoreManager::poisChanged,
                        &FirestoreManager::iconCategoriesChanged})
        connect(&store, signal, this, &StatisticsView::refresh);
    // Must come last: it fills m_formLayout, which has to exist by then.
    refresh();
}

StatisticsView::~StatisticsView() = default;

void StatisticsView::refresh()
{
    // The pointer turns null when the store is destroyed; the last counts then stay on screen.
    if (!m_store)
        return;
    QList<Section> fresh = sections(*m_store);
    // A delivery that leaves every title and count as it was, such as a renamed resort, keeps the
    // existing widgets.
    if (fresh == m_shown && m_formLayout->count() > 0)
        return;
    m_shown = std::move(fresh);

    // takeAt() hands over the item but not its widget, so both are deleted. Deleting a group's
    // frame takes its labels, badges and inner layouts with it; for the closing stretch widget()
    // is null, and deleting null does nothing.
    while (QLayoutItem *item = m_formLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int s = 0; s < m_shown.size(); ++s) {
        const Section &section = m_shown[s];
        auto *group = new QFrame(m_form);
        group->setFrameShape(QFrame::StyledPanel);
        group->setObjectName(QStringLiteral("statisticsSection"));
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(12, 8, 12, 8);
        groupLayout->setSpacing(0);

        auto *header = new QHBoxLayout;
        auto *title = plainLabel(section.title, group);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        header->addWidget(title);
        header->addStretch();
        header->addWidget(new CountBadge(section.total, true, group));
        groupLayout->addLayout(header);

        // The rows of the first four sections get 2 pixels above and below, those of the fifth,
        // the icons, none. This relies on the order in which sections() appends them.
        const bool padded = s < 4;
        for (const Row &row : section.rows) {
            auto *line = new QHBoxLayout;
            line->setContentsMargins(0, padded ? 2 : 0, 0, padded ? 2 : 0);
            line->addWidget(plainLabel(row.title, group));
            line->addStretch();
            line->addWidget(new CountBadge(row.count, false, group));
            groupLayout->addLayout(line);
        }
        m_formLayout->addWidget(group);
    }
    // Takes up the spare height so that the groups stay together at the top.
    m_formLayout->addStretch();
}
