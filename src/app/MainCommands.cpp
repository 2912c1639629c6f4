/*
 * Builds a main window's menus in the constructor and wires each entry either to a callback in the
 * services, to the updater, or to the content view of the tab in front. Two kinds of state keep
 * changing afterwards: the enabled state of some entries, which follows the lock and the updater,
 * and the View switches and the save action, which are resynchronised each time the window
 * announces another front tab. That announcement passes through followContentView, while the
 * user's own clicks on the switches travel the other way, from the action to the view.
 */
#include "app/MainCommands.h"

#include "app/AppLock.h"
#include "app/AppUpdatesViewModel.h"
#include "app/MainWindow.h"
#include "app/SceneIdentifiers.h"
#include "navigation/SidebarView.h"
#include "platform/Updater.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

// The window is both the QObject parent and the target of the tab commands, so this object lives
// no longer than the window. The services are copied, so callbacks replaced in the caller's struct
// afterwards don't reach these menus.
MainCommands::MainCommands(MainWindow &window, const ContentView::Services &services, Updater *updater)
    : QObject(&window)
    , m_window(window)
    , m_services(services)
    , m_updater(updater)
{
    setObjectName(QStringLiteral("MainCommands"));
    QMenuBar *bar = window.menuBar();
    // Makes a slot for one window identifier. The inner lambda holds its own copy of the
    // identifier, because the argument is gone long before the action is triggered. The callback
    // is tested at the click, so an entry without one simply does nothing.
    const auto open = [this](const QString &identifier) {
        return [this, identifier] {
            if (m_services.openWindow)
                m_services.openWindow(identifier);
        };
    };

    // The application's own menu.
    m_applicationMenu = bar->addMenu(tr("&ZEFA"));
    m_applicationMenu->setObjectName(QStringLiteral("applicationMenu"));
    m_about = addAction(m_applicationMenu, tr("About ZEFA"), "aboutAction");
    m_about->setMenuRole(QAction::AboutRole);
    connect(m_about, &QAction::triggered, this, &MainCommands::showAbout);
    m_checkForUpdates = addAction(m_applicationMenu, tr("Check for Updates…"), "checkForUpdatesAction");
    m_checkForUpdates->setMenuRole(QAction::ApplicationSpecificRole);
    // Without an updater the entry stays in the menu but is disabled, and m_updatesViewModel
    // remains null.
    if (m_updater) {
        m_updatesViewModel = new AppUpdatesViewModel(*m_updater, this);
        // The present state is set by hand because the signal connected next reports only later
        // changes.
        m_checkForUpdates->setEnabled(m_updatesViewModel->canCheckForUpdates());
        connect(m_updatesViewModel, &AppUpdatesViewModel::canCheckForUpdatesChanged, m_checkForUpdates,
                &QAction::setEnabled);
        // With the updater as the context object, Qt drops the connection if the updater is
        // destroyed first, so the captured pointer isn't used after that.
        connect(m_checkForUpdates, &QAction::triggered, m_updater, [updater] { updater->checkForUpdates(); });
    } else {
        m_checkForUpdates->setEnabled(false);
    }
    m_applicationMenu->addSeparator();
    m_settings = addAction(m_applicationMenu, tr("Settings…"), "settingsAction");
    m_settings->setMenuRole(QAction::PreferencesRole);
    m_settings->setShortcut(QKeySequence::Preferences);
    connect(m_settings, &QAction::triggered, this, open(SceneIdentifier::settingsWindow()));
    m_applicationMenu->addSeparator();
    m_quit = addAction(m_applicationMenu, tr("Quit"), "quitAction");
    m_quit->setMenuRole(QAction::QuitRole);
    // Not every desktop's key scheme binds the standard quit key; ZEFA always does.
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quitting goes through the services rather than straight to the application, so whoever
    // supplies the callback decides how it ends.
    connect(m_quit, &QAction::triggered, this, [this] {
        if (m_services.quit)
            m_services.quit();
    });

    // File: the creation windows, new windows and tabs.
    m_fileMenu = bar->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_newMenu = m_fileMenu->addMenu(tr("New"));
    m_newMenu->setObjectName(QStringLiteral("newMenu"));
    m_newMenu->menuAction()->setObjectName(QStringLiteral("newMenuAction"));
    // From the menu bar the creation windows open without the window's selection.
    connect(addAction(m_newMenu, tr("Resort"), "newResortAction"), &QAction::triggered, this,
            open(SceneIdentifier::createResortWindow()));
    connect(addAction(m_newMenu, tr("Location"), "newLocationAction"), &QAction::triggered, this,
            open(SceneIdentifier::createLocationWindow()));
    connect(addAction(m_newMenu, tr("Area"), "newAreaAction"), &QAction::triggered, this,
            open(SceneIdentifier::createAreaWindow()));
    connect(addAction(m_newMenu, tr("Point of Interest"), "newPOIAction"), &QAction::triggered, this,
            open(SceneIdentifier::createPOIWindow()));
    // The services must carry a lock by the time the commands are built, since its state is read
    // right here.
    AppLock *lock = m_services.lock;
    QAction *newMenuAction = m_newMenu->menuAction();
    newMenuAction->setEnabled(!lock->isLocked());
    // Disabling the submenu's own action closes off all four creation entries at once, without
    // touching each of them. The menu action is also the context, so the connection ends with it.
    connect(lock, &AppLock::lockedChanged, newMenuAction, [newMenuAction](bool locked) {
        newMenuAction->setEnabled(!locked);
    });
    m_fileMenu->addSeparator();
    m_newWindow = addAction(m_fileMenu, tr("New Window"), "newWindowAction");
    m_newWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(m_newWindow, &QAction::triggered, this, open(SceneIdentifier::mainWindow()));
    m_newTab = addAction(m_fileMenu, tr("New Tab"), "newTabAction");
    m_newTab->setShortcut(QKeySequence::AddTab);
    connect(m_newTab, &QAction::triggered, &m_window, &MainWindow::openNewTab);
    // The tab in front lends its "Save Changes" (and so the one owner of Ctrl+S).
    m_fileMenu->addSeparator();

    // View: the columns of the tab in front.
    m_viewMenu = bar->addMenu(tr("&View"));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_showSidebar = addAction(m_viewMenu, tr("Show Sidebar"), "showSidebarAction");
    m_showSidebar->setCheckable(true);
    m_showSidebar->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    // The front view is looked up at each toggle and not captured, so one action serves whichever
    // tab is in front at that moment. With no tab the toggle has no effect.
    connect(m_showSidebar, &QAction::toggled, this, [this](bool show) {
        if (ContentView *view = m_window.currentContentView())
            view->sidebar()->setVisible(show);
    });
    m_showInspector = addAction(m_viewMenu, tr("Show Inspector"), "showInspectorAction");
    m_showInspector->setCheckable(true);
    m_showInspector->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    connect(m_showInspector, &QAction::toggled, this, [this](bool show) {
        if (ContentView *view = m_window.currentContentView())
            view->setShowInspector(show);
    });
    // Must be connected before MainWindow announces its first tab at the end of its own
    // constructor, or the switches and the save entry would miss that tab.
    connect(&m_window, &MainWindow::currentContentViewChanged, this, &MainCommands::followContentView);

    // Window.
    m_windowMenu = bar->addMenu(tr("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    m_statistics = addAction(m_windowMenu, tr("Statistics"), "statisticsAction");
    connect(m_statistics, &QAction::triggered, this, open(SceneIdentifier::statisticsWindow()));
}

QString MainCommands::aboutText()
{
    return tr("ZEFA %1\n\nThe editor of the content of a theme-park guide: its resorts, locations, areas, "
              "points of interest and icon categories.")
        .arg(QStringLiteral(ZEFA_VERSION));
}

// The object name gives the action a fixed handle that doesn't change with the translated text.
// The menu owns the action.
QAction *MainCommands::addAction(QMenu *menu, const QString &text, const char *name)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Brings the menus in line with a newly fronted tab. The view must not be null; MainWindow emits
// the signal only with a real view.
void MainCommands::followContentView(ContentView *view)
{
    // Setting the check marks would otherwise emit toggled, and the handlers would write the state
    // just read back into the view.
    const QSignalBlocker sidebarBlocker(m_showSidebar);
    const QSignalBlocker inspectorBlocker(m_showInspector);
    // isHidden tells whether the sidebar itself was hidden. isVisible would also be false while
    // the window isn't on screen yet, and would clear the mark for a sidebar that is about to
    // appear.
    m_showSidebar->setChecked(!view->sidebar()->isHidden());
    m_showInspector->setChecked(view->showInspector());

    QAction *save = view->saveChangesAction();
    // The same action, or none both before and now, leaves the menu as it is.
    if (save == m_saveChanges)
        return;
    // removeAction only takes the entry out of the menu and doesn't delete it, as it still belongs
    // to its tab. If that tab has already been destroyed, the QPointer is null and Qt has removed
    // the entry itself.
    if (m_saveChanges)
        m_fileMenu->removeAction(m_saveChanges);
    m_saveChanges = save;
    // Appending puts the action below the separator that ends the File menu.
    if (save)
        m_fileMenu->addAction(save);
}

void MainCommands::showAbout()
{
    // open() returns at once, so the box has to live on the heap, and WA_DeleteOnClose frees it
    // when the user dismisses it.
    auto *about = new QMessageBox(QMessageBox::Information, tr("About ZEFA"), aboutText(), QMessageBox::Ok, &m_window);
    about->setObjectName(QStringLiteral("aboutBox"));
    about->setTextFormat(Qt::PlainText);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}
