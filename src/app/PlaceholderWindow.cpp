/*
 * Shows a centred label with the application's name in a plain window of fixed initial size.
 */
#include "app/PlaceholderWindow.h"

#include <QLabel>

PlaceholderWindow::PlaceholderWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("ZEFA"));
    auto *label = new QLabel(QStringLiteral("ZEFA"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1200, 800);
}
