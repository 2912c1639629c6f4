/*
 * Tests the update check from end to end against a local FeedServer: an Updater fetches the feed,
 * UpdateFeed's rules judge it, and the result arrives through the checkFinished signal. The
 * helpers build feed XML piece by piece, and Fixture gives a test its own settings file, download
 * directory and fixed clock. A typical test sets up the server's routes, makes the updater,
 * attaches signal spies, starts a check and then waits for the result. The spies must exist before
 * the check starts, or early signals would be missed. Other tests cover version parsing, address
 * rules, the schedule and the stored preferences.
 */
#include "support/FeedServer.h"

#include "platform/UpdateFeed.h"
#include "platform/Updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using Outcome = UpdateCheckResult::Outcome;
// These two declarations let the data tables hold server answers and modes as column values.
Q_DECLARE_METATYPE(FeedServer::Response)
Q_DECLARE_METATYPE(FeedServer::Mode)

namespace {

// Sixteen bytes repeated 64 times give 1024 bytes, the size from which the download tests derive
// their matching and wrong lengths.
const QByteArray release = QByteArray("release archive ").repeated(64);

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Builds one feed item. A null version or digest leaves out its element or attribute altogether,
// which is how the rows for missing data are made; an empty but non-null value would still be
// written. Arguments go into the XML unescaped, so an ampersand in an address would have to be
// passed as an entity.
QByteArray item(const QByteArray &version, const QByteArray &url, const QByteArray &length,
                const QByteArray &sha256, const QByteArray &extra = {})
{
    QByteArray xml = "<item><title>ZEFA " + version + "</title>" + extra;
    if (!version.isNull())
        xml += "<zefa:version>" + version + "</zefa:version>";
    xml += "<enclosure url=\"" + url + "\" length=\"" + length + "\" type=\"application/x-xz\"";
    if (!sha256.isNull())
        xml += " zefa:sha256=\"" + sha256 + "\"";
    return xml + "/></item>";
}

// The zefa prefix used by the items is declared on the root element here; without it their version
// and digest names would be unbound. An empty argument yields a valid channel without items.
QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:zefa=\"urn:zefa:updates\"><channel><title>ZEFA</title>"
           + items + "</channel></rss>\n";
}

// An item of the given version whose enclosure is `/release` on the test server.
QByteArray releaseItem(const QByteArray &version, const QByteArray &base, const QByteArray &digest = sha256Hex(release))
{
    // Length and default digest both describe the shared release bytes, so the item matches what a
    // route serving them delivers.
    return item(version, base + "/release/ZEFA-" + version + ".tar.xz", QByteArray::number(release.size()), digest);
}

// An updater on a private settings file and download directory.
struct Fixture
{
    // Member order matters. The settings path is taken from dir, so dir is constructed first, and
    // destruction runs in reverse: the updater goes before the settings it points to, and the
    // directory is removed last.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    // The clock stands still unless a test changes this value, so check dates and planned times
    // can be compared for equality.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    std::unique_ptr<Updater> updater;

    QString downloads() const { return dir.filePath(QStringLiteral("downloads")); }

    // Replaces an earlier updater, which invalidates the reference returned for it. The clock
    // callback captures this fixture, so the fixture has to stay in place as long as the updater
    // lives.
    Updater &make(const QUrl &feedUrl, const QString &version = QStringLiteral("1.9"))
    {
        Updater::Options options;
        options.feed = feedUrl;
        options.currentVersion = QVersionNumber::fromString(version);
        options.settings = &settings;
        options.downloadDirectory = downloads();
        options.clock = [this] { return now; };
        // Well below the five seconds waitForResult() allows, so a silent server produces the
        // updater's own timeout error and not the helper's "no result".
        options.timeoutMs = 500;
        // Large enough for the feeds with a few items, and small enough for the 8000-byte padding
        // in checks_data() to exceed it.
        options.maximumFeedBytes = 4096;
        updater = std::make_unique<Updater>(options);
        return *updater;
    }

