#include "platform/SqliteDatabase.h"

#include "model/DocumentLimits.h"
#include "platform/DocumentJson.h"
#include "platform/LargeMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QPromise>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// Marks a file as ours ("ZEFA"), so that another program's SQLite file is never touched.
constexpr int kApplicationID = 0x5A454641;
constexpr int kSchemaVersion = 2;
constexpr int kBusyTimeoutMilliseconds = 5000;

// While another connection holds the write lock: try again after a short, random
// pause, for at most kBusyTimeoutMilliseconds. SQLite's own busy timeout backs off to
// 100 ms between tries, so a waiting writer keeps losing the lock to one that commits
// in a loop; short pauses with jitter let the waiting writers take turns.
int waitWhileBusy(void *data, int attempt)
{
    auto *since = static_cast<QElapsedTimer *>(data);
    if (attempt == 0)
        since->start();
    if (since->elapsed() >= kBusyTimeoutMilliseconds)
        return 0;
    thread_local std::minstd_rand random{std::random_device{}()};
    std::this_thread::sleep_for(std::chrono::microseconds(100 + random() % 900));
    return 1;
}
constexpr int kDefaultPollMilliseconds = 250;

// Resets a cached statement when it goes out of scope, whatever the outcome.
class StatementUse
{
public:
    explicit StatementUse(sqlite3_stmt *statement) : m_statement(statement) {}
    ~StatementUse()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

private:
    sqlite3_stmt *m_statement;
};

int bindText(sqlite3_stmt *statement, int index, const QByteArray &text)
{
    return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

QByteArray columnBytes(sqlite3_stmt *statement, int column)
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
    return QByteArray(data, sqlite3_column_bytes(statement, column));
}

// The fields of a stored text, or nullopt with the reason in *reason when the text
// cannot be read or the document is beyond what a writer would have stored: such a
// document is left out of its collection like an unreadable one, and never replaced.
std::optional<DocumentFields> decodeStored(const QString &collection, const QString &id, const QByteArray &stored,
                                          QString *reason)
{
    std::optional<DocumentFields> fields = DocumentJson::decode(stored, reason);
    // A text of up to half the limit holds a document well within it: every value
    // and key takes more room as text than it counts for. Only longer ones are counted.
    if (fields && stored.size() > DocumentLimits::maxDocumentBytes / 2) {
        if (std::optional<QString> problem = DocumentLimits::checkStored(collection, id, *fields)) {
            if (reason)
                *reason = *problem;
            return std::nullopt;
        }
    }
    return fields;
}

// One stored row as a reading thread leaves it: its identifier, a fingerprint of its
// stored text, and either the position of the same document in the last read of the
// collection or what the text decodes to.
struct ReadRow
{
    QString id;
    qint64 revision = 0;
    qsizetype size = 0;
    size_t first = 0;
    size_t second = 0;
    qsizetype earlier = -1;
    bool held = false;                    // its receiver holds it read at this revision
    bool unread = false;                  // left for its receiver to read
    std::optional<DocumentFields> fields; // nullopt when taken again, held, unread or unreadable
    QString reason;                       // why it is unreadable
};

// Consecutive rows, copied out as they are stepped through (a row's buffers last
// only until the next step) and read together.
class RowBatch
{
public:
    // A batch whose texts may be kept (see read()) holds many rows in a block of memory
    // of its own, which is given back whole to the system once it goes: a kept text in
    // a block of the allocator's would leave the memory around it in use.
    explicit RowBatch(bool keepsTexts = false) : m_keepsTexts(keepsTexts)
    {
        if (m_keepsTexts) {
            m_text.reserve(kKeptBlock);
            LargeMemory::preferHugePages(m_text.constData(), size_t(m_text.capacity()));
        }
    }

    bool isFull() const
    {
        if (m_keepsTexts)
            return m_text.size() >= kKeptBlock - kKeptBlock / 16;
        return m_ends.size() >= 256 || m_text.size() >= 256 * 1024;
    }

    void add(QByteArrayView id, QByteArrayView stored, qint64 revision)
    {
        m_text.append(id);
        const qsizetype idEnd = m_text.size();
        m_text.append(stored);
        m_ends.push_back({idEnd, m_text.size()});
        m_revisions.push_back(revision);
    }

    // `held(row)` says whether the receiver holds the row's document at its revision,
    // `earlier(row)` gives the position of the same unchanged document in the last
    // read, or -1; only the others are decoded, as documents of `collection`, unless
    // `leaveUnread`: then their texts are kept for readRow().
    template<typename Held, typename Earlier>
    void read(const Held &held, const Earlier &earlier, const QString &collection, bool leaveUnread = false)
    {
        bool anyUnread = false;
        rows.resize(m_ends.size());
        qsizetype start = 0;
        for (size_t i = 0; i < m_ends.size(); ++i) {
            const auto [idEnd, end] = m_ends[i];
            ReadRow &row = rows[i];
            row.id = QString::fromUtf8(QByteArrayView(m_text.constData() + start, idEnd - start));
            row.revision = m_revisions[i];
            const QByteArray stored = QByteArray::fromRawData(m_text.constData() + idEnd, end - idEnd);
            row.size = stored.size();
            if (!leaveUnread) { // a receiver that holds its documents compares no texts
                row.first = qHash(stored, 0x5A45);
                row.second = qHash(stored, 0x4641);
            }
            row.held = held(row);
            row.earlier = row.held ? -1 : earlier(row);
            row.unread = leaveUnread && !row.held && row.earlier < 0;
            anyUnread = anyUnread || row.unread;
            if (!row.held && row.earlier < 0 && !row.unread)
                row.fields = decodeStored(collection, row.id, stored, &row.reason);
            start = end;
        }
        if (!anyUnread)
            release();
    }

    // The fields of row `row`, one left unread by read().
    std::optional<DocumentFields> readRow(size_t row, const QString &collection, const QString &id,
                                          QString *reason) const
    {
        const auto [idEnd, end] = m_ends[row];
        return decodeStored(collection, id, QByteArray::fromRawData(m_text.constData() + idEnd, end - idEnd), reason);
    }

    // The stored text of row `row`, one left unread by read().
    QByteArrayView storedText(size_t row) const
    {
        const auto [idEnd, end] = m_ends[row];
        return QByteArrayView(m_text.constData() + idEnd, end - idEnd);
    }

    // Keeps only what readRow() needs.
    void keepTextsOnly()
    {
        std::vector<ReadRow>().swap(rows);
        std::vector<qint64>().swap(m_revisions);
    }

    void release()
    {
        m_text = QByteArray();
        std::vector<std::pair<qsizetype, qsizetype>>().swap(m_ends);
    }

    std::vector<ReadRow> rows; // in row order, once read

private:
    // Above the largest size the allocator takes from its own blocks.
    static constexpr qsizetype kKeptBlock = 40 * 1024 * 1024;
    bool m_keepsTexts;
    QByteArray m_text;
    std::vector<std::pair<qsizetype, qsizetype>> m_ends; // of each row's id and text in m_text
    std::vector<qint64> m_revisions;
};

