#pragma once

#include "platform/UpdateFeed.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QSettings;

// What one check for updates found.
struct UpdateCheckResult
{
    enum class Outcome { UpToDate, UpdateAvailable, Failed };

    Outcome outcome = Outcome::Failed;
    // Whether the user asked for the check (else it ran on the schedule).
    bool userInitiated = false;
    // The newest release of the feed when it is newer than this one.
    std::optional<UpdateItem> update;
    // The verified download of that release, when downloads are automatic.
    QString downloadedFile;
    QString error;
};
Q_DECLARE_METATYPE(UpdateCheckResult)

// Keeps ZEFA informed of new releases: it reads the installation's update feed when
// the user asks and, while automatic checks are on, at the chosen interval; with
// automatic downloads on, it downloads a newer release into the download directory
// and keeps the file only when its length and SHA-256 digest are the announced ones.
// Nothing downloaded is ever run or installed: the user opens it.
//
// Its preferences live in the user settings under "updates/". One check runs at a
// time; canCheckForUpdates() says whether one can start now.
class Updater : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Updater)
public:
    static constexpr double defaultCheckInterval = 86400;
    // Scheduled checks never come closer together than this, whatever is stored.
    static constexpr double minimumCheckInterval = 3600;

    static const QString automaticChecksKey;    // "updates/automaticallyChecks"
    static const QString automaticDownloadsKey; // "updates/automaticallyDownloads"
    static const QString checkIntervalKey;      // "updates/checkInterval"
    static const QString lastCheckDateKey;      // "updates/lastCheckDate"

    struct Options
    {
        // The feed; without an acceptable address no check can start.
        QUrl feed;
        QVersionNumber currentVersion;
        QSettings *settings = nullptr;
        // Where found releases are downloaded (the cache location in the app).
        QString downloadDirectory;
        // The current time; the system clock when not set.
        std::function<QDateTime()> clock;
        // Longest wait for the whole feed, and for the next bytes of a download.
        int timeoutMs = 30000;
        qint64 maximumFeedBytes = qint64(1) << 20;
        qint64 maximumDownloadBytes = qint64(2) << 30;
    };

    explicit Updater(Options options, QObject *parent = nullptr);
    ~Updater() override;

    // Starts the schedule of automatic checks: a check that is due runs at once.
    void start();

    bool hasFeed() const { return m_feedAllowed; }
    QUrl feed() const { return m_options.feed; }
    QVersionNumber currentVersion() const { return m_options.currentVersion; }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on);
    // Seconds between automatic checks.
    double updateCheckInterval() const;
    void setUpdateCheckInterval(double seconds);
    std::optional<QDateTime> lastUpdateCheckDate() const;
    // When the schedule runs the next automatic check (invalid while none is planned).
    QDateTime nextScheduledCheck() const { return m_nextCheck; }

    bool canCheckForUpdates() const { return m_feedAllowed && !m_checking; }
    bool isChecking() const { return m_checking; }

    // Starts a check for the user, whose result says what was found. Refused (false)
    // while a check runs; without a feed the result is a failure that says so.
    bool checkForUpdates();
    // Starts a check on behalf of the schedule; refused while one runs.
    bool checkForUpdatesInBackground();

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
    void checkFinished(const UpdateCheckResult &result);

private:
    struct Transfer;

    bool startCheck(bool userInitiated);
    void feedArrived(const QByteArray &body);
    void download(const UpdateItem &item);
    void finishCheck(UpdateCheckResult result);
    void setChecking(bool checking);
    void schedule();
    void scheduleTimerFired();
    QDateTime now() const;
    QNetworkAccessManager &network();
    // Fetches an address, handing each arriving piece of the body to the sink (which
    // may refuse it) and calling done with an empty text on success or the error.
    void fetch(const QUrl &url, qint64 limit, bool restartTimeoutOnData,
               std::function<bool(const QByteArray &)> sink, std::function<void(const QString &)> done);

    Options m_options;
    bool m_feedAllowed = false;
    bool m_started = false;
    bool m_checking = false;
    bool m_userInitiated = false;
    QTimer m_scheduleTimer;
    QDateTime m_nextCheck;
    QNetworkAccessManager *m_network = nullptr;
    std::unique_ptr<Transfer> m_transfer;
};
