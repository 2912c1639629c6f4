#include "app/ZEFAApp.h"

#include "app/AppLock.h"
#include "app/ContentView.h"
#include "app/DatabaseBackend.h"
#include "app/KeptPassphrase.h"
#include "app/MainWindow.h"
#include "app/SceneIdentifiers.h"
#include "app/SettingsView.h"
#include "app/UpdateAlert.h"
#include "inspectors/CreationWindow.h"
#include "navigation/StatisticsView.h"
#include "navigation/core/SelectionManager.h"
#include "platform/KeychainCredentialStore.h"
#include "platform/Updater.h"
#include "store/CommandManager.h"
#include "store/FirestoreManager.h"
#include "store/WDLogger.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <memory>

namespace {

} // namespace

ZEFAApp::Platform ZEFAApp::systemPlatform(const InstallationConfig &config, QObject *owner, QString *error)
{
    Platform platform;
    // What the backend logs while it is set up goes under the installation's subsystem
    // too.
    WDLogger::setSubsystem(config.logSubsystem);
    platform.credentials = new KeychainCredentialStore(QStringLiteral("ZEFA"), owner);
    const DatabaseBackend backend = makeDatabaseBackend(config, *platform.credentials, owner);
    if (!backend.error.isEmpty()) {
        if (error)
            *error = backend.error;
        delete platform.credentials;
        return {};
    }
    platform.userDefaults = new QSettings(owner);
    platform.signIn = backend.signIn;
    // The one store of the application, on the database the installation chose.
    DocumentDatabase *database = backend.database;
    auto store = std::make_shared<FirestoreManager *>(nullptr);
    platform.store = [database, owner, store] {
        if (!*store) {
            // The store is the database's one user: it takes the database over, and so
            // may let it leave out the documents whose records it holds.
            database->setParent(nullptr);
            *store = new FirestoreManager(database, true, owner);
        }
        return *store;
    };
    platform.quit = [] { QCoreApplication::exit(0); };
    return platform;
}

ZEFAApp::ZEFAApp(InstallationConfig config, Platform platform, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_platform(std::move(platform))
{
    declareScenes();
}

ZEFAApp::~ZEFAApp()
{
    // Windows refer to what the application owns: close them first.
    for (const auto &list : std::as_const(m_windows)) {
        for (const QPointer<QWidget> &window : list)
            delete window.data();
    }
}

QStringList ZEFAApp::sceneIdentifiers()
{
    return {SceneIdentifier::settingsWindow(),       SceneIdentifier::mainWindow(),
            SceneIdentifier::createResortWindow(),   SceneIdentifier::createLocationWindow(),
            SceneIdentifier::createAreaWindow(),     SceneIdentifier::createPOIWindow(),
            SceneIdentifier::createIconCategoryWindow(), SceneIdentifier::statisticsWindow()};
}

QIcon ZEFAApp::applicationIcon()
{
    Q_INIT_RESOURCE(zefa_data);
    return QIcon(QStringLiteral(":/zefa/org.zefa.ZEFA.svg"));
}

QString ZEFAApp::desktopFileName()
{
    return QStringLiteral("org.zefa.ZEFA");
}

void ZEFAApp::start(std::function<void()> ready)
{
    // 1. The command channel.
    m_commandManager = new CommandManager(this);

    // 2. The lock, decided once the kept passphrase has been read.
    m_lock = new AppLock(true, this);
    m_keptPassphrase = new KeptPassphrase(*m_platform.credentials, *m_platform.userDefaults, this);
    // Said once per run: every keystroke in the lock sheet would repeat it.
    connect(m_keptPassphrase, &KeptPassphrase::storeFailed, this, [warned = false](const QString &message) mutable {
        if (!std::exchange(warned, true))
            qWarning("The passphrase could not be kept in the secure credential store: %s", qPrintable(message));
    });

    // 3. The templates of the creation windows.
    m_location = Location::placeholder();
    m_area = Area::placeholder();
    m_poi = POI::placeholder();
    m_iconCategory = IconCategory::makeNew();

    // 4. The log channel of this installation; the database client was configured
    // with the platform.
    WDLogger::setSubsystem(m_config.logSubsystem);

    // 5. The updater, started: a scheduled check that is due runs now.
    Updater::Options updates;
    updates.feed = m_config.updateFeed;
    updates.currentVersion = QVersionNumber::fromString(QStringLiteral(ZEFA_VERSION));
    updates.settings = m_platform.userDefaults;
    updates.downloadDirectory =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
    m_updater = new Updater(updates, this);
    connect(m_updater, &Updater::checkFinished, this, &ZEFAApp::updateCheckFinished);
    if (!m_config.updateFeed.isEmpty() && !m_updater->hasFeed())
        qCCritical(WDLogger::main, "The update feed %s is not an https address; ZEFA does not check for updates",
                   qPrintable(m_config.updateFeed.toDisplayString()));
    m_updater->start();

    m_keptPassphrase->load([this, ready = std::move(ready)](const QString &kept) {
        m_lock->setLocked(m_config.isLockedWith(kept));
        m_started = true;
        if (ready)
            ready();
    });
}

void ZEFAApp::launch()
{
    start([this] {
        // The main-window scene's hook runs once with the current state, then on
        // every change of it.
        applicationStateChanged(QGuiApplication::applicationState());
        connect(qApp, &QGuiApplication::applicationStateChanged, this, &ZEFAApp::applicationStateChanged);
        openWindow(SceneIdentifier::mainWindow());
    });
}

FirestoreManager &ZEFAApp::store()
{
    if (!m_store)
        m_store = m_platform.store();
    return *m_store;
}

void ZEFAApp::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        addListeners();
}

