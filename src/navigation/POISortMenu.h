#pragma once

#include "model/POISortType.h"
#include "navigation/core/POISortMenuContext.h"

#include <QComboBox>

// The "Sort by" menu of a list of points of interest: "Title" and, for an area
// list, "Category", for a category list, "Category Type". The list owns the sort
// choice; the menu shows it and reports every choice the user makes.
class POISortMenu : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(POISortMenu)

public:
    POISortMenu(POISortMenuContext context, POISortType sortType, QWidget *parent = nullptr);

    POISortMenuContext context() const { return m_context; }
    POISortType sortType() const { return m_sortType; }

    // A new context: the entries follow it, and a choice the new context does not
    // offer moves to its counterpart (reported through sortTypeChanged).
    void setContext(POISortMenuContext context);
    // Shows a choice; one the context does not offer shows no entry as selected.
    void setSortType(POISortType sortType);

Q_SIGNALS:
    void sortTypeChanged(POISortType sortType);

private:
    void rebuildEntries();
    void showSortType();

    POISortMenuContext m_context;
    POISortType m_sortType;
    bool m_updating = false;
};
