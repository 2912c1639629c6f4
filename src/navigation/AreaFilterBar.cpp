/*
 * Shows one checkable segment per area filter type in an exclusive group, using the enum value as
 * button id. A click returns that id, which is turned back into a type, stored and announced
 * through filterTypeChanged().
 */
#include "navigation/AreaFilterBar.h"

#include "navigation/FilterBarStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

AreaFilterBar::AreaFilterBar(AreaFilterType filterType, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
    , m_filterType(filterType)
{
    setAccessibleName(tr("Filter content by"));
    auto *layout = new QHBoxLayout(this);
    FilterBarStyle::applyLayout(layout);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    for (const AreaFilterType type : AreaFilterType::allCases()) {
        auto *segment = new QToolButton(this);
        segment->setText(type.title());
        segment->setObjectName(type.id());
        segment->setCheckable(true);
        segment->setFont(FilterBarStyle::controlFont(font()));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_group->addButton(segment, int(AreaFilterType::Value(type)));
        segments->addWidget(segment);
    }
    m_group->setExclusive(true);
    layout->addLayout(segments, 1);
    setFixedHeight(FilterBarStyle::height);
    setFilterType(filterType);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // The id serves as an index, so allCases() must list the types at the positions given by
        // their enum values.
        const AreaFilterType chosen = AreaFilterType::allCases()[std::size_t(id)];
        // Clicking the segment that is already checked still reports a click, but is no new
        // choice.
        if (chosen == m_filterType)
            return;
        m_filterType = chosen;
        Q_EMIT filterTypeChanged(m_filterType);
    });
}

// Emits no filterTypeChanged(): setChecked() does not trigger idClicked, so the owner can set the
// type without hearing its own change back.
void AreaFilterBar::setFilterType(AreaFilterType filterType)
{
    m_filterType = filterType;
    if (QAbstractButton *button = m_group->button(int(AreaFilterType::Value(filterType))))
        button->setChecked(true);
}

void AreaFilterBar::paintEvent(QPaintEvent *)
{
    FilterBarStyle::paintBackground(this);
}
