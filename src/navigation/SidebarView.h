#pragma once

#include <QListView>

class FirestoreManager;
class SelectionManager;
class SidebarModel;

// The first column of a main window: the resorts grouped by type and the fixed
// entries of "Data" and "Visual Style". A click anywhere on an entry's row makes it
// the window's sidebar selection; the view's own selection is not used.
class SidebarView : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarView)
public:
    static constexpr int minimumColumnWidth = 200;

    SidebarView(const FirestoreManager &store, SelectionManager &selection, QWidget *parent = nullptr);
    ~SidebarView() override;

    SidebarModel *sidebarModel() const { return m_model; }

private:
    void activate(const QModelIndex &index);

    SelectionManager &m_selection;
    SidebarModel *m_model = nullptr;
};
