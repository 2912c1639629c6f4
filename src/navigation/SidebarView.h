#pragma once

#include "navigation/FocusFrameListView.h"

class FirestoreManager;
class SelectionManager;
class SidebarModel;

// The first column of a main window: the resorts grouped by type and the fixed
// entries of "Data" and "Visual Style". A click anywhere on an entry's row makes it
// the window's sidebar selection; the view's own selection is not used. The arrow
// keys, Home, End, Page Up and Page Down select the entries as clicks would.
class SidebarView : public FocusFrameListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarView)
public:
    static constexpr int minimumColumnWidth = 200;

    SidebarView(const FirestoreManager &store, SelectionManager &selection, QWidget *parent = nullptr);
    ~SidebarView() override;

    SidebarModel *sidebarModel() const { return m_model; }

    // The row of the selected entry, or -1; an entry just chosen with the keyboard
    // counts until its posted selection has run.
    int currentRow() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate(const QModelIndex &index);

    SelectionManager &m_selection;
    int m_pendingRow = -1;
    int m_pendingSelections = 0;
    SidebarModel *m_model = nullptr;
};