// The stored texts of the documents a whole read left unread, read when they are
// asked for.
class StoredTexts : public UnreadFields
{
public:
    // `decoded` counts the documents read; `failed` is set when one cannot be read.
    StoredTexts(QString collection, std::shared_ptr<std::atomic<quint64>> decoded,
                std::shared_ptr<std::atomic<bool>> failed)
        : m_collection(std::move(collection)), m_decoded(std::move(decoded)), m_failed(std::move(failed))
    {
    }

    // The document at `position` is row `row` of the batch adopted next.
    void add(qsizetype position, size_t row)
    {
        if (m_where.size() <= size_t(position))
            m_where.resize(size_t(position) + 1, {-1, 0});
        m_where[size_t(position)] = {qsizetype(m_batches.size()), quint32(row)};
        m_lastEnd = position + 1;
    }
    // Takes the batch whose rows were added last.
    void adopt(std::unique_ptr<RowBatch> batch)
    {
        batch->keepTextsOnly();
        m_batches.push_back(std::move(batch));
        m_batchEnds.push_back(m_lastEnd);
    }
    bool isEmpty() const { return m_batches.empty(); }

    std::optional<DocumentFields> read(qsizetype position, const QString &id, QString *reason) const override
    {
        size_t row = 0;
        const RowBatch *batch = batchOf(position, &row);
        if (!batch)
            return std::nullopt;
        std::optional<DocumentFields> fields = batch->readRow(row, m_collection, id, reason);
        ++*m_decoded;
        if (!fields)
            *m_failed = true;
        return fields;
    }

    bool readInPlace(qsizetype position, const std::function<bool(QByteArrayView)> &reader) const override
    {
        size_t row = 0;
        const RowBatch *batch = batchOf(position, &row);
        if (!batch)
            return false;
        const QByteArrayView text = batch->storedText(row);
        // What decodeStored() would check beyond the form is left to it.
        if (text.size() > DocumentLimits::maxDocumentBytes / 2 || !reader(text))
            return false;
        ++*m_decoded;
        return true;
    }

    void release(qsizetype end) override
    {
        while (m_released < m_batches.size() && m_batchEnds[m_released] <= end)
            m_batches[m_released++].reset();
    }

private:
    // The batch keeping the text of the document at `position`, and its row there; null
    // for a document not left unread.
    const RowBatch *batchOf(qsizetype position, size_t *row) const
    {
        if (position < 0 || size_t(position) >= m_where.size() || m_where[size_t(position)].first < 0)
            return nullptr;
        *row = m_where[size_t(position)].second;
        return m_batches[size_t(m_where[size_t(position)].first)].get();
    }

    QString m_collection;
    std::shared_ptr<std::atomic<quint64>> m_decoded;
    std::shared_ptr<std::atomic<bool>> m_failed;
    std::vector<std::unique_ptr<RowBatch>> m_batches;
    std::vector<qsizetype> m_batchEnds; // one past the last position of each batch
    std::vector<std::pair<qsizetype, quint32>> m_where; // batch and row of each position
    qsizetype m_lastEnd = 0;
    size_t m_released = 0;
};

// The threads that read batches of rows, kept between reads (and to the end of the
// process, so that no read ever waits for one to start or to end).
QThreadPool *readingThreads()
{
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return threads;
    }();
    return pool;
}

// Reads batches on the calling thread and, once `threadsFrom` batches are queued, on
// the reading threads too: a collection of fewer rows (or a save's few) is read on
// the calling thread alone, which costs less than waking others. finish() waits for
// the batches, not for threads.
class ParallelReader
{
public:
    using Read = std::function<void(RowBatch &)>;

    ParallelReader(Read read, int threadsFrom) : m_state(std::make_shared<State>()), m_threadsFrom(threadsFrom)
    {
        m_state->read = std::move(read);
    }
    ParallelReader(const ParallelReader &) = delete;
    ParallelReader &operator=(const ParallelReader &) = delete;
    ~ParallelReader() { finish(); }

    void submit(RowBatch *batch)
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->queue.push_back(batch);
            ++m_state->unfinished;
        }
        if (++m_submitted < m_threadsFrom)
            return;
        // One task per batch (and one for each batch queued before); a task reads
        // until the queue is empty, and one that finds it empty ends at once. The
        // state outlives this reader for such late tasks.
        for (int task = m_submitted == m_threadsFrom ? m_threadsFrom : 1; task > 0; --task) {
            readingThreads()->start([state = m_state] {
                while (state->readOne()) {
                }
            });
        }
    }

    // Reads what is still queued on this thread too, and waits for every batch.
    void finish()
    {
        while (m_state->readOne()) {
        }
        std::unique_lock lock(m_state->mutex);
        m_state->finished.wait(lock, [this] { return m_state->unfinished == 0; });
    }

private:
    struct State
    {
        Read read;
        std::mutex mutex;
        std::condition_variable finished;
        std::deque<RowBatch *> queue;
        int unfinished = 0;

        bool readOne()
        {
            RowBatch *batch = nullptr;
            {
                std::lock_guard lock(mutex);
                if (queue.empty())
                    return false;
                batch = queue.front();
                queue.pop_front();
            }
            read(*batch);
            {
                std::lock_guard lock(mutex);
                --unfinished;
            }
            finished.notify_all();
            return true;
        }
    };

    std::shared_ptr<State> m_state;
    int m_threadsFrom;
    int m_submitted = 0;
};

// Steps through a statement's rows (id, text, revision), batching them for `reader`,
// and waits until every batch is read; returns the last step's result code.
int readRows(sqlite3_stmt *statement, ParallelReader &reader, std::vector<std::unique_ptr<RowBatch>> &batches,
             bool keepsTexts = false)
{
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        if (batches.empty() || batches.back()->isFull()) {
            if (!batches.empty())
                reader.submit(batches.back().get());
            batches.push_back(std::make_unique<RowBatch>(keepsTexts));
        }
        const auto *id = static_cast<const char *>(sqlite3_column_blob(statement, 0));
        const auto *text = static_cast<const char *>(sqlite3_column_blob(statement, 1));
        batches.back()->add(QByteArrayView(id, sqlite3_column_bytes(statement, 0)),
                            QByteArrayView(text, sqlite3_column_bytes(statement, 1)),
                            sqlite3_column_int64(statement, 2));
    }
    if (!batches.empty())
        reader.submit(batches.back().get());
    reader.finish();
    return code;
}

} // namespace

QString SqliteDatabase::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/zefa.sqlite");
}

SqliteDatabase::SqliteDatabase(const QString &path, QObject *parent)
    : DocumentDatabase(parent), m_path(path), m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(kDefaultPollMilliseconds);
    connect(m_pollTimer, &QTimer::timeout, this, &SqliteDatabase::pollForChanges);
    open();
}

SqliteDatabase::~SqliteDatabase()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close_v2(m_db);
}

template<typename Function>
void SqliteDatabase::post(Function function)
{
    QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
}

