#pragma once

#include "store/CommandManager.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
class EditorSession;
class QFrame;
class QPushButton;

// The bar of buttons at the bottom of every editor. Updating mode: "Save Changes",
// "Discard Changes" and, where the editor offers it, "Delete …" with its
// confirmation. Creating mode: "Cancel" and "Create …" (Return). A save or create
// held back by an invalid entry (or a record deleted elsewhere) says why in the
// button's tooltip.
//
// In updating mode it is the editor's end of the command channel: it reports on
// itemCanBeSaved whether its record can be saved (once when first shown, then on
// every change of that condition, never per keystroke) and answers each saveItem
// by saving when its own "Save Changes" is enabled. The "Save Changes" button holds
// no shortcut: Ctrl+S belongs to the window's one "Save Changes" action, which sends
// saveItem. Creating mode neither sends nor receives.
//
// Everything it does goes through the session; it decides nothing about records.
class InspectorActions : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InspectorActions)
public:
    // `channel` is used in updating mode only (may be null); `dismiss` closes the
    // creation window (after "Cancel", and once a create was stored).
    InspectorActions(EditorSession &session, CommandManager *channel, std::function<void()> dismiss = {},
                     QWidget *parent = nullptr);
    ~InspectorActions() override;

    EditorSession &session() const { return m_session; }

    QPushButton *saveButton() const { return m_save; }
    QPushButton *discardButton() const { return m_discard; }
    QPushButton *deleteButton() const { return m_delete; }
    QFrame *deleteDivider() const { return m_deleteDivider; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *createButton() const { return m_create; }
    QMessageBox *deleteConfirmation() const { return m_confirmation; }

    // Stops listening to and reporting on the command channel (the editor is going away).
    void detachFromChannel();

    // Texts, with the kind label inserted.
    static QString deleteButtonText(const QString &itemTypeLabel);  // "Delete Area…"
    static QString deleteTitleText(const QString &itemTypeLabel);   // "Delete Area?"
    static QString deleteMessageText(const QString &itemTypeLabel); // "Do you want to delete this area? …"
    static QString createButtonText(const QString &itemTypeLabel);  // "Create Area"

    // Return in a creation window: creates when "Create …" is enabled.
    bool triggerDefaultAction();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void update();
    void updateDeleteOffer();
    void report();
    void receiveSaveItem();
    void showDeleteConfirmation();

    EditorSession &m_session;
    QPointer<CommandManager> m_channel;
    std::function<void()> m_dismiss;
    bool m_shown = false;

    QPushButton *m_save = nullptr;
    QPushButton *m_discard = nullptr;
    QFrame *m_deleteDivider = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_create = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
