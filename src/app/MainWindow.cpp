/*
 * Hosts content views as tabs and keeps the window title and the menus in step with the one in
 * front. Every tab change, from a click, a new tab or a closed one, ends in currentTabChanged,
 * which sets the title and emits the signal the menu commands listen to. Views are built in one
 * place, makeContentView, and belong to the tab widget once inserted.
 */
#include "app/MainWindow.h"

#include "app/AppLock.h"
#include "app/MainCommands.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

MainWindow::MainWindow(ContentView::Services services, Updater *updater, QWidget *parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    m_tabs->setObjectName(QStringLiteral("mainWindowTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setTabBarAutoHide(true);
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(true);
    m_tabs->tabBar()->setExpanding(true);
    m_tabs->tabBar()->setElideMode(Qt::ElideRight);
    setCentralWidget(m_tabs);

    // The commands come before the first tab so that they hear its announcement, and so that the
    // menu bar has its menus when its height is measured below.
    m_commands = new MainCommands(*this, m_services, updater);

    ContentView *first = makeContentView();
    // The window takes the size a main window has on its own, plus the menu bar.
    const QSize contentSize = first->size();
    // The size was read before this call because the tab widget lays out its pages itself. A view
    // of 1200 by 800 under a menu bar 24 high gives a window of 1200 by 824.
    m_tabs->addTab(first, first->windowTitle());
    resize(contentSize.width(), contentSize.height() + menuBar()->sizeHint().height());

    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::currentTabChanged);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, &MainWindow::closeTab);
    // The first tab was added before the connection to currentChanged, so its announcement is made
    // by hand.
    currentTabChanged();
}

MainWindow::~MainWindow()
{
    // The menus follow the tab in front; they stop before the tabs go.
    disconnect(m_tabs, nullptr, this, nullptr);
}

ContentView *MainWindow::currentContentView() const
{
    return qobject_cast<ContentView *>(m_tabs->currentWidget());
}

QList<ContentView *> MainWindow::contentViews() const
{
    QList<ContentView *> views;
    for (int index = 0; index < m_tabs->count(); ++index)
        views.append(qobject_cast<ContentView *>(m_tabs->widget(index)));
    return views;
}

ContentView *MainWindow::openNewTab()
{
    ContentView *view = makeContentView();
    // With tab 0 of three in front, the new tab gets index 1 and the other two move right.
    const int index = m_tabs->insertTab(m_tabs->currentIndex() + 1, view, view->windowTitle());
    m_tabs->setCurrentIndex(index);
    return view;
}

ContentView *MainWindow::makeContentView()
{
    auto *view = new ContentView(m_services);
    // A tab, not a window of its own.
    view->setWindowFlags(Qt::Widget);
    connect(view, &QWidget::windowTitleChanged, this, [this, view](const QString &title) {
        // Tabs can be moved and closed, so the index is looked up at each title change; -1 means
        // the view isn't in the tab widget.
        const int index = m_tabs->indexOf(view);
        if (index >= 0)
            m_tabs->setTabText(index, title);
        if (view == currentContentView())
            setWindowTitle(title);
    });
    connect(view, &ContentView::shown, this, &MainWindow::shown);
    return view;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The base class decides first, so a refused close doesn't quit the application.
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && m_services.lock && m_services.lock->isLocked() && m_services.quit)
        m_services.quit();
}

void MainWindow::closeTab(int index)
{
    // The last tab takes the window with it, through closeEvent, so that no empty window is left.
    if (m_tabs->count() <= 1) {
        close();
        return;
    }
    QWidget *view = m_tabs->widget(index);
    // Removing the front tab makes another one current, and the menus have switched to it before
    // the old view is deleted. removeTab itself doesn't delete the page.
    m_tabs->removeTab(index);
    view->deleteLater();
}

void MainWindow::currentTabChanged()
{
    ContentView *view = currentContentView();
    if (!view)
        return;
    setWindowTitle(view->windowTitle());
    Q_EMIT currentContentViewChanged(view);
}