void SqliteDatabase::open()
{
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    // A connection is only ever used by the thread that owns this object (reading
    // threads get copied bytes, never the connection), so SQLite need not lock it
    // around every call.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, flags, nullptr);
    if (code != SQLITE_OK) {
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
        m_openError = DatabaseError{QStringLiteral("Cannot open the database file \u201C%1\u201D: %2").arg(m_path, reason)};
    } else {
        m_openError = initialise();
    }
    // The file as it was opened: writes go only into this one.
    if (struct stat opened; !m_openError && ::stat(QFile::encodeName(m_path).constData(), &opened) == 0) {
        m_device = opened.st_dev;
        m_inode = opened.st_ino;
    }
    if (m_openError && m_db) {
        for (sqlite3_stmt *statement : std::as_const(m_statements))
            sqlite3_finalize(statement);
        m_statements.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

std::optional<DatabaseError> SqliteDatabase::initialise()
{
    sqlite3_busy_handler(m_db, &waitWhileBusy, &m_busySince);

    auto unusable = [this](const QString &reason) {
        return DatabaseError{QStringLiteral("The database file \u201C%1\u201D cannot be used and was left unchanged: %2")
                                 .arg(m_path, reason)};
    };
    auto readInteger = [this](const char *sql, qint64 *value) {
        sqlite3_stmt *query = statement(sql);
        if (!query)
            return sqlite3_extended_errcode(m_db);
        StatementUse use(query);
        const int code = sqlite3_step(query);
        if (code != SQLITE_ROW)
            return code;
        *value = sqlite3_column_int64(query, 0);
        return int(SQLITE_OK);
    };

    // Reading the schema is the first access to the file's content: it fails on a
    // file that is not a database, before anything could be written to it.
    qint64 objects = 0;
    qint64 applicationID = 0;
    qint64 schemaVersion = 0;
    if (int code = readInteger("SELECT count(*) FROM sqlite_schema", &objects); code != SQLITE_OK)
        return unusable(QString::fromUtf8(sqlite3_errstr(code)));
    if (int code = readInteger("PRAGMA application_id", &applicationID); code != SQLITE_OK)
        return unusable(QString::fromUtf8(sqlite3_errstr(code)));
    if (int code = readInteger("PRAGMA user_version", &schemaVersion); code != SQLITE_OK)
        return unusable(QString::fromUtf8(sqlite3_errstr(code)));

    // Only a blank file (no tables and no marks) or a file already marked as ours is
    // set up: another program's file keeps its content and its marks.
    const bool ours = applicationID == kApplicationID;
    const bool blank = objects == 0 && applicationID == 0 && schemaVersion == 0;
    if (!ours && !blank)
        return unusable(QStringLiteral("it is not a ZEFA database"));
    if (schemaVersion > kSchemaVersion)
        return unusable(QStringLiteral("it was written by a newer version of ZEFA"));

    // WAL mode and full syncs: a committed write survives a crash or power loss.
    // A read-only file keeps its mode; writes then fail on their own.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=FULL");

    if (objects == 0 || schemaVersion < kSchemaVersion) {
        if (auto error = setUpSchema(objects == 0)) {
            // A file of the first version that cannot be written (read-only) is still
            // read as it is; writes then fail on their own.
            if (objects == 0 || sqlite3_db_readonly(m_db, "main") != 1)
                return unusable(error->description);
            m_schemaVersion = int(schemaVersion);
        }
    }
    return std::nullopt;
}

namespace {

// Every document row carries the revision of its last write, taken from one counter
// for the whole file that every write moves on; a deleted document leaves a
// tombstone with the revision of its deletion, dropped when the identifier is
// written again. Each collection's version is the revision of its last change. All
// of it is kept by triggers inside the file, so that any writer (another process,
// the sqlite3 shell, an older code path) keeps it too; ZEFA's own writes only write
// the rows. The indexes let a reader find what changed in a collection since a
// revision without reading the rest.
const char *const kRevisionSchema[] = {
    "CREATE TABLE IF NOT EXISTS revisions (id INTEGER PRIMARY KEY CHECK (id = 1), counter INTEGER NOT NULL)",
    "INSERT OR IGNORE INTO revisions (id, counter) VALUES (1, 0)",
    "CREATE TABLE IF NOT EXISTS tombstones (collection TEXT NOT NULL, id TEXT NOT NULL, revision INTEGER NOT NULL,"
    " PRIMARY KEY (collection, id)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS documents_by_revision ON documents (collection, revision)",
    "CREATE INDEX IF NOT EXISTS tombstones_by_revision ON tombstones (collection, revision)",
    "CREATE TRIGGER IF NOT EXISTS document_inserted AFTER INSERT ON documents BEGIN"
    " UPDATE revisions SET counter = counter + 1;"
    " UPDATE documents SET revision = (SELECT counter FROM revisions)"
    "  WHERE collection = NEW.collection AND id = NEW.id;"
    " DELETE FROM tombstones WHERE collection = NEW.collection AND id = NEW.id;"
    " INSERT INTO collections (name, version) VALUES (NEW.collection, (SELECT counter FROM revisions))"
    "  ON CONFLICT (name) DO UPDATE SET version = excluded.version;"
    " END",
    // Only a change of what a row holds counts: setting the revision does not.
    "CREATE TRIGGER IF NOT EXISTS document_updated AFTER UPDATE OF collection, id, fields ON documents BEGIN"
    " UPDATE revisions SET counter = counter + 1;"
    " UPDATE documents SET revision = (SELECT counter FROM revisions)"
    "  WHERE collection = NEW.collection AND id = NEW.id;"
    " INSERT INTO tombstones (collection, id, revision)"
    "  SELECT OLD.collection, OLD.id, counter FROM revisions"
    "  WHERE OLD.collection IS NOT NEW.collection OR OLD.id IS NOT NEW.id"
    "  ON CONFLICT (collection, id) DO UPDATE SET revision = excluded.revision;"
    " DELETE FROM tombstones WHERE collection = NEW.collection AND id = NEW.id;"
    " INSERT INTO collections (name, version)"
    "  SELECT name, counter FROM (SELECT NEW.collection AS name UNION SELECT OLD.collection), revisions WHERE true"
    "  ON CONFLICT (name) DO UPDATE SET version = excluded.version;"
    " END",
    "CREATE TRIGGER IF NOT EXISTS document_deleted AFTER DELETE ON documents BEGIN"
    " UPDATE revisions SET counter = counter + 1;"
    " INSERT INTO tombstones (collection, id, revision)"
    "  SELECT OLD.collection, OLD.id, counter FROM revisions WHERE true"
    "  ON CONFLICT (collection, id) DO UPDATE SET revision = excluded.revision;"
    " INSERT INTO collections (name, version) VALUES (OLD.collection, (SELECT counter FROM revisions))"
    "  ON CONFLICT (name) DO UPDATE SET version = excluded.version;"
    " END",
};

} // namespace

std::optional<DatabaseError> SqliteDatabase::setUpSchema(bool blank)
{
    if (auto error = execute("BEGIN IMMEDIATE"))
        return error;
    auto fail = [this](std::optional<DatabaseError> error) {
        execute("ROLLBACK");
        return error;
    };
    // Another process may have set the file up or upgraded it since it was looked at.
    qint64 version = 0;
    if (sqlite3_stmt *query = statement("PRAGMA user_version")) {
        StatementUse use(query);
        if (sqlite3_step(query) == SQLITE_ROW)
            version = sqlite3_column_int64(query, 0);
    }
    if (version >= kSchemaVersion)
        return fail(std::nullopt);

    QList<const char *> steps;
    if (blank) {
        steps = {
            "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, fields TEXT NOT NULL,"
            " revision INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (collection, id)) WITHOUT ROWID",
            "CREATE TABLE IF NOT EXISTS collections (name TEXT PRIMARY KEY NOT NULL, version INTEGER NOT NULL)"
            " WITHOUT ROWID",
            "PRAGMA application_id=1514489409", // kApplicationID
        };
        static_assert(kApplicationID == 1514489409);
    } else {
        // The first version: documents without revisions. Every document gets the
        // revision of the upgrade, above every collection version so far, so that a
        // reader that knew the file before sees every collection as changed.
        steps = {
            "ALTER TABLE documents ADD COLUMN revision INTEGER NOT NULL DEFAULT 0",
            "CREATE TABLE IF NOT EXISTS revisions (id INTEGER PRIMARY KEY CHECK (id = 1), counter INTEGER NOT NULL)",
            "INSERT OR IGNORE INTO revisions (id, counter) SELECT 1, coalesce(max(version), 0) + 1 FROM collections",
            "UPDATE documents SET revision = (SELECT counter FROM revisions)",
            "UPDATE collections SET version = (SELECT counter FROM revisions)",
        };
    }
    for (const char *sql : kRevisionSchema)
        steps.append(sql);
    steps.append("PRAGMA user_version=2"); // kSchemaVersion
    static_assert(kSchemaVersion == 2);
    for (const char *sql : std::as_const(steps)) {
        if (auto error = execute(sql))
            return fail(error);
    }
    if (auto error = execute("COMMIT"))
        return fail(error);
    return std::nullopt;
}

sqlite3_stmt *SqliteDatabase::statement(const char *sql)
{
    const QByteArray key = QByteArray::fromRawData(sql, qsizetype(qstrlen(sql)));
    if (sqlite3_stmt *cached = m_statements.value(key))
        return cached;
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    m_statements.insert(QByteArray(sql), prepared);
    return prepared;
}

DatabaseError SqliteDatabase::errorFor(int code) const
{
    Q_UNUSED(code)
    return DatabaseError{QStringLiteral("%1 (database file \u201C%2\u201D)")
                             .arg(QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code)), m_path)};
}

