/*
 * Checks a feed for a newer release, on request or on a timer, and can download that release and
 * verify it. A check runs from startCheck() through fetch() to feedArrived(), which ends it or
 * goes on to download() and a second fetch(); m_checking stays set until finishCheck() records the
 * date, plans the next check and emits the result. There is a single m_transfer, so m_checking
 * also keeps two fetches from overlapping. Everything is driven by signals, and the settings are
 * read again whenever they are needed.
 */
#include "platform/Updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <cmath>

const QString Updater::automaticChecksKey = QStringLiteral("updates/automaticallyChecks");
const QString Updater::automaticDownloadsKey = QStringLiteral("updates/automaticallyDownloads");
const QString Updater::checkIntervalKey = QStringLiteral("updates/checkInterval");
const QString Updater::lastCheckDateKey = QStringLiteral("updates/lastCheckDate");

namespace {

constexpr int maximumRedirects = 5;
// The schedule looks at the clock at least this often, so a long wait survives a
// suspended machine or a changed clock.
constexpr qint64 longestScheduleWaitMs = qint64(3600) * 1000;
// 366 days, which also keeps the interval in milliseconds (31622400000) well inside qint64.
constexpr double longestCheckInterval = 366.0 * 86400;

// A file name for a download: the last part of its address when that is a plain
// name, else one made from the version.
QString downloadFileName(const UpdateItem &item)
{
    // The first character must be a letter or digit, which rules out "..", hidden files and an
    // empty name. "ZEFA-1.2.tar.xz" is taken as it is, while a name with a space falls back to
    // "ZEFA-1.2.download" for version 1.2.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]{0,127}$"));
    const QString name = QFileInfo(item.url.path()).fileName();
    if (plain.match(name).hasMatch())
        return name;
    return QStringLiteral("ZEFA-%1.download").arg(item.versionText);
}

} // namespace

// The state of the one running fetch. It is moved out of m_transfer when the fetch ends, so a null
// m_transfer means that none is running.
struct Updater::Transfer
{
    QNetworkReply *reply = nullptr;
    QTimer *timer = nullptr;
    // The most body bytes accepted; one byte more ends the transfer with an error.
    qint64 limit = 0;
    qint64 received = 0;
    // When false, the timeout covers the whole transfer; when true, it restarts with the data and
    // so limits only the silence between chunks.
    bool restartTimeoutOnData = false;
    // Takes each non-empty chunk in order; returning false ends the transfer as not stored.
    std::function<bool(const QByteArray &)> sink;
    // Called once with an empty text on success, else with the reason. It is not called when the
    // Updater is destroyed first.
    std::function<void(const QString &)> done;
};

