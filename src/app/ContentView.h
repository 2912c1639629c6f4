#pragma once

#include "platform/DocumentDatabase.h"
#include "platform/SignInService.h"

#include <QAbstractItemView>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>

class AppLock;

class AuthenticationView;
class CommandManager;
class FirestoreManager;
class Inspector;
class KeptPassphrase;
class QLabel;
class QAction;
class QMenu;
class QMessageBox;
class QSplitter;
class QToolBar;
class QToolButton;
class SelectionManager;
class SidebarView;

// The root of every main window: the sidebar, the content columns and the inspector
// column side by side; the window title from the selection; the "Create Item"
// toolbar menu; the lock sheet while the application is locked; and the anonymous
// sign-in each time the window is shown, with the alert that ends the application
// when it fails. Each window owns its own SelectionManager.
class ContentView : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentView)
public:
    // What a main window uses of the application.
    struct Services
    {
        FirestoreManager *store = nullptr;
        CommandManager *commandManager = nullptr;
        AppLock *lock = nullptr;
        KeptPassphrase *keptPassphrase = nullptr;
        std::function<bool(const QString &text)> isUnlockPassphrase;
        SignInService *signIn = nullptr;
        // Opens a window of a scene by its identifier.
        std::function<void(const QString &identifier)> openWindow;
        // Ends the application with exit status 0.
        std::function<void()> quit;
    };

    static constexpr int sidebarMinimumWidth = 200;
    static constexpr int sidebarIdealWidth = 220;
    // Every content column is at least this wide; the area holds up to three.
    static constexpr int contentMinimumColumnWidth = 200;
    static constexpr int contentIdealColumnWidth = 240;
    static constexpr int inspectorMinimumWidth = 350;
    static constexpr int inspectorIdealWidth = 400;
    static constexpr int inspectorMaximumWidth = 500;
    static constexpr int defaultHeight = 700;

    // The size a new main window opens at: the sidebar, three content columns and
    // the inspector at their ideal widths, within the screen's available area.
    static QSize defaultSize();
    // The window title for a navigation title, shown exactly as the title reads.
    static QString windowTitleText(const QString &title);

    static QString authenticationFailedTitle();   // "Authentication Failed"
    static QString authenticationFailedMessage(); // "The authentication with the database failed. ..."
    static QString quitButtonText();              // "Quit ZEFA"
    static QString createItemText();              // "Create Item"
    // The status line that names the stored documents that could not be read, or an
    // empty text when there are none.
    static QString unreadableDocumentsText(const FirestoreManager &store);
    // "Can't reach the database. Retrying…"
    static QString cannotReachText();
    // The status line while the database cannot be reached or the sign-in cannot be
    // renewed, or an empty text while everything is fine.
    static QString connectionText(const DatabaseReachability &reachability,
                                  const std::optional<SignInProblem> &signInProblem);

    explicit ContentView(Services services, QWidget *parent = nullptr);
    ~ContentView() override;

    SelectionManager &selectionManager() const { return *m_selection; }

    // Whether the window's content holds the keyboard focus; content rows draw their
    // emphasis while it is true. Setting it moves the focus to the content or away.
    bool contentFocused() const { return m_contentFocused; }
    void setContentFocused(bool focused);

    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show);

    SidebarView *sidebar() const { return m_sidebar; }
    QWidget *contentArea() const { return m_contentArea; }
    QWidget *inspectorColumn() const { return m_inspector; }
    QSplitter *splitView() const { return m_split; }
    QToolButton *createItemButton() const { return m_createItemButton; }
    QMenu *createItemMenu() const { return m_createItemMenu; }
    // The lists the keyboard moves between with Tab and Shift+Tab, in that order: the
    // sidebar, then the lists of the content columns from left to right.
    QList<QAbstractItemView *> keyboardLists() const;
    // Every stop of Tab, in order: the lists, then the controls of the filter bars
    // from left to right, then the inspector's fields top to bottom and its action
    // bar. Shift+Tab walks it backwards; both wrap around.
    QList<QWidget *> focusStops() const;

    // The window's one "Save Changes" command (Ctrl+S): it asks every shown editor
    // to save and is enabled by the editors' last report on the command channel.
    QAction *saveChangesAction() const { return m_saveChanges; }
    Inspector *inspector() const { return m_inspectorFrame; }
    AuthenticationView *lockSheet() const;
    // The status line naming unreadable stored documents; null until there has been one.
    QLabel *unreadableDocumentsLabel() const { return m_unreadableLabel; }
    // The status line saying that the database cannot be reached or the sign-in cannot
    // be renewed; null until it has been needed.
    QLabel *connectionLabel() const { return m_connectionLabel; }
    QMessageBox *authenticationAlert() const;

Q_SIGNALS:
    void contentFocusedChanged(bool focused);
    // The window came on screen (shown by the application, not restored).
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *makeContentColumns();
    QWidget *makeInspector();
    void buildToolbar();
    void buildSaveChangesAction();
    void updateCreateItemMenu();
    void openCreationWindow(const QString &identifier);
    void trackFocus(QWidget *now);
    void presentLockSheet();
    void dismissLockSheet();
    void showLocked(bool locked);
    void signIn();
    void showAuthenticationAlert();
    void selectFirstResortIfNothingSelected();
    void sidebarDidChange();
    void showUnreadableDocuments();
    void showConnection();
    void selectCategoriesInAnEmptyDatabase(const QString &notification);
    // A status line: a warning sign and a text, added to the status bar the first time.
    QLabel *statusLine(QLabel *&label, const QString &name);
    void updateStatusBar();

    Services m_services;
    SelectionManager *m_selection = nullptr;
    bool m_showInspector = true;
    bool m_contentFocused = true;
    bool m_authFailed = false;

    QSplitter *m_split = nullptr;
    SidebarView *m_sidebar = nullptr;
    QWidget *m_contentArea = nullptr;
    QWidget *m_inspector = nullptr;
    QToolButton *m_createItemButton = nullptr;
    QMenu *m_createItemMenu = nullptr;
    QAction *m_createResort = nullptr;
    QAction *m_createIconCategory = nullptr;
    QAction *m_createLocation = nullptr;
    QAction *m_createArea = nullptr;
    QAction *m_createPOI = nullptr;
    QAction *m_saveChanges = nullptr;
    Inspector *m_inspectorFrame = nullptr;
    QPointer<AuthenticationView> m_lockSheet;
    QPointer<QMessageBox> m_authenticationAlert;
    QToolBar *m_toolbar = nullptr;
    QLabel *m_unreadableLabel = nullptr;
    QLabel *m_connectionLabel = nullptr;
    QMetaObject::Connection m_focusConnection;
};