std::optional<DatabaseError> SqliteDatabase::execute(const char *sql)
{
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return errorFor(code);
    return std::nullopt;
}

std::optional<CollectionSnapshot> SqliteDatabase::readCollection(const QString &collection, DatabaseError *error,
                                                                 qint64 *versionRead)
{
    if (m_openError) {
        *error = *m_openError;
        return std::nullopt;
    }
    // Every write moves its collection's version on (in the same transaction), so an
    // unchanged version means the decoded documents in memory are still the file's.
    // The version is read first: a write that lands between the two reads only makes
    // the next read decode again.
    qint64 version = 0;
    if (sqlite3_stmt *versionQuery = statement("SELECT version FROM collections WHERE name = ?1")) {
        StatementUse use(versionQuery);
        bindText(versionQuery, 1, collection.toUtf8());
        const int code = sqlite3_step(versionQuery);
        if (code == SQLITE_ROW) {
            version = sqlite3_column_int64(versionQuery, 0);
        } else if (code != SQLITE_DONE) {
            *error = errorFor(code);
            return std::nullopt;
        }
    }
    if (versionRead)
        *versionRead = version;
    // For a receiver that holds what it was delivered, only the documents it does not
    // hold at their revisions are decoded, and none is kept here: what is kept of its
    // last read leaves every document out. The few it no longer holds (their parents
    // changed, say) are read one by one; many, the whole collection again.
    const Holds holds = m_held.value(collection);
    if (auto cached = m_snapshots.find(collection); cached != m_snapshots.end() && cached->version == version) {
        if (!holds)
            return cached->snapshot;
        if (std::optional<CollectionSnapshot> again = readHeldAgain(collection, cached->snapshot, holds))
            return again;
    }

    sqlite3_stmt *query = statement(m_schemaVersion >= 2
                                        ? "SELECT id, fields, revision FROM documents WHERE collection = ?1 ORDER BY id"
                                        : "SELECT id, fields, 0 FROM documents WHERE collection = ?1 ORDER BY id");
    if (!query) {
        *error = errorFor(sqlite3_extended_errcode(m_db));
        return std::nullopt;
    }
    StatementUse use(query);
    bindText(query, 1, collection.toUtf8());
    // The documents read last time: one whose stored text is the same is taken again.
    auto cached = holds ? m_snapshots.end() : m_snapshots.find(collection);
    if (cached != m_snapshots.end() && cached->positionOfID.isEmpty()) {
        // Made on the first read again rather than on every read, since a collection
        // read only once never needs it.
        cached->positionOfID.reserve(cached->snapshot.documents.size());
        for (qsizetype i = cached->snapshot.documents.size() - 1; i >= 0; --i)
            cached->positionOfID.insert(cached->snapshot.documents.at(i).id, i);
    }
    const CachedSnapshot previous = cached != m_snapshots.end() ? *cached : CachedSnapshot();

    // The rows are copied out here and read (identified, fingerprinted, compared with
    // last time's, decoded) in batches, on other threads while the stepping goes on
    // when there are many. `previous` is only read meanwhile.
    std::vector<std::unique_ptr<RowBatch>> batches;
    // A first read decodes every row; a read again mostly finds rows unchanged, which
    // cost far less each, so it takes other threads only for many more rows.
    int threadsFrom = previous.snapshot.documents.isEmpty() ? 2 : 16;
    const bool withRevisions = m_schemaVersion >= 2;
    // The documents the receiver does not hold are left for it to read, unless one
    // of them could not be read that way before: then they are read here, so that
    // the unreadable ones are listed.
    std::shared_ptr<std::atomic<bool>> &unreadFailed = m_unreadFailed[collection];
    if (!unreadFailed)
        unreadFailed = std::make_shared<std::atomic<bool>>(false);
    const bool leaveUnread = holds && withRevisions && !*unreadFailed;
    if (leaveUnread)
        threadsFrom = 2; // few and large batches
    ParallelReader reader(
        [&previous, &collection, &holds, withRevisions, leaveUnread](RowBatch &batch) {
            batch.read(
                [&](const ReadRow &row) {
                    return holds && withRevisions && holds(row.id, DocumentRevision::counter(row.revision));
                },
                [&previous](const ReadRow &row) {
                    const qsizetype earlier = previous.positionOfID.value(row.id, -1);
                    const Fingerprint fingerprint{row.size, row.first, row.second};
                    return earlier >= 0 && previous.fingerprints.at(earlier) == fingerprint ? earlier : -1;
                },
                collection, leaveUnread);
        },
        threadsFrom);
    const int code = readRows(query, reader, batches, leaveUnread);
    if (code != SQLITE_DONE) {
        *error = errorFor(code);
        return std::nullopt;
    }

    CachedSnapshot next;
    next.version = version;
    qsizetype rowCount = 0;
    for (const auto &batch : batches)
        rowCount += qsizetype(batch->rows.size());
    next.snapshot.documents.reserve(rowCount);
    next.fingerprints.reserve(holds ? 0 : rowCount);
    auto texts = leaveUnread ? std::make_shared<StoredTexts>(collection, m_decodedDocuments, unreadFailed) : nullptr;
    for (std::unique_ptr<RowBatch> &batch : batches) {
        bool anyUnread = false;
        for (size_t rowIndex = 0; rowIndex < batch->rows.size(); ++rowIndex) {
            ReadRow &row = batch->rows[rowIndex];
            const Fingerprint fingerprint{row.size, row.first, row.second};
            const DocumentRevision revision =
                m_schemaVersion >= 2 ? DocumentRevision::counter(row.revision) : DocumentRevision();
            if (row.held || row.unread) {
                if (row.unread) {
                    texts->add(next.snapshot.documents.size(), rowIndex);
                    anyUnread = true;
                }
                next.snapshot.documents.append(Document{row.id, {}, revision});
                next.snapshot.fieldsLeftOut.resize(size_t(next.snapshot.documents.size()), false);
                next.snapshot.fieldsLeftOut.back() = true;
                continue;
            }
            if (row.earlier >= 0) {
                // The same text, possibly written again since: the document is taken
                // again with the revision it has now.
                next.snapshot.documents.append(previous.snapshot.documents.at(row.earlier));
                if (next.snapshot.documents.last().revision != revision)
                    next.snapshot.documents.last().revision = revision;
                next.fingerprints.append(fingerprint);
                continue;
            }
            ++*m_decodedDocuments;
            if (!row.fields) {
                // One damaged document never hides the rest of its collection.
                next.snapshot.unreadable.append({std::move(row.id), std::move(row.reason)});
                continue;
            }
            if (!holds)
                next.fingerprints.append(fingerprint);
            next.snapshot.documents.append(Document{std::move(row.id), std::move(*row.fields), revision});
        }
        if (anyUnread)
            texts->adopt(std::move(batch));
    }
    batches.clear();
    if (holds) {
        next.snapshot.fieldsLeftOut.resize(size_t(next.snapshot.documents.size()), false);
        // What is kept is each document as held, with its identifier and revision alone:
        // with every document left out, that is the delivery itself, so that the next
        // one of the same content is the very same list.
        CollectionSnapshot delivered = std::move(next.snapshot);
        if (std::find(delivered.fieldsLeftOut.begin(), delivered.fieldsLeftOut.end(), false)
            == delivered.fieldsLeftOut.end()) {
            next.snapshot = delivered;
        } else {
            next.snapshot.documents.reserve(delivered.documents.size());
            for (const Document &document : std::as_const(delivered.documents))
                next.snapshot.documents.append(Document{document.id, {}, document.revision});
            next.snapshot.unreadable = delivered.unreadable;
            next.snapshot.fieldsLeftOut.assign(size_t(next.snapshot.documents.size()), true);
        }
        if (texts && !texts->isEmpty())
            delivered.unread = std::move(texts);
        m_snapshots.insert(collection, std::move(next));
        return delivered;
    }
    m_snapshots.insert(collection, next);
    return next.snapshot;
}