Updater::Updater(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_feedAllowed(UpdateFeed::isAllowedAddress(m_options.feed))
{
    Q_ASSERT(m_options.settings);
    m_scheduleTimer.setSingleShot(true);
    connect(&m_scheduleTimer, &QTimer::timeout, this, &Updater::scheduleTimerFired);
}

Updater::~Updater()
{
    // abort() emits finished(), so the connections are cut first to keep the handlers out of a
    // half-destroyed object. No result is reported, and an uncommitted save file is discarded
    // along with the transfer's callbacks.
    if (m_transfer) {
        disconnect(m_transfer->reply, nullptr, this, nullptr);
        m_transfer->reply->abort();
    }
}

void Updater::start()
{
    m_started = true;
    schedule();
}

bool Updater::automaticallyChecksForUpdates() const
{
    return m_options.settings->value(automaticChecksKey, true).toBool();
}

void Updater::setAutomaticallyChecksForUpdates(bool on)
{
    m_options.settings->setValue(automaticChecksKey, on);
    schedule();
}

bool Updater::automaticallyDownloadsUpdates() const
{
    return m_options.settings->value(automaticDownloadsKey, false).toBool();
}

void Updater::setAutomaticallyDownloadsUpdates(bool on)
{
    // No new schedule is needed: feedArrived() reads this setting, so a change counts even for a
    // check whose feed is still arriving.
    m_options.settings->setValue(automaticDownloadsKey, on);
}

double Updater::updateCheckInterval() const
{
    bool ok = false;
    const double seconds = m_options.settings->value(checkIntervalKey, defaultCheckInterval).toDouble(&ok);
    // Text that is no number, infinity and NaN give the default. NaN in particular would pass
    // through the clamp in schedule() unchanged.
    return ok && std::isfinite(seconds) ? seconds : defaultCheckInterval;
}

void Updater::setUpdateCheckInterval(double seconds)
{
    m_options.settings->setValue(checkIntervalKey, seconds);
    schedule();
}

std::optional<QDateTime> Updater::lastUpdateCheckDate() const
{
    const QDateTime date =
        QDateTime::fromString(m_options.settings->value(lastCheckDateKey).toString(), Qt::ISODateWithMs);
    // A missing or unreadable entry counts as no check yet, which makes schedule() plan one at
    // once.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool Updater::checkForUpdates()
{
    if (m_checking)
        return false;
    if (!m_feedAllowed) {
        UpdateCheckResult result;
        result.userInitiated = true;
        result.error = m_options.feed.isEmpty()
                           ? tr("No update feed is configured for this installation.")
                           : tr("The update feed %1 is not an https address.").arg(m_options.feed.toDisplayString());
        // Queued, so the caller has its return value before the signal arrives. m_checking is not
        // set and no check date is stored, since nothing was fetched.
        QMetaObject::invokeMethod(this, [this, result] { Q_EMIT checkFinished(result); }, Qt::QueuedConnection);
        return true;
    }
    return startCheck(true);
}

bool Updater::checkForUpdatesInBackground()
{
    // Unlike checkForUpdates(), a refused feed is not reported here, as nobody asked for this
    // check.
    if (m_checking || !m_feedAllowed)
        return false;
    return startCheck(false);
}

bool Updater::startCheck(bool userInitiated)
{
    m_userInitiated = userInitiated;
    m_scheduleTimer.stop();
    setChecking(true);
    // Shared by both callbacks: the first fills the buffer and the second parses it once the fetch
    // has succeeded.
    auto body = std::make_shared<QByteArray>();
    fetch(
        m_options.feed, m_options.maximumFeedBytes, false,
        [body](const QByteArray &chunk) {
            body->append(chunk);
            return true;
        },
        [this, body](const QString &error) {
            if (!error.isEmpty()) {
                UpdateCheckResult result;
                result.error = tr("The update feed could not be read: %1").arg(error);
                finishCheck(std::move(result));
                return;
            }
            feedArrived(*body);
        });
    return true;
}

void Updater::feedArrived(const QByteArray &body)
{
    const UpdateFeed::ParseResult feed = UpdateFeed::parse(body);
    UpdateCheckResult result;
    if (!feed.error.isEmpty()) {
        result.error = tr("The update feed is not valid: %1").arg(feed.error);
        finishCheck(std::move(result));
        return;
    }
    const std::optional<UpdateItem> newest = UpdateFeed::newest(feed.items);
    // Both sides are normalized, so an installed 1.2.0 is up to date with a feed offering 1.2. An
    // older newest release and an empty feed also count as up to date.
    if (!newest || QVersionNumber::compare(newest->version, m_options.currentVersion.normalized()) <= 0) {
        result.outcome = UpdateCheckResult::Outcome::UpToDate;
        finishCheck(std::move(result));
        return;
    }
    // The check stays open during the download, so no other check can start until finishCheck()
    // runs.
    if (automaticallyDownloadsUpdates()) {
        download(*newest);
        return;
    }
    result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
    result.update = newest;
    finishCheck(std::move(result));
}

void Updater::download(const UpdateItem &item)
{
    UpdateCheckResult failed;
    // Failures carry the release as well, so a receiver can tell which one could not be fetched.
    failed.update = item;
    if (item.length > m_options.maximumDownloadBytes) {
        failed.error = tr("The release %1 is larger than ZEFA downloads (%2 bytes).")
                           .arg(item.versionText)
                           .arg(m_options.maximumDownloadBytes);
        finishCheck(std::move(failed));
        return;
    }
    const QString path = QDir(m_options.downloadDirectory).filePath(downloadFileName(item));
    auto file = std::make_shared<QSaveFile>(path);
    // The directory has to exist before the save file can open its temporary file there.
    if (!QDir().mkpath(m_options.downloadDirectory) || !file->open(QIODevice::WriteOnly)) {
        failed.error = tr("The release %1 could not be saved in %2: %3")
                           .arg(item.versionText, m_options.downloadDirectory, file->errorString());
        finishCheck(std::move(failed));
        return;
    }
    // std::function needs copyable callbacks, so the file, the hash and the size are held by
    // shared pointers, which also keep them alive between chunks.
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto size = std::make_shared<qint64>(0);
    // The announced length is the limit, so a longer answer is cut off as soon as it exceeds it; a
    // shorter one is caught by the size test at the end.
    fetch(
        item.url, item.length, true,
        [file, hash, size](const QByteArray &chunk) {
            *size += chunk.size();
            hash->addData(chunk);
            return file->write(chunk) == chunk.size();
        },
        [this, item, file, hash, size, path, failed](const QString &error) mutable {
            QString problem;
            // The order matters: commit() comes last, so the file appears under its final name
            // only after the transfer, the size and the digest have all passed.
            if (!error.isEmpty())
                problem = tr("The download of release %1 failed: %2").arg(item.versionText, error);
            else if (*size != item.length)
                problem = tr("The download of release %1 has %2 bytes instead of the announced %3; it was deleted.")
                              .arg(item.versionText)
                              .arg(*size)
                              .arg(item.length);
            else if (hash->result() != item.sha256)
                problem = tr("The download of release %1 does not have the announced SHA-256 digest; it was deleted.")
                              .arg(item.versionText);
            else if (!file->commit())
                problem = tr("The release %1 could not be saved as %2: %3").arg(item.versionText, path, file->errorString());
            if (!problem.isEmpty()) {
                // An unfinished save file leaves nothing behind.
                file->cancelWriting();
                file.reset();
                failed.error = problem;
                finishCheck(std::move(failed));
                return;
            }
            UpdateCheckResult result;
            result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
            result.update = item;
            result.downloadedFile = path;
            finishCheck(std::move(result));
        });
}

void Updater::finishCheck(UpdateCheckResult result)
{
    // Taken before any signal goes out, because a receiver may start another check and overwrite
    // m_userInitiated.
    result.userInitiated = m_userInitiated;
    // Failed checks are dated too, so an unreachable feed is tried again after the normal interval
    // and not in a tight loop.
    m_options.settings->setValue(lastCheckDateKey, now().toUTC().toString(Qt::ISODateWithMs));
    // The state is settled before checkFinished goes out, so a receiver may start a new check
    // right away.
    setChecking(false);
    schedule();
    Q_EMIT checkFinished(result);
}

void Updater::setChecking(bool checking)
{
    // Compared before and after the change, so the signal goes out only when the answer differs.
    const bool could = canCheckForUpdates();
    m_checking = checking;
    if (could != canCheckForUpdates())
        Q_EMIT canCheckForUpdatesChanged(canCheckForUpdates());
}

// Plans the next automatic check from scratch, so it can be called after any change of settings or
// state. While a check runs it leaves the timer stopped; finishCheck() calls it again.
void Updater::schedule()
{
    m_scheduleTimer.stop();
    m_nextCheck = QDateTime();
    if (!m_started || !m_feedAllowed || m_checking || !automaticallyChecksForUpdates())
        return;
    const double interval = std::clamp(updateCheckInterval(), minimumCheckInterval, longestCheckInterval);
    const QDateTime current = now();
    const std::optional<QDateTime> last = lastUpdateCheckDate();
    // A last check in the future (the clock was set back) does not hold checks off.
    m_nextCheck = last && *last <= current ? last->addMSecs(qint64(interval * 1000)) : current;
    // An overdue check gives a negative difference and becomes a wait of 0. A check 14 hours away
    // starts a timer of one hour, after which scheduleTimerFired() looks at the clock again.
    const qint64 wait = std::clamp(current.msecsTo(m_nextCheck), qint64(0), longestScheduleWaitMs);
    m_scheduleTimer.start(int(wait));
}

void Updater::scheduleTimerFired()
{
    if (m_checking)
        return;
    // The timer may have run out only because of the one-hour cap, so the clock decides between
    // checking and waiting on.
    if (now() >= m_nextCheck)
        checkForUpdatesInBackground();
    else
        schedule();
}

QDateTime Updater::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
}

QNetworkAccessManager &Updater::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return *m_network;
}

