#pragma once

#include "app/ContentView.h"

#include <QMainWindow>

class MainCommands;
class QTabWidget;
class Updater;

// A main window: the menu bar and one tab per ContentView, each tab with its own
// selection. The tab bar shows only while there is more than one tab; the window
// takes the title of the tab in front.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    MainWindow(ContentView::Services services, Updater *updater, QWidget *parent = nullptr);
    ~MainWindow() override;

    QTabWidget *tabs() const { return m_tabs; }
    ContentView *currentContentView() const;
    QList<ContentView *> contentViews() const;
    MainCommands &commands() const { return *m_commands; }

    // Opens a new tab right after the one in front and brings it to the front.
    ContentView *openNewTab();

Q_SIGNALS:
    // A tab of the window came on screen.
    void shown();
    void currentContentViewChanged(ContentView *view);

protected:
    // While the application is locked, closing a main window quits it.
    void closeEvent(QCloseEvent *event) override;

private:
    ContentView *makeContentView();
    void closeTab(int index);
    void currentTabChanged();

    ContentView::Services m_services;
    QTabWidget *m_tabs = nullptr;
    MainCommands *m_commands = nullptr;
};
