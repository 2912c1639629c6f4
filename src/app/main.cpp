#include "app/PlaceholderWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEFA"));
    QApplication::setOrganizationName(QStringLiteral("ZEFA"));
    PlaceholderWindow window;
    window.show();
    return QApplication::exec();
}