// Starts a GET and returns at once; the outcome arrives through done. No other transfer may be
// running, because m_transfer is replaced here.
void Updater::fetch(const QUrl &url, qint64 limit, bool restartTimeoutOnData, std::function<bool(const QByteArray &)> sink,
                    std::function<void(const QString &)> done)
{
    QNetworkRequest request(url);
    // With this policy a redirect waits until redirectAllowed() is emitted, which lets the handler
    // below judge every target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("ZEFA/%1").arg(m_options.currentVersion.toString()));

    auto transfer = std::make_unique<Transfer>();
    transfer->limit = limit;
    transfer->restartTimeoutOnData = restartTimeoutOnData;
    transfer->sink = std::move(sink);
    transfer->done = std::move(done);
    transfer->timer = new QTimer(this);
    transfer->timer->setSingleShot(true);
    QNetworkReply *reply = network().get(request);
    transfer->reply = reply;
    QTimer *timer = transfer->timer;
    m_transfer = std::move(transfer);

    // Ends the transfer once: the reply stops and the outcome is handed on.
    const auto end = [this, reply](const QString &error) {
        // Several signals can try to end the same transfer; only the first finds it still in
        // m_transfer.
        if (!m_transfer || m_transfer->reply != reply)
            return;
        // Moved out before done runs, because done may call fetch() again, as the feed's callback
        // does for a download, and that fills m_transfer anew.
        std::unique_ptr<Transfer> ended = std::move(m_transfer);
        // abort() emits finished(), whose handler would use the m_transfer that was just emptied,
        // so the connections go first.
        disconnect(reply, nullptr, this, nullptr);
        ended->timer->stop();
        ended->timer->deleteLater();
        if (reply->isRunning())
            reply->abort();
        // This often runs inside a signal of the reply itself, so the reply must not be deleted
        // directly.
        reply->deleteLater();
        ended->done(error);
    };
    // Counts a chunk and passes it on. After a false return the transfer has already ended, and
    // the caller must neither use it nor end it again.
    const auto take = [this, reply, end](const QByteArray &chunk) {
        Transfer &transfer = *m_transfer;
        transfer.received += chunk.size();
        if (transfer.received > transfer.limit) {
            end(tr("the answer is larger than %1 bytes").arg(transfer.limit));
            return false;
        }
        if (!chunk.isEmpty() && !transfer.sink(chunk)) {
            end(tr("the answer could not be stored"));
            return false;
        }
        if (transfer.restartTimeoutOnData)
            transfer.timer->start();
        return true;
    };

    connect(timer, &QTimer::timeout, this, [this, end] {
        end(tr("the server did not answer within %1 seconds").arg(m_options.timeoutMs / 1000.0));
    });
    connect(reply, &QNetworkReply::redirected, this, [reply, end](const QUrl &target) {
        if (UpdateFeed::isAllowedAddress(target))
            Q_EMIT reply->redirectAllowed();
        else
            end(tr("the server redirected to %1, which is not an https address").arg(target.toDisplayString()));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, end] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An early refusal by the announced length. The header may be absent, so take() still
        // counts the bytes that really arrive.
        if (length.isValid() && length.toLongLong() > m_transfer->limit)
            end(tr("the answer is larger than %1 bytes").arg(m_transfer->limit));
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, take] { take(reply->readAll()); });
    connect(reply, &QNetworkReply::finished, this, [reply, take, end] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int code = status.isValid() ? status.toInt() : 0;
        // Tested before the reply's error, because Qt also reports an HTTP failure such as 404 as
        // an error and the status gives the clearer message. Without any HTTP status, as when the
        // connection fails, the error test below decides.
        if (status.isValid() && (code < 200 || code >= 300)) {
            const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            end(tr("the server answered with HTTP %1 %2").arg(code).arg(reason).trimmed());
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            end(reply->errorString());
            return;
        }
        // Reads what is left after the last readyRead. Success is reported only when this
        // remainder was accepted too.
        if (take(reply->readAll()))
            end(QString());
    });
    timer->start(m_options.timeoutMs);
}
