/*
 * Fills a combo box with the choices of its context and keeps the current sort type beside it. A
 * user's choice arrives through activated, which setCurrentIndex does not trigger; the code's own
 * changes go through showSortType. Only setContext and the user's choice emit sortTypeChanged.
 */
#include "navigation/POISortMenu.h"

#include <QSignalBlocker>

POISortMenu::POISortMenu(POISortMenuContext context, POISortType sortType, QWidget *parent)
    : QComboBox(parent)
    , m_context(context)
    , m_sortType(sortType)
{
    setAccessibleName(tr("Sort by"));
    setToolTip(tr("Sort by"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    rebuildEntries();
    connect(this, &QComboBox::activated, this, [this](int index) {
        const auto chosen = POISortType::fromString(itemData(index).toString());
        // Choosing the entry already in force reports nothing, nor does a string that names no
        // sort type.
        if (!chosen || *chosen == m_sortType)
            return;
        m_sortType = *chosen;
        Q_EMIT sortTypeChanged(m_sortType);
    });
}

void POISortMenu::setContext(POISortMenuContext context)
{
    if (context == m_context)
        return;
    m_context = context;
    rebuildEntries();
    // The entries are rebuilt before this, since showSortType can only select an entry that
    // exists.
    const POISortType remapped = POISortMenuContexts::remapped(context, m_sortType);
    if (remapped != m_sortType) {
        m_sortType = remapped;
        showSortType();
        Q_EMIT sortTypeChanged(m_sortType);
    }
}

void POISortMenu::setSortType(POISortType sortType)
{
    m_sortType = sortType;
    showSortType();
}

void POISortMenu::rebuildEntries()
{
    const QSignalBlocker blocker(this);
    clear();
    // The labels are the sort types' string values, shown as they are.
    for (const POISortType choice : POISortMenuContexts::choices(m_context)) {
        addItem(choice.stringValue(), choice.stringValue());
        setItemData(count() - 1, choice.stringValue(), Qt::ToolTipRole);
    }
    showSortType();
}

void POISortMenu::showSortType()
{
    const QSignalBlocker blocker(this);
    // findData gives -1 for a value not in the list, and index -1 selects nothing.
    setCurrentIndex(findData(m_sortType.stringValue()));
}
