#pragma once

#include "store/ItemKind.h"

#include <QPointer>
#include <QWidget>

class FirestoreManager;
class InspectorEditor;
class SelectionManager;

// A window that creates one record: "New Resort", "New Location", "New Area",
// "New Point of Interest" or "New Icon Category". It hosts the kind's editor in
// creating mode over the creation windows' shared selection, prepares a fresh
// template each time it is shown, and closes after "Cancel" or once the record was
// stored; a failed create leaves it open with what was typed and shows the error.
// Return creates while "Create …" is enabled. It opens at the size its form needs
// (within the screen) with the caret in the title.
class CreationWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreationWindow)
public:
    static constexpr int minimumSide = 400;
    static constexpr int defaultWidth = 500;

    CreationWindow(ItemKind kind, const QString &title, FirestoreManager &store, SelectionManager &selection,
                   QWidget *parent = nullptr);
    ~CreationWindow() override;

    ItemKind kind() const { return m_kind; }
    // The kind's editor; null for a kind that has none.
    InspectorEditor *editor() const { return m_editor; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitToForm();

    const ItemKind m_kind;
    InspectorEditor *m_editor = nullptr;
    bool m_sized = false;
};