std::optional<CollectionSnapshot> SqliteDatabase::readHeldAgain(const QString &collection,
                                                                const CollectionSnapshot &kept, const Holds &holds)
{
    // Asked in parallel slices when there are many.
    const qsizetype count = kept.documents.size();
    std::vector<char> held(size_t(count), 0);
    auto ask = [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            held[size_t(i)] = holds(kept.documents.at(i).id, kept.documents.at(i).revision);
    };
    const qsizetype slices = std::clamp<qsizetype>(count / 4096, 1, std::max(1, QThread::idealThreadCount()));
    std::vector<std::thread> threads;
    for (qsizetype slice = 1; slice < slices; ++slice)
        threads.emplace_back(ask, count * slice / slices, count * (slice + 1) / slices);
    ask(0, count / slices);
    for (std::thread &thread : threads)
        thread.join();
    std::vector<qsizetype> notHeld;
    for (qsizetype i = 0; i < count; ++i) {
        if (!held[size_t(i)]) {
            notHeld.push_back(i);
            if (qsizetype(notHeld.size()) > std::max<qsizetype>(64, count / 16))
                return std::nullopt;
        }
    }
    if (notHeld.empty())
        return kept;
    CollectionSnapshot snapshot = kept;
    for (qsizetype i : notHeld) {
        Document &document = snapshot.documents[i];
        StoredRow row;
        // A row changed meanwhile, or unreadable now: the whole collection is read.
        if (readStored(collection, document.id, &row) != SQLITE_OK || !row.found || !row.fields
            || row.revision != document.revision)
            return std::nullopt;
        ++*m_decodedDocuments;
        document.fields = std::move(*row.fields);
        snapshot.fieldsLeftOut[size_t(i)] = false;
    }
    return snapshot;
}

void SqliteDatabase::setHeldDocuments(const QString &collection, Holds holds)
{
    // What is kept of the collection holds whole documents, or documents as held
    // before.
    m_snapshots.remove(collection);
    if (holds)
        m_held.insert(collection, std::move(holds));
    else
        m_held.remove(collection);
}

std::optional<CollectionSnapshot> SqliteDatabase::readChanges(const QString &collection, qint64 since,
                                                              qint64 *versionRead, DatabaseError *error)
{
    if (m_openError) {
        *error = *m_openError;
        return std::nullopt;
    }
    // One read transaction: the version and the rows and tombstones above `since` are
    // of the same moment, so nothing written meanwhile is missed or told twice.
    if (auto failed = execute("BEGIN")) {
        *error = *failed;
        return std::nullopt;
    }
    auto fail = [&](int code) -> std::optional<CollectionSnapshot> {
        *error = errorFor(code);
        execute("ROLLBACK");
        return std::nullopt;
    };
    const QByteArray collectionUtf8 = collection.toUtf8();
    qint64 version = 0;
    {
        sqlite3_stmt *query = statement("SELECT version FROM collections WHERE name = ?1");
        if (!query)
            return fail(sqlite3_extended_errcode(m_db));
        StatementUse use(query);
        bindText(query, 1, collectionUtf8);
        const int code = sqlite3_step(query);
        if (code == SQLITE_ROW)
            version = sqlite3_column_int64(query, 0);
        else if (code != SQLITE_DONE)
            return fail(code);
    }
    CollectionSnapshot delta;
    delta.isDelta = true;
    if (version != since) {
        // Without the index named, the planner walks the whole collection in
        // identifier order rather than sort the few rows above the revision.
        sqlite3_stmt *rows = statement("SELECT id, fields, revision FROM documents INDEXED BY documents_by_revision"
                                       " WHERE collection = ?1 AND revision > ?2 ORDER BY id");
        if (!rows)
            return fail(sqlite3_extended_errcode(m_db));
        StatementUse use(rows);
        bindText(rows, 1, collectionUtf8);
        sqlite3_bind_int64(rows, 2, since);
        std::vector<std::unique_ptr<RowBatch>> batches;
        ParallelReader reader(
            [&collection](RowBatch &batch) {
                batch.read([](const ReadRow &) { return false; }, [](const ReadRow &) { return qsizetype(-1); },
                           collection);
            },
            2);
        int code = readRows(rows, reader, batches);
        if (code != SQLITE_DONE)
            return fail(code);
        for (const auto &batch : batches) {
            for (ReadRow &row : batch->rows) {
                ++*m_decodedDocuments;
                if (!row.fields) {
                    delta.unreadable.append({std::move(row.id), std::move(row.reason)});
                    continue;
                }
                delta.documents.append(
                    Document{std::move(row.id), std::move(*row.fields), DocumentRevision::counter(row.revision)});
            }
        }

        sqlite3_stmt *removed =
            statement("SELECT id FROM tombstones INDEXED BY tombstones_by_revision"
                      " WHERE collection = ?1 AND revision > ?2 ORDER BY id");
        if (!removed)
            return fail(sqlite3_extended_errcode(m_db));
        StatementUse useRemoved(removed);
        bindText(removed, 1, collectionUtf8);
        sqlite3_bind_int64(removed, 2, since);
        while ((code = sqlite3_step(removed)) == SQLITE_ROW)
            delta.removedIDs.append(QString::fromUtf8(columnBytes(removed, 0)));
        if (code != SQLITE_DONE)
            return fail(code);
    }
    execute("COMMIT");
    *versionRead = version;
    return delta;
}

