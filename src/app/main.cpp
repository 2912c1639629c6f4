/*
 * Loads the installation's configuration, builds the platform from it and runs the event loop. A
 * failure in either of the first two steps is reported and ends the process with status 1 before a
 * window opens.
 */
#include "app/KeptPassphrase.h"
#include "app/StartupError.h"
#include "app/ZEFAApp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEFA"));
    QApplication::setOrganizationName(QStringLiteral("ZEFA"));
    QApplication::setApplicationVersion(QStringLiteral(ZEFA_VERSION));
    QApplication::setWindowIcon(ZEFAApp::applicationIcon());
    QGuiApplication::setDesktopFileName(ZEFAApp::desktopFileName());

    const InstallationConfig::LoadResult loaded = InstallationConfig::load();
    if (!loaded.config) {
        StartupError::report(StartupError::configurationMessage(loaded.error));
        return 1;
    }
    QString error;
    const ZEFAApp::Platform platform = ZEFAApp::systemPlatform(*loaded.config, &app, &error);
    if (!error.isEmpty()) {
        StartupError::report(StartupError::databaseMessage(error));
        return 1;
    }
    // Declared after app, so it is destroyed first: its windows close while the QApplication and
    // the platform objects owned by it still exist.
    ZEFAApp zefa(*loaded.config, platform);
    zefa.launch();
    const int status = QApplication::exec();
    // A passphrase typed just before quitting still reaches the credential store.
    zefa.keptPassphrase().waitUntilWritten(3000);
    return status;
}
