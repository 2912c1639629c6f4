#pragma once

#include "store/CommandManager.h"
#include "store/ItemKind.h"

#include <QPointer>
#include <QWidget>
class FirestoreManager;
#include "inspectors/InspectorEditor.h"
class QLabel;
class SelectionManager;

// The content of a main window's inspector column. From the window's selection it
// decides what is looked at and shows exactly one thing: the editor of that
// record's kind (updating mode), "No Item Selected", "Not Implemented Yet", or
// nothing.
//
// - No sidebar entry: nothing. A sidebar resort and no content record: the resort
//   editor for the store's record of that resort (nothing when the store has none);
//   another sidebar entry: "No Item Selected".
// - A content record: by the kind of its identifier in the store: the location, area,
//   point-of-interest or icon-category editor; "No Item Selected" for a category;
//   "Not Implemented Yet" for a resort or an identifier the store does not hold.
//
// While the decision stays on one branch the editor stays, with its state. The
// editor is handed the selected identifier when it changes and follows the store's
// record of it by itself; an unsaved edit of a record deleted elsewhere
// keeps its editor until the user discards it. The decision is made once the
// selection's posted changes have all run, so a change posted in two steps
// (sidebar, then content) never tears down the editor in between.
class Inspector : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Inspector)
public:
    enum class Branch {
        nothing,
        resort,
        noItemSelectedForSidebar,
        location,
        area,
        noItemSelectedForCategory,
        poi,
        iconCategory,
        notImplemented,
    };
    Q_ENUM(Branch)

    Inspector(FirestoreManager &store, SelectionManager &selection, CommandManager *channel,
              QWidget *parent = nullptr);
    ~Inspector() override;

    static QString noItemSelectedText();    // "No Item Selected"
    static QString notImplementedYetText(); // "Not Implemented Yet"

    // What the selection and the store decide now.
    Branch decide() const;
    Branch branch() const { return m_branch; }
    // The editor shown now (null for the labels and for nothing).
    InspectorEditor *editor() const { return m_editor; }
    QLabel *label() const { return m_label; }

    // Applies the decision now (normally done once the posted changes have run).
    void evaluate();

private:
    void scheduleEvaluation();
    void showBranch(Branch branch);
    // The identifier of the record looked at: the primary record, else the sidebar's.
    QString selectedID() const;

    FirestoreManager &m_store;
    SelectionManager &m_selection;
    QPointer<CommandManager> m_channel;
    Branch m_branch = Branch::nothing;
    bool m_scheduled = false;
    QString m_givenID; // the identifier last handed to the editor
    QPointer<QWidget> m_content;
    QPointer<InspectorEditor> m_editor;
    QLabel *m_label = nullptr;
};