void ZEFAApp::addListeners()
{
    m_listenersRequested = true;
    QMetaObject::invokeMethod(this, [this] { store().addListeners(true); }, Qt::QueuedConnection);
}

void ZEFAApp::declareScenes()
{
    m_scenes.insert(SceneIdentifier::settingsWindow(), {true, [this] { return makeSettingsWindow(); }});
    m_scenes.insert(SceneIdentifier::mainWindow(), {false, [this] { return makeMainWindow(); }});
    m_scenes.insert(SceneIdentifier::createResortWindow(), {false, [this] { return makeCreationWindow(ItemKind::resort, tr("New Resort")); }});
    m_scenes.insert(SceneIdentifier::createLocationWindow(),
                    {false, [this] { return makeCreationWindow(ItemKind::location, tr("New Location")); }});
    m_scenes.insert(SceneIdentifier::createAreaWindow(), {false, [this] { return makeCreationWindow(ItemKind::area, tr("New Area")); }});
    m_scenes.insert(SceneIdentifier::createPOIWindow(),
                    {false, [this] { return makeCreationWindow(ItemKind::poi, tr("New Point of Interest")); }});
    m_scenes.insert(SceneIdentifier::createIconCategoryWindow(),
                    {false, [this] { return makeCreationWindow(ItemKind::iconCategory, tr("New Icon Category")); }});
    m_scenes.insert(SceneIdentifier::statisticsWindow(), {true, [this] { return makeStatisticsWindow(); }});
}

QWidget *ZEFAApp::openWindow(const QString &identifier)
{
    const auto scene = m_scenes.constFind(identifier);
    if (scene == m_scenes.cend() || !m_started)
        return nullptr;
    QList<QPointer<QWidget>> &open = m_windows[identifier];
    open.removeAll(nullptr);
    if (scene->single && !open.isEmpty()) {
        QWidget *window = open.first();
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }
    QWidget *window = scene->make();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty("sceneIdentifier", identifier);
    open.append(window);
    window->show();
    Q_EMIT windowOpened(identifier, window);
    return window;
}

QList<QWidget *> ZEFAApp::windows(const QString &identifier) const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &window : m_windows.value(identifier)) {
        if (window)
            list.append(window);
    }
    return list;
}

void ZEFAApp::updateCheckFinished(const UpdateCheckResult &result)
{
    // Checks on the schedule stay silent unless they find a new version.
    if (!result.userInitiated) {
        switch (result.outcome) {
        case UpdateCheckResult::Outcome::Failed:
            qCCritical(WDLogger::main, "The scheduled check for updates failed: %s", qPrintable(result.error));
            return;
        case UpdateCheckResult::Outcome::UpToDate:
            qCInfo(WDLogger::main, "Checked for updates: ZEFA is up to date");
            return;
        case UpdateCheckResult::Outcome::UpdateAvailable:
            qCInfo(WDLogger::main, "Checked for updates: ZEFA %s is available", qPrintable(result.update->versionText));
            break;
        }
    }
    UpdateAlert::present(result, m_updater->currentVersion(), QApplication::activeWindow());
}

QWidget *ZEFAApp::makeMainWindow()
{
    ContentView::Services services;
    services.store = &store();
    services.commandManager = m_commandManager;
    services.lock = m_lock;
    services.keptPassphrase = m_keptPassphrase;
    services.isUnlockPassphrase = [this](const QString &text) { return m_config.isUnlockPassphrase(text); };
    services.signIn = m_platform.signIn;
    services.openWindow = [this](const QString &identifier) { openWindow(identifier); };
    services.quit = m_platform.quit;
    auto *window = new MainWindow(std::move(services), m_updater);
    // A main window on screen adds the listeners when no activation has done so
    // yet, so that a session that never reports activation gets them too.
    connect(window, &MainWindow::shown, this, [this] {
        if (!m_listenersRequested)
            addListeners();
    });
    return window;
}

QWidget *ZEFAApp::makeCreationWindow(ItemKind kind, const QString &title)
{
    // The editor of the window's record kind, in creating mode, over the creation
    // windows' shared selection.
    return new CreationWindow(kind, title, store(), SelectionManager::shared());
}

QWidget *ZEFAApp::makeStatisticsWindow()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("statisticsWindow"));
    window->setWindowTitle(tr("Statistics"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StatisticsView(store(), window));
    window->resize(360, 640);
    return window;
}

QWidget *ZEFAApp::makeSettingsWindow()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("settingsWindow"));
    window->setWindowTitle(tr("Settings"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is as large as its content.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new SettingsView(*m_updater, window));
    return window;
}