    // Hidden files are listed too, so a leftover partial file with a dotted name would be noticed.
    // A directory that does not exist gives an empty list.
    QStringList downloadedFiles() const
    {
        return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// Takes the oldest recorded result off the spy, so a later isEmpty() tells whether another one
// came. The spy is looked at before waiting because wait() returns only for a new signal and would
// miss one already recorded. On a timeout a failed result is made up, as QVERIFY cannot be used in
// a function that returns a value.
UpdateCheckResult waitForResult(QSignalSpy &finished)
{
    if (finished.isEmpty() && !finished.wait(5000))
        return {Outcome::Failed, false, std::nullopt, {}, QStringLiteral("no result")};
    return finished.takeFirst().at(0).value<UpdateCheckResult>();
}

} // namespace

// The tests create the server before the fixture, so on leaving a test the updater is destroyed
// while its server still exists.
class TestUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the other tests and registers the result type by name, so that signal spies can
    // record it as an argument.
    void initTestCase() { qRegisterMetaType<UpdateCheckResult>(); }

    void versions_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("order"); // sign of left - right; 2 when either is no version

        QTest::newRow("1.10 is newer than 1.9") << "1.10" << "1.9" << 1;
        QTest::newRow("2 is newer than 1.99.99") << "2" << "1.99.99" << 1;
        // QVersionNumber::compare() ranks 1.2 below 1.2.0, so this row needs parseVersion() to
        // drop trailing zeros.
        QTest::newRow("trailing zeros do not count") << "1.2" << "1.2.0" << 0;
        QTest::newRow("leading zeros do not count") << "01.02" << "1.2" << 0;
        QTest::newRow("older") << "0.9.9" << "0.10" << -1;
        QTest::newRow("letters") << "1.2b" << "1.2" << 2;
        QTest::newRow("empty part") << "1..2" << "1.2" << 2;
        QTest::newRow("empty") << "" << "1" << 2;
        // The second part is greater than 2147483647, the most an int segment of QVersionNumber
        // can hold, and must be rejected rather than wrapped.
        QTest::newRow("too large a part") << "1.12345678901" << "1" << 2;
    }
    void versions()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, order);
        const auto a = UpdateFeed::parseVersion(left);
        const auto b = UpdateFeed::parseVersion(right);
        // One unparsable side is enough for these rows. Returning here keeps the dereferences
        // below away from an empty optional.
        if (order == 2) {
            QVERIFY(!a || !b);
            return;
        }
        QVERIFY(a && b);
        // compare() promises only the sign of its result, so it is reduced to 1, 0 or -1 before
        // the comparison.
        QCOMPARE(QVersionNumber::compare(*a, *b) > 0 ? 1 : QVersionNumber::compare(*a, *b) < 0 ? -1 : 0, order);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://updates.example.org/feed.xml" << true;
        // Plain http is accepted for the loopback host in its three spellings, which is also what
        // lets the tests use a local server. A private network address does not count as loopback.
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/feed.xml" << true;
        QTest::newRow("http to ::1") << "http://[::1]:8080/feed.xml" << true;
        QTest::newRow("http to localhost") << "http://localhost/feed.xml" << true;
        QTest::newRow("plain http elsewhere") << "http://updates.example.org/feed.xml" << false;
        QTest::newRow("http to a private address") << "http://192.168.1.2/feed.xml" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://updates.example.org/feed.xml" << false;
        QTest::newRow("relative") << "feed.xml" << false;
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(UpdateFeed::isAllowedAddress(QUrl(address)), allowed);
    }

    // Every check ends with a result, frees the updater for the next one and records
    // its date; bad answers are failures, never "up to date".
    void checks_data()
    {
        QTest::addColumn<QString>("currentVersion");
        QTest::addColumn<FeedServer::Response>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("error");

        // The table is filled before any server exists, so the address is left as a placeholder
        // that checks() replaces in the body. No other text in a body may contain this word.
        const QByteArray base = "BASE";
        const auto ok = [](const QByteArray &body) { return FeedServer::Response{200, body, FeedServer::Mode::Normal, {}}; };
        const int available = int(Outcome::UpdateAvailable);
        const int upToDate = int(Outcome::UpToDate);
        const int failed = int(Outcome::Failed);

        QTest::newRow("newer: 1.10 over 1.9") << "1.9" << ok(feed(releaseItem("1.10", base))) << available << "1.10" << "";
        QTest::newRow("equal") << "1.10" << ok(feed(releaseItem("1.10.0", base))) << upToDate << "" << "";
        QTest::newRow("older") << "2.0" << ok(feed(releaseItem("1.10", base))) << upToDate << "" << "";
        // The newest item stands in the middle, so taking the first or the last one would fail.
        QTest::newRow("the newest of several") << "1.10"
                                               << ok(feed(releaseItem("1.2", base) + releaseItem("1.11", base)
                                                          + releaseItem("1.9", base)))
                                               << available << "1.11" << "";
        QTest::newRow("no items") << "1.0" << ok(feed({})) << upToDate << "" << "";
        QTest::newRow("with a release page") << "1.0"
                                             << ok(feed(item("1.1", base + "/release/a.tar.xz", "10", sha256Hex("x"),
                                                             "<link>https://example.org/zefa/1.1</link>")))
                                             << available << "1.1" << "";

        QTest::newRow("HTTP 404") << "1.0" << FeedServer::Response{404, "gone", FeedServer::Mode::Normal, {}} << failed
                                  << "" << "HTTP 404";
        QTest::newRow("HTTP 500") << "1.0" << FeedServer::Response{500, "oops", FeedServer::Mode::Normal, {}} << failed
                                  << "" << "HTTP 500";
        QTest::newRow("malformed XML") << "1.0" << ok("<rss version=\"2.0\"><channel><item></channel></rss>") << failed
                                       << "" << "not valid";
        // The answer itself is complete, but its first 150 bytes end inside the item. The next row
        // breaks the connection instead, and that must give a different error.
        QTest::newRow("document cut short") << "1.0" << ok(feed(releaseItem("1.1", base)).left(150)) << failed << ""
                                            << "not valid";
        QTest::newRow("connection closed early")
            << "1.0" << FeedServer::Response{200, feed(releaseItem("1.1", base)), FeedServer::Mode::Truncated, {}}
            << failed << "" << "could not be read";
        // Well-formed markup with the wrong root element, such as a network's sign-in page, must
        // not pass for a feed without updates.
        QTest::newRow("a web page") << "1.0" << ok("<html><body>Sign in</body></html>") << failed << ""
                                    << "not an RSS document";
        QTest::newRow("RSS 0.91") << "1.0" << ok("<rss version=\"0.91\"><channel/></rss>") << failed << ""
                                  << "not an RSS 2.0 document";
        QTest::newRow("empty body") << "1.0" << ok({}) << failed << "" << "not valid";
        QTest::newRow("oversized, announced") << "1.0" << ok(feed(QByteArray(8000, ' '))) << failed << ""
                                              << "larger than 4096 bytes";
        // With no length given in advance, the limit has to be applied to the bytes as they
        // arrive; the error is the same as in the row above.
        QTest::newRow("oversized, unannounced")
            << "1.0" << FeedServer::Response{200, feed(QByteArray(8000, ' ')), FeedServer::Mode::NoLength, {}} << failed
            << "" << "larger than 4096 bytes";
        QTest::newRow("never answers") << "1.0" << FeedServer::Response{200, {}, FeedServer::Mode::Silent, {}} << failed
                                       << "" << "did not answer";
        // The fourth field is the redirect target. The rule for feed addresses applies to it as
        // well, so a feed cannot lead the updater on to plain http.
        QTest::newRow("redirect to plain http")
            << "1.0" << FeedServer::Response{302, {}, FeedServer::Mode::Redirect, "http://updates.example.org/feed.xml"}
            << failed << "" << "not an https address";
        QTest::newRow("file enclosure")
            << "1.0" << ok(feed(item("1.1", "file:///usr/bin/zefa", "10", sha256Hex("x")))) << failed << ""
            << "enclosure address";
        QTest::newRow("plain http enclosure")
            << "1.0" << ok(feed(item("1.1", "http://updates.example.org/ZEFA.tar.xz", "10", sha256Hex("x")))) << failed
            << "" << "enclosure address";
        QTest::newRow("javascript release page")
            << "1.0" << ok(feed(item("1.1", base + "/r.tar.xz", "10", sha256Hex("x"), "<link>javascript:alert(1)</link>")))
            << failed << "" << "link";
        QTest::newRow("no version") << "1.0" << ok(feed(item({}, base + "/r.tar.xz", "10", sha256Hex("x")))) << failed
                                    << "" << "no version";
        QTest::newRow("version with letters") << "1.0" << ok(feed(item("1.1beta", base + "/r.tar.xz", "10", sha256Hex("x"))))
                                              << failed << "" << "not a dotted number";
        QTest::newRow("no digest") << "1.0" << ok(feed(item("1.1", base + "/r.tar.xz", "10", {}))) << failed << ""
                                   << "SHA-256";
        // A SHA-256 digest takes 64 hexadecimal digits, so these four are refused while the feed
        // is read, before any download.
        QTest::newRow("short digest") << "1.0" << ok(feed(item("1.1", base + "/r.tar.xz", "10", "abcd"))) << failed << ""
                                      << "SHA-256";
        QTest::newRow("negative length") << "1.0" << ok(feed(item("1.1", base + "/r.tar.xz", "-5", sha256Hex("x"))))
                                         << failed << "" << "length";
        // The faulty item is older than the running version and could never be offered, yet it
        // fails the whole feed. The error counts items from one.
        QTest::newRow("a bad item among good ones")
            << "1.0"
            << ok(feed(releaseItem("1.1", base) + item("0.5", "file:///tmp/x", "10", sha256Hex("x"))))
            << failed << "" << "item 2";
    }
    void checks()
    {
        QFETCH(QString, currentVersion);
        QFETCH(FeedServer::Response, answer);
        QFETCH(int, outcome);
        QFETCH(QString, version);
        QFETCH(QString, error);

        FeedServer server;
        const QByteArray base = server.url("").toString().toLatin1();
        // The server's address is known only now, so the enclosure addresses in the feed are
        // completed here, before the route is stored.
        answer.body.replace("BASE", base);
        server.routes.insert("/appcast.xml", answer);
        Fixture fixture;
        Updater &updater = fixture.make(server.url("/appcast.xml"), currentVersion);
        QVERIFY(updater.canCheckForUpdates());
        QSignalSpy canCheck(&updater, &Updater::canCheckForUpdatesChanged);
        QSignalSpy finished(&updater, &Updater::checkFinished);

        QVERIFY(updater.checkForUpdates());
        // The updater must be busy as soon as the call returns, without waiting for the event
        // loop.
        QVERIFY(!updater.canCheckForUpdates());
        const UpdateCheckResult result = waitForResult(finished);

        QCOMPARE(int(result.outcome), outcome);
        QVERIFY(result.userInitiated);
        // Rows that expect success have an empty text, which any string contains; the next line is
        // what requires their error to be empty.
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QCOMPARE(result.error.isEmpty(), outcome != int(Outcome::Failed));
        // A missing update counts as an empty version, so failed and up-to-date rows also check
        // that no update is reported.
        QCOMPARE(result.update ? result.update->versionText : QString(), version);
        QCOMPARE(server.requests, QList<QByteArray>{"/appcast.xml"});
        // Exactly two changes are expected, to busy and back, and both must have been signalled by
        // the time the result is read.
        QCOMPARE(canCheck.size(), 2);
        QCOMPARE(canCheck.at(0).at(0).toBool(), false);
        QCOMPARE(canCheck.at(1).at(0).toBool(), true);
        QVERIFY(updater.canCheckForUpdates());
        QVERIFY(updater.lastUpdateCheckDate());
        // Failed checks record their date too, as this runs for all rows.
        QCOMPARE(*updater.lastUpdateCheckDate(), fixture.now);
        // Without automatic downloads nothing is fetched beyond the feed.
        QVERIFY(fixture.downloadedFiles().isEmpty());
    }

    // With automatic downloads, a newer release is kept only when its length and
    // digest are the announced ones; otherwise nothing of it stays.
    void downloads_data()
    {
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<FeedServer::Mode>("mode");
        QTest::addColumn<QString>("error");

        const QByteArray size = QByteArray::number(release.size());
        QTest::newRow("good") << sha256Hex(release) << size << FeedServer::Mode::Normal << "";
        QTest::newRow("good, unannounced length") << sha256Hex(release) << size << FeedServer::Mode::NoLength << "";
        // The length is right here, so the digest alone has to catch the difference.
        QTest::newRow("checksum mismatch") << sha256Hex("something else") << size << FeedServer::Mode::Normal
                                           << "SHA-256";
        // The feed announces 1025 bytes and 1024 arrive, while the next row announces 1023. Too
        // few bytes can be noticed only at the end and too many as soon as the count is passed, so
        // the two have separate errors.
        QTest::newRow("fewer bytes than announced") << sha256Hex(release) << QByteArray::number(release.size() + 1)
                                                    << FeedServer::Mode::NoLength << "instead of the announced";
        QTest::newRow("more bytes than announced") << sha256Hex(release) << QByteArray::number(release.size() - 1)
                                                   << FeedServer::Mode::NoLength << "larger than";
        QTest::newRow("connection closed early") << sha256Hex(release) << size << FeedServer::Mode::Truncated
                                                 << "failed";
        QTest::newRow("never answers") << sha256Hex(release) << size << FeedServer::Mode::Silent << "did not answer";
    }
    void downloads()
    {
        QFETCH(QByteArray, digest);
        QFETCH(QByteArray, length);
        QFETCH(FeedServer::Mode, mode);
        QFETCH(QString, error);

        FeedServer server;
        const QByteArray base = server.url("").toString().toLatin1();
        server.routes.insert("/appcast.xml",
                             {200, feed(item("2.0", base + "/release/ZEFA-2.0.tar.xz", length, digest)),
                              FeedServer::Mode::Normal, {}});
        // The mode under test applies to the archive alone; the feed is answered normally, so a
        // failure comes from the download.
        server.routes.insert("/release/ZEFA-2.0.tar.xz", {200, release, mode, {}});
        Fixture fixture;
        Updater &updater = fixture.make(server.url("/appcast.xml"));
        updater.setAutomaticallyDownloadsUpdates(true);
        QSignalSpy finished(&updater, &Updater::checkFinished);

        QVERIFY(updater.checkForUpdates());
        const UpdateCheckResult result = waitForResult(finished);
        // The result comes after the download, so a single wait covers both requests, which must
        // have been made in this order.
        QCOMPARE(server.requests, (QList<QByteArray>{"/appcast.xml", "/release/ZEFA-2.0.tar.xz"}));
        // Unlike a bad feed, a failed download still reports which update was found.
        QVERIFY(result.update);
        QCOMPARE(result.update->versionText, QStringLiteral("2.0"));
        QVERIFY(updater.canCheckForUpdates());
        if (error.isEmpty()) {
            QCOMPARE(result.outcome, Outcome::UpdateAvailable);
            // The saved name is the last part of the enclosure's path.
            QCOMPARE(result.downloadedFile, QDir(fixture.downloads()).filePath(QStringLiteral("ZEFA-2.0.tar.xz")));
            QFile file(result.downloadedFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), release);
            // Kept to be opened by the user, never to be run.
            QVERIFY(!QFileInfo(result.downloadedFile).isExecutable());
            QCOMPARE(fixture.downloadedFiles(), QStringList{QStringLiteral("ZEFA-2.0.tar.xz")});
        } else {
            QCOMPARE(result.outcome, Outcome::Failed);
            QVERIFY2(result.error.contains(error), qPrintable(result.error));
            QVERIFY(result.downloadedFile.isEmpty());
            // Neither the finished name nor a partial file may remain after a failure.
            QCOMPARE(fixture.downloadedFiles(), QStringList());
        }
    }

    // An enclosure whose address names no file is saved under a name of ours.
    void downloadWithoutAFileName()
    {
        FeedServer server;
        const QByteArray base = server.url("").toString().toLatin1();
        // The path ends in a slash and the query is not a file name, so the address offers nothing
        // to save under.
        server.routes.insert("/appcast.xml",
                             {200, feed(item("2.0", base + "/release/?id=7", QByteArray::number(release.size()),
                                             sha256Hex(release))),
                              FeedServer::Mode::Normal, {}});
        server.routes.insert("/release/?id=7", {200, release, FeedServer::Mode::Normal, {}});
        Fixture fixture;
        Updater &updater = fixture.make(server.url("/appcast.xml"));
        updater.setAutomaticallyDownloadsUpdates(true);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        QVERIFY(updater.checkForUpdates());
        const UpdateCheckResult result = waitForResult(finished);
        QCOMPARE(result.outcome, Outcome::UpdateAvailable);
        QCOMPARE(QFileInfo(result.downloadedFile).absolutePath(), QFileInfo(fixture.downloads()).absoluteFilePath());
        // The name is built from the version instead, here 2.0 with the ending .download.
        QCOMPARE(fixture.downloadedFiles(), QStringList{QStringLiteral("ZEFA-2.0.download")});
    }

    void secondCheckIsRefusedWhileOneRuns()
    {
        FeedServer server;
        // A server that stays silent keeps the first check running until its 500 ms timeout, which
        // leaves time to try the others.
        server.routes.insert("/appcast.xml", {200, {}, FeedServer::Mode::Silent, {}});
        Fixture fixture;
        Updater &updater = fixture.make(server.url("/appcast.xml"));
        QSignalSpy finished(&updater, &Updater::checkFinished);

        QVERIFY(updater.checkForUpdates());
        QVERIFY(!updater.canCheckForUpdates());
        QVERIFY(!updater.checkForUpdates());
        QVERIFY(!updater.checkForUpdatesInBackground());
        QCOMPARE(waitForResult(finished).outcome, Outcome::Failed);
        // Gives the event loop a chance to deliver a second result, which would mean that a
        // refused call had been queued. The first result was already taken off the spy.
        QTest::qWait(50);
        QVERIFY(finished.isEmpty());
        QCOMPARE(server.requests.size(), 1);

        // Once it ended, the next check may start.
        server.routes.insert("/appcast.xml", {200, feed({}), FeedServer::Mode::Normal, {}});
        QVERIFY(updater.checkForUpdates());
        QCOMPARE(waitForResult(finished).outcome, Outcome::UpToDate);
        QCOMPARE(server.requests.size(), 2);
    }

    void withoutAnAcceptableFeedNoCheckStarts_data()
    {
        QTest::addColumn<QString>("feedAddress");
        QTest::addColumn<QString>("error");
        QTest::newRow("no feed") << "" << "No update feed";
        QTest::newRow("plain http feed") << "http://updates.example.org/appcast.xml" << "not an https address";
    }
    void withoutAnAcceptableFeedNoCheckStarts()
    {
        QFETCH(QString, feedAddress);
        QFETCH(QString, error);
        Fixture fixture;
        Updater &updater = fixture.make(QUrl(feedAddress));
        QSignalSpy canCheck(&updater, &Updater::canCheckForUpdatesChanged);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        // Starting the schedule without an acceptable feed must plan nothing, although automatic
        // checks are on by default.
        updater.start();
        QVERIFY(!updater.canCheckForUpdates());
        QVERIFY(!updater.nextScheduledCheck().isValid());
        QVERIFY(!updater.checkForUpdatesInBackground());

        // The user asking is told why nothing happens.
        QVERIFY(updater.checkForUpdates());
        const UpdateCheckResult result = waitForResult(finished);
        QCOMPARE(result.outcome, Outcome::Failed);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        // No check really ran, so the updater never became busy and no date is stored. In checks()
        // a failure after a request does store one.
        QVERIFY(canCheck.isEmpty());
        QVERIFY(!updater.lastUpdateCheckDate());
    }

    // The schedule runs a silent check at start when one is due, and otherwise plans
    // it for the last check plus the interval.
    void schedule_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<double>("interval");
        QTest::addColumn<qint64>("lastCheckSecondsAgo"); // never: never checked
        QTest::addColumn<bool>("due");
        QTest::addColumn<qint64>("nextInSeconds"); // when not due

        // Stands for "no date stored". Ordinary negative values are taken already: they place the
        // last check in the future.
        const qint64 never = std::numeric_limits<qint64>::min();
        QTest::newRow("never checked") << true << 86400.0 << never << true << qint64(0);
        QTest::newRow("daily, checked two days ago") << true << 86400.0 << qint64(2 * 86400) << true << qint64(0);
        // The boundary counts as due: an elapsed time equal to the interval is enough.
        QTest::newRow("daily, checked exactly a day ago") << true << 86400.0 << qint64(86400) << true << qint64(0);
        // The interval less the time already passed is what remains: 86400 - 3600 = 82800 seconds.
        QTest::newRow("daily, checked an hour ago") << true << 86400.0 << qint64(3600) << false << qint64(82800);
        QTest::newRow("monthly, checked a week ago") << true << 2629800.0 << qint64(604800) << false << qint64(2025000);
        QTest::newRow("a stored interval of 7200 is kept") << true << 7200.0 << qint64(3600) << false << qint64(3600);
        // A zero interval is raised to 3600 seconds, so after 1800 seconds another 1800 remain.
        // Without that floor the updater would check without pause.
        QTest::newRow("a stored zero waits an hour") << true << 0.0 << qint64(1800) << false << qint64(1800);
        // Waiting for a date in the future could put off checks for a long time, so such a date is
        // treated as due.
        QTest::newRow("a last check in the future (clock set back)") << true << 86400.0 << qint64(-3600) << true << qint64(0);
        // A next time of -1 means that no check is planned at all.
        QTest::newRow("automatic checks off") << false << 86400.0 << never << false << qint64(-1);
    }
    void schedule()
    {
        QFETCH(bool, automatic);
        QFETCH(double, interval);
        QFETCH(qint64, lastCheckSecondsAgo);
        QFETCH(bool, due);
        QFETCH(qint64, nextInSeconds);

        FeedServer server;
        server.routes.insert("/appcast.xml", {200, feed({}), FeedServer::Mode::Normal, {}});
        Fixture fixture;
        // The stored values are in place before the updater is made, as they would be from an
        // earlier run.
        fixture.settings.setValue(Updater::automaticChecksKey, automatic);
        fixture.settings.setValue(Updater::checkIntervalKey, interval);
        // The marker must be excluded before the minus sign below is applied, since negating the
        // smallest qint64 overflows.
        if (lastCheckSecondsAgo != std::numeric_limits<qint64>::min())
            fixture.settings.setValue(Updater::lastCheckDateKey,
                                      fixture.now.addSecs(-lastCheckSecondsAgo).toString(Qt::ISODateWithMs));
        Updater &updater = fixture.make(server.url("/appcast.xml"));
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.start();

        if (due) {
            const UpdateCheckResult result = waitForResult(finished);
            QCOMPARE(result.outcome, Outcome::UpToDate);
            QVERIFY(!result.userInitiated);
            QCOMPARE(server.requests.size(), 1);
            QVERIFY(updater.lastUpdateCheckDate());
            QCOMPARE(*updater.lastUpdateCheckDate(), fixture.now);
            // The next one is planned an interval later.
            QCOMPARE(updater.nextScheduledCheck(), fixture.now.addSecs(qint64(interval)));
        } else {
            // Nothing is expected, so there is no signal to wait for; the pause gives an unwanted
            // check time to reach the local server.
            QTest::qWait(200);
            QVERIFY(finished.isEmpty());
            QVERIFY(server.requests.isEmpty());
            if (nextInSeconds < 0)
                QVERIFY(!updater.nextScheduledCheck().isValid());
            else
                QCOMPARE(updater.nextScheduledCheck(), fixture.now.addSecs(nextInSeconds));
        }
    }

    // Reading the preferences writes nothing; each setter writes its own key.
    void preferences()
    {
        Fixture fixture;
        Updater &updater = fixture.make(QUrl(QStringLiteral("https://updates.example.org/appcast.xml")));
        QCOMPARE(updater.automaticallyChecksForUpdates(), true);
        QCOMPARE(updater.automaticallyDownloadsUpdates(), false);
        QCOMPARE(updater.updateCheckInterval(), Updater::defaultCheckInterval);
        QVERIFY(!updater.lastUpdateCheckDate());
        // Reading must return the defaults without storing them, or a later change of a default
        // would not reach existing users.
        QVERIFY(fixture.settings.allKeys().isEmpty());

        updater.setAutomaticallyChecksForUpdates(false);
        updater.setAutomaticallyDownloadsUpdates(true);
        updater.setUpdateCheckInterval(2629800);
        fixture.settings.sync();
        // The keys are read through a separate QSettings object on the same file, so a setter that
        // changed only the updater's own state would fail.
        QSettings reread(fixture.settings.fileName(), QSettings::IniFormat);
        QCOMPARE(reread.value(Updater::automaticChecksKey).toBool(), false);
        QCOMPARE(reread.value(Updater::automaticDownloadsKey).toBool(), true);
        QCOMPARE(reread.value(Updater::checkIntervalKey).toDouble(), 2629800.0);
    }
};

// The main function creates a QCoreApplication, which provides the event loop that networking and
// signal spies need without requiring a display.
QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