std::optional<DatabaseError> SqliteDatabase::beforeWrite()
{
    if (m_openError)
        return m_openError;
    if (auto damage = checkBeforeFirstWrite())
        return damage;
    // A file deleted, moved away or replaced while it is open would take the writes
    // into a file nobody reads any more (or the replaced one): nothing is written then.
    struct stat now;
    if (::stat(QFile::encodeName(m_path).constData(), &now) != 0 || now.st_dev != m_device
        || now.st_ino != m_inode) {
        return DatabaseError{QStringLiteral("The database file \u201C%1\u201D is no longer the file ZEFA opened (it "
                                            "was deleted, moved or replaced), so nothing was written to it")
                                 .arg(m_path)};
    }
    return std::nullopt;
}

DatabaseError SqliteDatabase::unreadableStoredError(const QString &collection, const QString &id) const
{
    return DatabaseError{QStringLiteral("The stored document \u201C%1/%2\u201D cannot be read, so it was left "
                                        "unchanged rather than replaced (database file \u201C%3\u201D)")
                             .arg(collection, id, m_path)};
}

int SqliteDatabase::readStored(const QString &collection, const QString &id, StoredRow *row)
{
    sqlite3_stmt *stored = statement("SELECT fields, revision FROM documents WHERE collection = ?1 AND id = ?2");
    if (!stored)
        return sqlite3_extended_errcode(m_db);
    StatementUse use(stored);
    bindText(stored, 1, collection.toUtf8());
    bindText(stored, 2, id.toUtf8());
    const int code = sqlite3_step(stored);
    row->found = code == SQLITE_ROW;
    if (row->found) {
        QString reason;
        row->fields = decodeStored(collection, id, columnBytes(stored, 0), &reason);
        row->revision = DocumentRevision::counter(sqlite3_column_int64(stored, 1));
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int SqliteDatabase::writeRow(const QByteArray &collection, const QString &id, const QByteArray &encoded)
{
    sqlite3_stmt *upsert = statement("INSERT INTO documents (collection, id, fields) VALUES (?1, ?2, ?3)"
                                     " ON CONFLICT (collection, id) DO UPDATE SET fields = excluded.fields");
    if (!upsert)
        return sqlite3_extended_errcode(m_db);
    StatementUse use(upsert);
    bindText(upsert, 1, collection);
    bindText(upsert, 2, id.toUtf8());
    bindText(upsert, 3, encoded);
    const int code = sqlite3_step(upsert);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int SqliteDatabase::removeRow(const QByteArray &collection, const QString &id, int *changes)
{
    sqlite3_stmt *remove = statement("DELETE FROM documents WHERE collection = ?1 AND id = ?2");
    if (!remove)
        return sqlite3_extended_errcode(m_db);
    StatementUse use(remove);
    bindText(remove, 1, collection);
    bindText(remove, 2, id.toUtf8());
    if (const int code = sqlite3_step(remove); code != SQLITE_DONE)
        return code;
    *changes += sqlite3_changes(m_db);
    return SQLITE_OK;
}

std::optional<DatabaseError> SqliteDatabase::write(const QString &collection, const QList<Document> &documents,
                                                   const QString &deletedID, bool replaceUnreadable)
{
    if (auto refused = beforeWrite())
        return refused;
    // The hosted service's limits, checked before anything is stored.
    QList<QByteArray> encoded;
    encoded.reserve(documents.size());
    for (const Document &document : documents) {
        if (auto problem = DocumentLimits::check(collection, document.id, document.fields))
            return DatabaseError{*problem};
        encoded.append(DocumentJson::encode(document.fields));
    }
    if (!deletedID.isNull() && !DocumentLimits::isValidDocumentID(deletedID))
        return DatabaseError{QStringLiteral("\u201C%1\u201D cannot be used as a document identifier").arg(deletedID)};

    if (auto error = execute("BEGIN IMMEDIATE"))
        return error;
    auto fail = [this](int code) {
        DatabaseError error = errorFor(code);
        execute("ROLLBACK");
        return error;
    };

    const QByteArray collectionUtf8 = collection.toUtf8();
    if (!replaceUnreadable) {
        // A stored document that cannot be read is kept as it is: a save made without
        // its content would replace it with whatever the editor had instead.
        for (const Document &document : documents) {
            StoredRow row;
            if (const int code = readStored(collection, document.id, &row); code != SQLITE_OK)
                return fail(code);
            if (row.found && !row.fields) {
                execute("ROLLBACK");
                return unreadableStoredError(collection, document.id);
            }
        }
    }

    int changes = 0;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (const int code = writeRow(collectionUtf8, documents.at(i).id, encoded.at(i)); code != SQLITE_OK)
            return fail(code);
        ++changes;
    }
    if (!deletedID.isNull()) {
        if (const int code = removeRow(collectionUtf8, deletedID, &changes); code != SQLITE_OK)
            return fail(code);
    }

    if (int code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return fail(code);
    if (changes > 0)
        collectionChanged(collection);
    return std::nullopt;
}

WriteOutcome SqliteDatabase::update(const QString &collection, const QString &documentID, const Decide &decide)
{
    WriteOutcome outcome;
    if (auto refused = beforeWrite()) {
        outcome.error = refused;
        return outcome;
    }
    if (!DocumentLimits::isValidDocumentID(documentID)) {
        outcome.error = DatabaseError{*DocumentLimits::check(collection, documentID, {})};
        return outcome;
    }
    // The write lock is taken before the read: no other writer can come in between.
    if (auto error = execute("BEGIN IMMEDIATE")) {
        outcome.error = error;
        return outcome;
    }
    auto finish = [&](std::optional<DatabaseError> error, bool refused = false) {
        execute("ROLLBACK");
        outcome.error = std::move(error);
        outcome.refused = refused;
        return outcome;
    };

    StoredRow row;
    if (const int code = readStored(collection, documentID, &row); code != SQLITE_OK)
        return finish(errorFor(code));
    if (row.found && !row.fields)
        return finish(unreadableStoredError(collection, documentID));
    std::optional<Document> stored;
    if (row.found)
        stored = Document{documentID, std::move(*row.fields), row.revision};

    const UpdateDecision decision = decide ? decide(stored) : UpdateDecision::keep();
    switch (decision.action) {
    case UpdateDecision::Action::refuse:
        return finish(decision.reason, true);
    case UpdateDecision::Action::keep:
        finish(std::nullopt);
        outcome.revision = row.revision;
        return outcome;
    case UpdateDecision::Action::write:
        break;
    }
    if (auto problem = DocumentLimits::check(collection, documentID, decision.fields))
        return finish(DatabaseError{*problem});
    const QByteArray collectionUtf8 = collection.toUtf8();
    if (const int code = writeRow(collectionUtf8, documentID, DocumentJson::encode(decision.fields));
        code != SQLITE_OK)
        return finish(errorFor(code));
    StoredRow written;
    if (const int code = readStored(collection, documentID, &written); code != SQLITE_OK)
        return finish(errorFor(code));
    if (int code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return finish(errorFor(code));
    outcome.revision = written.revision;
    collectionChanged(collection);
    return outcome;
}

WriteOutcome SqliteDatabase::removeUnreferenced(const QString &collection, const QString &documentID,
                                                const QList<ReferenceGuard> &guards)
{
    WriteOutcome outcome;
    if (auto refused = beforeWrite()) {
        outcome.error = refused;
        return outcome;
    }
    if (!DocumentLimits::isValidDocumentID(documentID)) {
        outcome.error = DatabaseError{*DocumentLimits::check(collection, documentID, {})};
        return outcome;
    }
    if (auto error = execute("BEGIN IMMEDIATE")) {
        outcome.error = error;
        return outcome;
    }
    auto fail = [&](int code) {
        outcome.error = errorFor(code);
        execute("ROLLBACK");
        return outcome;
    };

    for (const ReferenceGuard &guard : guards) {
        if (const int code = findReferrers(guard, collection, documentID, &outcome.referrers); code != SQLITE_OK)
            return fail(code);
    }
    if (!outcome.referrers.isEmpty()) {
        execute("ROLLBACK");
        outcome.refused = true;
        outcome.error = stillReferredToError(collection, documentID, outcome.referrers.size());
        return outcome;
    }
    int changes = 0;
    if (const int code = removeRow(collection.toUtf8(), documentID, &changes); code != SQLITE_OK)
        return fail(code);
    if (int code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return fail(code);
    if (changes > 0)
        collectionChanged(collection);
    return outcome;
}

int SqliteDatabase::findReferrers(const ReferenceGuard &guard, const QString &collection, const QString &id,
                                  QList<DocumentKey> *referrers)
{
    // A string of plain printable ASCII is stored as it is in the text of a document,
    // unless its writer escaped some of its characters as \\u sequences. So for such
    // an identifier only the documents whose text holds it in quotes, or holds any
    // \\u escape, are read. Any other identifier may be written in several ways (or
    // in another normal form): then every document of the collection is read.
    const bool plain = std::all_of(id.begin(), id.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\';
    });
    sqlite3_stmt *query =
        plain ? statement("SELECT id, fields FROM documents WHERE collection = ?1"
                          " AND (instr(fields, ?2) > 0 OR instr(fields, '\\u') > 0)")
              : statement("SELECT id, fields FROM documents WHERE collection = ?1");
    if (!query)
        return sqlite3_extended_errcode(m_db);
    StatementUse use(query);
    bindText(query, 1, guard.collection.toUtf8());
    if (plain)
        bindText(query, 2, '"' + id.toUtf8() + '"');
    const QString composed = id.normalized(QString::NormalizationForm_C);
    int code;
    while ((code = sqlite3_step(query)) == SQLITE_ROW) {
        const QString referrer = QString::fromUtf8(columnBytes(query, 0));
        if (guard.collection == collection && referrer == id)
            continue; // a document never refers to itself
        const std::optional<DocumentFields> fields = DocumentJson::decode(columnBytes(query, 1));
        if (fields && (guard.refersTo(*fields, id) || (composed != id && guard.refersTo(*fields, composed))))
            referrers->append({guard.collection, referrer});
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

namespace {

// The quick check of an open connection: its verdict ("ok" for a whole file), or
// nullopt with *code set when it could not run.
std::optional<QString> quickCheck(sqlite3 *db, int *code)
{
    sqlite3_stmt *check = nullptr;
    *code = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    QString result;
    if (*code == SQLITE_OK && (*code = sqlite3_step(check)) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
    sqlite3_finalize(check);
    if (*code == SQLITE_ROW || *code == SQLITE_DONE)
        return result;
    return std::nullopt;
}

bool isBusy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// What the check found: nullopt inside for a whole file, the reason otherwise.
std::optional<DatabaseError> damageFrom(const QString &path, const QString &result)
{
    if (result == u"ok")
        return std::nullopt;
    return DatabaseError{QStringLiteral("The database file \u201C%1\u201D is damaged and is not written to: %2")
                             .arg(path, result)};
}

} // namespace

std::optional<DatabaseError> SqliteDatabase::checkBeforeFirstWrite()
{
    if (m_writeCheck)
        return *m_writeCheck;
    // A damaged file is never written to: a write into it could spread the damage over
    // the documents that are still whole. The quick check reads every page once.
    int code = SQLITE_OK;
    const std::optional<QString> result = quickCheck(m_db, &code);
    // Busy or locked is no verdict on the file: ask again at the next write.
    if (!result && isBusy(code))
        return errorFor(code);
    m_writeCheck = damageFrom(m_path, result.value_or(QString::fromUtf8(sqlite3_errstr(code))));
    return *m_writeCheck;
}

void SqliteDatabase::whenChecked(std::function<void()> write)
{
    if (m_openError || (m_writeCheck && m_writesAfterCheck.empty())) {
        write();
        return;
    }
    m_writesAfterCheck.push_back(std::move(write));
    if (m_checkWatcher)
        return;
    // The check reads through a connection of its own, which the reading thread opens
    // and closes; this object is never touched there.
    using Verdict = std::optional<std::optional<DatabaseError>>;
    auto promise = std::make_shared<QPromise<Verdict>>();
    m_checkWatcher = new QFutureWatcher<Verdict>(this);
    connect(m_checkWatcher, &QFutureWatcherBase::finished, this, &SqliteDatabase::checkFinished);
    m_checkWatcher->setFuture(promise->future());
    promise->start();
    readingThreads()->start([promise, path = m_path] {
        Verdict verdict;
        sqlite3 *db = nullptr;
        int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
            const std::optional<QString> result = quickCheck(db, &code);
            if (result || !isBusy(code))
                verdict = damageFrom(path, result.value_or(QString::fromUtf8(sqlite3_errstr(code))));
        }
        // A file this connection cannot open gives no verdict: the writes check on the
        // connection they use.
        sqlite3_close_v2(db);
        promise->addResult(verdict);
        promise->finish();
    });
}

void SqliteDatabase::checkFinished()
{
    const auto verdict = m_checkWatcher->future().result();
    m_checkWatcher->deleteLater();
    m_checkWatcher = nullptr;
    if (verdict && !m_writeCheck)
        m_writeCheck = *verdict;
    // Without a verdict, the first of the writes makes the check itself.
    for (std::function<void()> &write : std::exchange(m_writesAfterCheck, {}))
        write();
}

void SqliteDatabase::enableNetwork(Completion completion)
{
    // There is no network: the embedded file is always "online". Report an unusable
    // file here too, so that it reaches the log.
    post([this, completion = std::move(completion)] {
        if (completion)
            completion(m_openError);
    });
}

void SqliteDatabase::getDocuments(const QString &collection, SnapshotCompletion completion)
{
    post([this, collection, completion = std::move(completion)] {
        DatabaseError error;
        auto snapshot = readCollection(collection, &error);
        if (!completion)
            return;
        if (snapshot)
            completion(std::move(snapshot), std::nullopt);
        else
            completion(std::nullopt, error);
    });
}

ListenerRegistration SqliteDatabase::addSnapshotListener(const QString &collection, SnapshotListener listener)
{
    const ListenerRegistration registration = m_nextRegistration++;
    m_listeners.emplace(registration, Listener{collection, std::move(listener)});
    updatePolling();
    post([this, registration] { deliverTo(registration); });
    return registration;
}

void SqliteDatabase::deliverTo(ListenerRegistration registration)
{
    auto found = m_listeners.find(registration);
    if (found == m_listeners.end())
        return;
    DatabaseError error;
    qint64 version = -1;
    const QString collection = found->second.collection;
    const qint64 delivered = found->second.delivered;
    auto snapshot = delivered >= 0 && m_schemaVersion >= 2 ? readChanges(collection, delivered, &version, &error)
                                                           : readCollection(collection, &error, &version);
    if (snapshot)
        found->second.delivered = version;
    SnapshotListener callback = found->second.callback;
    if (!callback)
        return;
    if (snapshot)
        callback(std::move(snapshot), std::nullopt);
    else
        callback(std::nullopt, error);
}

void SqliteDatabase::removeListener(ListenerRegistration registration)
{
    m_listeners.erase(registration);
    updatePolling();
}

void SqliteDatabase::setDocument(const QString &collection, const QString &documentID, const DocumentFields &fields,
                                 Completion completion)
{
    auto error = write(collection, {Document{documentID, fields}}, QString(), false);
    post([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

void SqliteDatabase::deleteDocument(const QString &collection, const QString &documentID, Completion completion)
{
    auto error = write(collection, {}, documentID.isNull() ? QStringLiteral("") : documentID, false);
    post([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

void SqliteDatabase::updateDocument(const QString &collection, const QString &documentID, Decide decide,
                                    WriteCompletion completion)
{
    // The whole step runs later on this thread: `decide` never runs inside the caller.
    post([this, collection, documentID, decide = std::move(decide), completion = std::move(completion)]() mutable {
        whenChecked([this, collection, documentID, decide = std::move(decide), completion = std::move(completion)] {
            const WriteOutcome outcome = update(collection, documentID, decide);
            if (completion)
                completion(outcome);
        });
    });
}

void SqliteDatabase::deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                                const QList<ReferenceGuard> &guards, WriteCompletion completion)
{
    post([this, collection, documentID, guards, completion = std::move(completion)]() mutable {
        whenChecked([this, collection, documentID, guards, completion = std::move(completion)] {
            const WriteOutcome outcome = removeUnreferenced(collection, documentID, guards);
            if (completion)
                completion(outcome);
        });
    });
}

std::optional<DatabaseError> SqliteDatabase::writeDocuments(const QString &collection, const QList<Document> &documents)
{
    return write(collection, documents, QString(), true);
}

std::optional<qint64> SqliteDatabase::documentCount(const QString &collection)
{
    if (m_openError)
        return std::nullopt;
    sqlite3_stmt *query = collection.isNull()
        ? statement("SELECT count(*) FROM documents")
        : statement("SELECT count(*) FROM documents WHERE collection = ?1");
    if (!query)
        return std::nullopt;
    StatementUse use(query);
    if (!collection.isNull())
        bindText(query, 1, collection.toUtf8());
    if (sqlite3_step(query) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(query, 0);
}

void SqliteDatabase::setPollInterval(int milliseconds)
{
    m_pollTimer->setInterval(milliseconds);
}

QHash<QString, qint64> SqliteDatabase::collectionVersions()
{
    QHash<QString, qint64> versions;
    sqlite3_stmt *query = statement("SELECT name, version FROM collections");
    if (!query)
        return versions;
    StatementUse use(query);
    while (sqlite3_step(query) == SQLITE_ROW)
        versions.insert(QString::fromUtf8(columnBytes(query, 0)), sqlite3_column_int64(query, 1));
    return versions;
}

void SqliteDatabase::collectionChanged(const QString &collection)
{
    m_changedCollections.insert(collection);
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    post([this] { deliverChanges(); });
}

void SqliteDatabase::deliverChanges()
{
    m_deliveryPosted = false;
    if (m_openError)
        return;
    // Collections changed by this client, and those whose version another client moved on.
    QSet<QString> changed = std::exchange(m_changedCollections, {});
    const QHash<QString, qint64> versions = collectionVersions();
    for (auto it = versions.begin(); it != versions.end(); ++it) {
        if (m_knownVersions.value(it.key(), 0) != it.value())
            changed.insert(it.key());
    }
    for (auto it = m_knownVersions.begin(); it != m_knownVersions.end(); ++it) {
        if (!versions.contains(it.key()))
            changed.insert(it.key());
    }
    m_knownVersions = versions;

    for (const QString &collection : std::as_const(changed)) {
        QList<ListenerRegistration> registrations;
        for (const auto &[registration, listener] : m_listeners) {
            if (listener.collection == collection)
                registrations.append(registration);
        }
        // A callback may remove any registration, its own included.
        for (ListenerRegistration registration : std::as_const(registrations))
            deliverTo(registration);
    }
}

void SqliteDatabase::pollForChanges()
{
    if (m_openError)
        return;
    sqlite3_stmt *query = statement("PRAGMA data_version");
    if (!query)
        return;
    qint64 version = -1;
    {
        StatementUse use(query);
        if (sqlite3_step(query) == SQLITE_ROW)
            version = sqlite3_column_int64(query, 0);
    }
    if (version == m_dataVersion)
        return;
    m_dataVersion = version;
    deliverChanges();
}

void SqliteDatabase::updatePolling()
{
    if (m_openError)
        return;
    if (m_listeners.empty()) {
        m_pollTimer->stop();
        return;
    }
    if (m_pollTimer->isActive())
        return;
    // Start from the file as it is now; a listener's first delivery reads it afresh.
    sqlite3_stmt *query = statement("PRAGMA data_version");
    if (query) {
        StatementUse use(query);
        if (sqlite3_step(query) == SQLITE_ROW)
            m_dataVersion = sqlite3_column_int64(query, 0);
    }
    m_knownVersions = collectionVersions();
    m_pollTimer->start();
}
