#pragma once

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "platform/InstallationConfig.h"
#include "store/ItemKind.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class AppLock;
class CommandManager;
class CredentialStore;
class FirestoreManager;
class KeptPassphrase;
class QIcon;
class QSettings;
class QWidget;
class SignInService;
class Updater;
struct UpdateCheckResult;

// The application: it creates what lives for the whole run (the command channel,
// the lock, the templates of the creation windows, the database client and the
// updater), declares
// the windows it can show by their identifiers, and adds the store's live listeners
// whenever the application becomes active.
class ZEFAApp : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZEFAApp)
public:
    // What the application runs on: the real services for an installation
    // (systemPlatform), or in-memory ones in tests.
    struct Platform
    {
        CredentialStore *credentials = nullptr;
        QSettings *userDefaults = nullptr;
        SignInService *signIn = nullptr;
        // The application's one store; the first call creates it, which starts its
        // load chain.
        std::function<FirestoreManager *()> store;
        // Ends the application with exit status 0 (the authentication alert's button).
        std::function<void()> quit;
    };

    // The platform of an installation: the desktop keyring, the user defaults, the
    // configured database (which the store then uses) and its sign-in. On
    // failure (an unusable database) error is set and the platform is empty.
    static Platform systemPlatform(const InstallationConfig &config, QObject *owner, QString *error);

    ZEFAApp(InstallationConfig config, Platform platform, QObject *parent = nullptr);
    ~ZEFAApp() override;

    // The start-up: creates the command channel, reads the kept passphrase (moving an
    // old one out of the user defaults) and sets the lock, prepares the templates and
    // configures the log, and starts the updater. `ready` runs once the lock is decided.
    void start(std::function<void()> ready = {});
    // start(), then what the platform does at launch: set up the main-window scene
    // with its activation hook and open one main window.
    void launch();

    // Opens a window of a scene. Main and creation windows open anew each time;
    // the statistics and settings windows exist at most once and are raised again.
    // Unknown identifiers open nothing.
    QWidget *openWindow(const QString &identifier);
    QList<QWidget *> windows(const QString &identifier) const;
    static QStringList sceneIdentifiers();

    // How desktops know the application: its icon and the name of its desktop entry
    // ("org.zefa.ZEFA", the installed .desktop file and icon are named after it).
    static QIcon applicationIcon();
    static QString desktopFileName();

    // The scene-phase hook: each time the application becomes active, the store adds
    // its listeners (after enabling the network).
    void applicationStateChanged(Qt::ApplicationState state);

    bool isStarted() const { return m_started; }
    const InstallationConfig &config() const { return m_config; }
    AppLock &lock() const { return *m_lock; }
    CommandManager &commandManager() const { return *m_commandManager; }
    KeptPassphrase &keptPassphrase() const { return *m_keptPassphrase; }
    FirestoreManager &store();
    SignInService &signIn() const { return *m_platform.signIn; }
    Updater &updater() const { return *m_updater; }

    // Templates of the creation windows, shared by every window of one kind.
    Location &locationTemplate() { return m_location; }
    Area &areaTemplate() { return m_area; }
    POI &poiTemplate() { return m_poi; }
    IconCategory &iconCategoryTemplate() { return m_iconCategory; }

Q_SIGNALS:
    void windowOpened(const QString &identifier, QWidget *window);

private:
    struct Scene
    {
        bool single = false;
        std::function<QWidget *()> make;
    };

    void declareScenes();
    QWidget *makeMainWindow();
    QWidget *makeCreationWindow(ItemKind kind, const QString &title);
    QWidget *makeStatisticsWindow();
    QWidget *makeSettingsWindow();
    void addListeners();
    void updateCheckFinished(const UpdateCheckResult &result);

    InstallationConfig m_config;
    Platform m_platform;
    bool m_started = false;
    // Whether a listener task was ever started.
    bool m_listenersRequested = false;
    CommandManager *m_commandManager = nullptr;
    AppLock *m_lock = nullptr;
    KeptPassphrase *m_keptPassphrase = nullptr;
    FirestoreManager *m_store = nullptr;
    Updater *m_updater = nullptr;
    Location m_location;
    Area m_area;
    POI m_poi;
    IconCategory m_iconCategory;
    QHash<QString, Scene> m_scenes;
    QHash<QString, QList<QPointer<QWidget>>> m_windows;
};
