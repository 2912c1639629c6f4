#pragma once

#include "inspectors/sessions/EditorSession.h"
#include "model/EditingContext.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AdaptiveScrollArea;
class CommandManager;
class QLabel;
class QMessageBox;
class FirestoreManager;
class InspectorActions;
class InspectorForm;
class SelectionManager;

// What an editor is built with, in the inspector column or in a creation window.
struct EditorEnvironment
{
    FirestoreManager *store = nullptr;
    SelectionManager *selection = nullptr;
    // The command channel; null in creation windows.
    CommandManager *channel = nullptr;
    EditingContext context = EditingContext::updating;
    // Closes the creation window.
    std::function<void()> dismiss;
    // Shows a failed write to the user; it outlives the editor.
    EditorSession::FailureReporter reportFailure;
};

// The frame of every record editor: the form in adaptive scrolling with the action
// bar below it, outside the scrolling. A kind's editor derives from it, builds its
// session and rows, then calls finishSetup.
class InspectorEditor : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InspectorEditor)
public:
    ~InspectorEditor() override;

    EditorSession &session() const { return *m_session; }
    // The line above the action bar that says the record changed (with the changed
    // fields in its tooltip) or was deleted elsewhere; hidden otherwise.
    QLabel *elsewhereLine() const { return m_elsewhereLine; }
    // The dialog shown while a save waits for the user's answer to a conflict.
    QMessageBox *conflictDialog() const;

    // The name users know a document field by ("title" -> "Title").
    static QString fieldLabel(const QString &field);
    // A stored value as the conflict dialog shows it, shortened when long.
    static QString valueText(const std::optional<DocumentValue> &value);
    static QString keepMineText();    // "Keep My Changes"
    static QString useStoredText();   // "Use Stored Version"
    InspectorForm *form() const { return m_form; }
    AdaptiveScrollArea *scrollArea() const { return m_scroll; }
    InspectorActions *actions() const { return m_actions; }
    const EditorEnvironment &environment() const { return m_environment; }

    // Updating mode: the frame hands the identifier of the record to show (the
    // sidebar resort, or the selected record); see EditorSession::showStored.
    void showRecord(const QString &id) { m_session->showStored(id); }

    // The editor is going away: it no longer answers or reports on the channel.
    void detach();

    // A row's way of showing the session's record; refresh() runs them in order.
    void addRefresher(std::function<void(EditorSession::ChangeOrigin)> refresher);

protected:
    InspectorEditor(const EditorEnvironment &environment, QWidget *parent);
    // Adds the action bar for the session and shows the session's record.
    void finishSetup(EditorSession *session);
    // Shows the session's edited copy in the rows. `origin` tells whether the
    // user's own edit caused the change (fields being typed in are left alone).
    virtual void refresh(EditorSession::ChangeOrigin origin);

    // Something read from the store beside the record changed (picker entries).
    virtual void refreshStoreDependent() {}

private:
    void showStoreState();
    void showConflict(const SaveConflict &conflict, const QString &recordName);

    EditorEnvironment m_environment;
    EditorSession *m_session = nullptr;
    InspectorForm *m_form;
    AdaptiveScrollArea *m_scroll;
    InspectorActions *m_actions = nullptr;
    QLabel *m_elsewhereLine = nullptr;
    QPointer<QMessageBox> m_conflictDialog;
    QList<std::function<void(EditorSession::ChangeOrigin)>> m_refreshers;
};
