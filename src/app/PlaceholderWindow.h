#pragma once

#include <QMainWindow>

// Stands in for the main window until the application shell exists.
class PlaceholderWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit PlaceholderWindow(QWidget *parent = nullptr);
};
