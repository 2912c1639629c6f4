#pragma once

#include "support/FixtureStore.h"
#include "support/widgets/OffscreenWindow.h"

#include "app/AppLock.h"
#include "app/ContentView.h"
#include "app/KeptPassphrase.h"
#include "app/MainWindow.h"
#include "app/ZEFAApp.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/SignInService.h"
#include "store/CommandManager.h"

#include <QMetaObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// A sign-in that answers as told, on the event loop like a real one.
class ScriptedSignIn final : public SignInService
{
public:
    // The answer to give: empty for success, otherwise the error text.
    std::optional<QString> error;
    int attempts = 0;

    std::optional<SignInProblem> renewalProblem() const override { return problem; }
    void setRenewalProblem(std::optional<SignInProblem> renewal)
    {
        // Stored before the signal goes out, so a slot that asks renewalProblem() gets the new
        // value.
        problem = std::move(renewal);
        Q_EMIT renewalProblemChanged();
    }
    std::optional<SignInProblem> problem;

    void signInAnonymously(Completion completion) override
    {
        // The attempt is counted at once, but the answer comes from the event loop. The error is
        // read when the answer is delivered, so a test can still change it in between.
        ++attempts;
        QMetaObject::invokeMethod(
            this, [this, completion = std::move(completion)] { completion(error); }, Qt::QueuedConnection);
    }
    // True from the first attempt on unless an error is set, even while the answer is still
    // queued.
    bool isSignedIn() const override { return attempts > 0 && !error; }
};

// Everything a main window or the application needs, in memory.
struct AppHarness : Fixture::FixtureStore
{
    // Declared before userDefaults, whose path is inside it; members are destroyed in reverse
    // order, so the settings are closed before the directory is removed.
    QTemporaryDir dir;
    InMemoryCredentialStore credentials;
    QSettings userDefaults{dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    ScriptedSignIn signIn;
    CommandManager commands;
    AppLock lock{false};
    // Built from the two stores above, so it has to come after them.
    KeptPassphrase kept{credentials, userDefaults};
    int quits = 0;
    QStringList opened;
    // Optional; runs after the identifier was added to opened, at the moment a window would open.
    std::function<void(const QString &)> onOpen;

    static InstallationConfig configWithPassphrase(const QString &passphrase)
    {
        InstallationConfig config;
        config.unlockPassphrase = PassphraseDigest::make(passphrase, 1000);
        return config;
    }

    ContentView::Services services(const InstallationConfig &config = InstallationConfig())
    {
        ContentView::Services services;
        services.store = &store;
        services.commandManager = &commands;
        services.lock = &lock;
        services.keptPassphrase = &kept;
        // The configuration is copied into the function, since the parameter may be a temporary
        // that is gone after this call.
        services.isUnlockPassphrase = [config](const QString &text) { return config.isUnlockPassphrase(text); };
        services.signIn = &signIn;
        services.openWindow = [this](const QString &identifier) {
            opened.append(identifier);
            if (onOpen)
                onOpen(identifier);
        };
        services.quit = [this] { ++quits; };
        return services;
    }

    ZEFAApp::Platform platform()
    {
        ZEFAApp::Platform platform;
        platform.credentials = &credentials;
        platform.userDefaults = &userDefaults;
        platform.signIn = &signIn;
        platform.store = [this] { return &store; };
        // Quitting is just counted, so the test process keeps running.
        platform.quit = [this] { ++quits; };
        return platform;
    }

    // Starts an application on this harness and waits until its lock is decided.
    std::unique_ptr<ZEFAApp> startApp(const InstallationConfig &config)
    {
        auto app = std::make_unique<ZEFAApp>(config, platform());
        // The callback may come later from the event loop, so the wait below keeps that loop
        // running. A timeout leaves a warning in the test log, and the application is returned all
        // the same.
        bool ready = false;
        app->start([&] { ready = true; });
        if (!QTest::qWaitFor([&] { return ready; }))
            qWarning("The application did not start");
        return app;
    }
};

// The tab in front of a main window that the application opened.
inline ContentView *mainContentView(QWidget *window)
{
    // Null for a null window, and for one that is not a MainWindow.
    auto *main = qobject_cast<MainWindow *>(window);
    return main ? main->currentContentView() : nullptr;
}
