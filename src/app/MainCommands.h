#pragma once

#include "app/ContentView.h"

#include <QObject>
#include <QPointer>

class AppUpdatesViewModel;
class ContentView;
class MainWindow;
class QAction;
class QMenu;
class Updater;

// The menu bar of a main window. Each window has its own actions, made once; the
// ones that act on a tab (the sidebar and inspector switches, and the tab's own
// "Save Changes") follow the tab in front.
//
//   ZEFA:   About ZEFA, Check for Updates…, Settings…, Quit
//   File:   New ▸ (Resort, Location, Area, Point of Interest), New Window, New Tab,
//           Save Changes (the tab's own action, which the editors' channel drives)
//   View:   Show Sidebar, Show Inspector
//   Window: Statistics
class MainCommands : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainCommands)
public:
    MainCommands(MainWindow &window, const ContentView::Services &services, Updater *updater);

    QMenu *applicationMenu() const { return m_applicationMenu; }
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *newMenu() const { return m_newMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *windowMenu() const { return m_windowMenu; }

    QAction *aboutAction() const { return m_about; }
    QAction *checkForUpdatesAction() const { return m_checkForUpdates; }
    QAction *settingsAction() const { return m_settings; }
    QAction *quitAction() const { return m_quit; }
    QAction *newWindowAction() const { return m_newWindow; }
    QAction *newTabAction() const { return m_newTab; }
    // "Save Changes" of the tab in front.
    QAction *saveChangesAction() const { return m_saveChanges; }
    QAction *showSidebarAction() const { return m_showSidebar; }
    QAction *showInspectorAction() const { return m_showInspector; }
    QAction *statisticsAction() const { return m_statistics; }

    static QString aboutText();

private:
    QAction *addAction(QMenu *menu, const QString &text, const char *name);
    void followContentView(ContentView *view);
    void showAbout();

    MainWindow &m_window;
    ContentView::Services m_services;
    Updater *m_updater = nullptr;
    AppUpdatesViewModel *m_updatesViewModel = nullptr;

    QMenu *m_applicationMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_newMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QAction *m_about = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QAction *m_settings = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_newWindow = nullptr;
    QAction *m_newTab = nullptr;
    QPointer<QAction> m_saveChanges;
    QAction *m_showSidebar = nullptr;
    QAction *m_showInspector = nullptr;
    QAction *m_statistics = nullptr;
};
