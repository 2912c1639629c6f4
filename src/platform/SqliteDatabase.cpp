#include "platform/SqliteDatabase.h"

#include "model/DocumentLimits.h"
#include "platform/DocumentJson.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <sqlite3.h>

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
constexpr int kSchemaVersion = 1;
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

// One stored row as a reading thread leaves it: its identifier, a fingerprint of its
// stored text, and either the position of the same document in the last read of the
// collection or what the text decodes to.
struct ReadRow
{
    QString id;
    qsizetype size = 0;
    size_t first = 0;
    size_t second = 0;
    qsizetype earlier = -1;
    std::optional<DocumentFields> fields; // nullopt when taken again or unreadable
    QString reason;                       // why it is unreadable
};

// Consecutive rows, copied out as they are stepped through (a row's buffers last
// only until the next step) and read together.
class RowBatch
{
public:
    bool isFull() const { return m_ends.size() >= 256 || m_text.size() >= 256 * 1024; }

    void add(QByteArrayView id, QByteArrayView stored)
    {
        m_text.append(id);
        const qsizetype idEnd = m_text.size();
        m_text.append(stored);
        m_ends.push_back({idEnd, m_text.size()});
    }

    // `earlier(row)` gives the position of the same unchanged document in the last
    // read, or -1; only the others are decoded.
    template<typename Earlier>
    void read(const Earlier &earlier)
    {
        rows.resize(m_ends.size());
        qsizetype start = 0;
        for (size_t i = 0; i < m_ends.size(); ++i) {
            const auto [idEnd, end] = m_ends[i];
            ReadRow &row = rows[i];
            row.id = QString::fromUtf8(QByteArrayView(m_text.constData() + start, idEnd - start));
            const QByteArray stored = QByteArray::fromRawData(m_text.constData() + idEnd, end - idEnd);
            row.size = stored.size();
            row.first = qHash(stored, 0x5A45);
            row.second = qHash(stored, 0x4641);
            row.earlier = earlier(row);
            if (row.earlier < 0)
                row.fields = DocumentJson::decode(stored, &row.reason);
            start = end;
        }
        m_text = QByteArray();
    }

    std::vector<ReadRow> rows; // in row order, once read

private:
    QByteArray m_text;
    std::vector<std::pair<qsizetype, qsizetype>> m_ends; // of each row's id and text in m_text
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

    if (objects == 0) {
        if (auto error = execute("BEGIN IMMEDIATE"))
            return unusable(error->description);
        const char *setup[] = {
            "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, fields TEXT NOT NULL,"
            " PRIMARY KEY (collection, id)) WITHOUT ROWID",
            "CREATE TABLE IF NOT EXISTS collections (name TEXT PRIMARY KEY NOT NULL, version INTEGER NOT NULL)"
            " WITHOUT ROWID",
            "PRAGMA application_id=1514489409", // kApplicationID
            "PRAGMA user_version=1",            // kSchemaVersion
        };
        static_assert(kApplicationID == 1514489409 && kSchemaVersion == 1);
        for (const char *sql : setup) {
            if (auto error = execute(sql)) {
                execute("ROLLBACK");
                return unusable(error->description);
            }
        }
        if (auto error = execute("COMMIT")) {
            execute("ROLLBACK");
            return unusable(error->description);
        }
    }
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

std::optional<CollectionSnapshot> SqliteDatabase::readCollection(const QString &collection, DatabaseError *error)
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
    if (auto cached = m_snapshots.find(collection); cached != m_snapshots.end() && cached->version == version)
        return cached->snapshot;

    sqlite3_stmt *query = statement("SELECT id, fields FROM documents WHERE collection = ?1 ORDER BY id");
    if (!query) {
        *error = errorFor(sqlite3_extended_errcode(m_db));
        return std::nullopt;
    }
    StatementUse use(query);
    bindText(query, 1, collection.toUtf8());
    // The documents read last time: one whose stored text is the same is taken again.
    auto cached = m_snapshots.find(collection);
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
    const int threadsFrom = previous.snapshot.documents.isEmpty() ? 2 : 16;
    ParallelReader reader(
        [&previous](RowBatch &batch) {
            batch.read([&previous](const ReadRow &row) {
                const qsizetype earlier = previous.positionOfID.value(row.id, -1);
                const Fingerprint fingerprint{row.size, row.first, row.second};
                return earlier >= 0 && previous.fingerprints.at(earlier) == fingerprint ? earlier : -1;
            });
        },
        threadsFrom);
    int code;
    while ((code = sqlite3_step(query)) == SQLITE_ROW) {
        if (batches.empty() || batches.back()->isFull()) {
            if (!batches.empty())
                reader.submit(batches.back().get());
            batches.push_back(std::make_unique<RowBatch>());
        }
        const auto *id = static_cast<const char *>(sqlite3_column_blob(query, 0));
        const auto *text = static_cast<const char *>(sqlite3_column_blob(query, 1));
        batches.back()->add(QByteArrayView(id, sqlite3_column_bytes(query, 0)),
                            QByteArrayView(text, sqlite3_column_bytes(query, 1)));
    }
    if (!batches.empty())
        reader.submit(batches.back().get());
    reader.finish();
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
    next.fingerprints.reserve(rowCount);
    for (const auto &batch : batches) {
        for (ReadRow &row : batch->rows) {
            const Fingerprint fingerprint{row.size, row.first, row.second};
            if (row.earlier >= 0) {
                next.snapshot.documents.append(previous.snapshot.documents.at(row.earlier));
                next.fingerprints.append(fingerprint);
                continue;
            }
            ++m_decodedDocuments;
            if (!row.fields) {
                // One damaged document never hides the rest of its collection.
                next.snapshot.unreadable.append({std::move(row.id), std::move(row.reason)});
                continue;
            }
            next.snapshot.documents.append(Document{std::move(row.id), std::move(*row.fields)});
            next.fingerprints.append(fingerprint);
        }
    }
    m_snapshots.insert(collection, next);
    return next.snapshot;
}

std::optional<DatabaseError> SqliteDatabase::write(const QString &collection, const QList<Document> &documents,
                                                   const QString &deletedID, bool replaceUnreadable)
{
    if (m_openError)
        return m_openError;
    if (auto damage = checkBeforeFirstWrite())
        return damage;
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
        sqlite3_stmt *stored = statement("SELECT fields FROM documents WHERE collection = ?1 AND id = ?2");
        if (!stored)
            return fail(sqlite3_extended_errcode(m_db));
        for (const Document &document : documents) {
            StatementUse use(stored);
            bindText(stored, 1, collectionUtf8);
            bindText(stored, 2, document.id.toUtf8());
            const int code = sqlite3_step(stored);
            if (code == SQLITE_ROW && !DocumentJson::decode(columnBytes(stored, 0))) {
                execute("ROLLBACK");
                return DatabaseError{QStringLiteral("The stored document \u201C%1/%2\u201D cannot be read, so it "
                                                    "was left unchanged rather than replaced (database file "
                                                    "\u201C%3\u201D)")
                                         .arg(collection, document.id, m_path)};
            }
            if (code != SQLITE_ROW && code != SQLITE_DONE)
                return fail(code);
        }
    }

    int changes = 0;
    if (sqlite3_stmt *upsert = statement("INSERT INTO documents (collection, id, fields) VALUES (?1, ?2, ?3)"
                                         " ON CONFLICT (collection, id) DO UPDATE SET fields = excluded.fields")) {
        for (qsizetype i = 0; i < documents.size(); ++i) {
            const Document &document = documents.at(i);
            StatementUse use(upsert);
            bindText(upsert, 1, collectionUtf8);
            bindText(upsert, 2, document.id.toUtf8());
            bindText(upsert, 3, encoded.at(i));
            if (int code = sqlite3_step(upsert); code != SQLITE_DONE)
                return fail(code);
            ++changes;
        }
    } else {
        return fail(sqlite3_extended_errcode(m_db));
    }

    if (!deletedID.isNull()) {
        sqlite3_stmt *remove = statement("DELETE FROM documents WHERE collection = ?1 AND id = ?2");
        if (!remove)
            return fail(sqlite3_extended_errcode(m_db));
        StatementUse use(remove);
        bindText(remove, 1, collectionUtf8);
        bindText(remove, 2, deletedID.toUtf8());
        if (int code = sqlite3_step(remove); code != SQLITE_DONE)
            return fail(code);
        changes += sqlite3_changes(m_db);
    }

    if (changes > 0) {
        sqlite3_stmt *bump = statement("INSERT INTO collections (name, version) VALUES (?1, 1)"
                                       " ON CONFLICT (name) DO UPDATE SET version = version + 1");
        if (!bump)
            return fail(sqlite3_extended_errcode(m_db));
        StatementUse use(bump);
        bindText(bump, 1, collectionUtf8);
        if (int code = sqlite3_step(bump); code != SQLITE_DONE)
            return fail(code);
    }

    if (int code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return fail(code);
    if (changes > 0)
        collectionChanged(collection);
    return std::nullopt;
}

std::optional<DatabaseError> SqliteDatabase::checkBeforeFirstWrite()
{
    if (m_writeCheck)
        return *m_writeCheck;
    // A damaged file is never written to: a write into it could spread the damage over
    // the documents that are still whole. The quick check reads every page once.
    std::optional<DatabaseError> damage;
    sqlite3_stmt *check = nullptr;
    int code = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    QString result;
    if (code == SQLITE_OK && (code = sqlite3_step(check)) == SQLITE_ROW)
        result = QString::fromUtf8(columnBytes(check, 0));
    sqlite3_finalize(check);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        // Busy or locked is no verdict on the file: ask again at the next write.
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
            return errorFor(code);
        result = QString::fromUtf8(sqlite3_errstr(code));
    }
    if (result != u"ok") {
        damage = DatabaseError{QStringLiteral("The database file \u201C%1\u201D is damaged and is not written to: %2")
                                   .arg(m_path, result)};
    }
    m_writeCheck = damage;
    return damage;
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
    post([this, registration, collection] {
        auto found = m_listeners.find(registration);
        if (found == m_listeners.end())
            return;
        DatabaseError error;
        auto snapshot = readCollection(collection, &error);
        SnapshotListener callback = found->second.callback;
        if (!callback)
            return;
        if (snapshot)
            callback(std::move(snapshot), std::nullopt);
        else
            callback(std::nullopt, error);
    });
    return registration;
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
        if (registrations.isEmpty())
            continue;
        DatabaseError error;
        const auto snapshot = readCollection(collection, &error);
        for (ListenerRegistration registration : std::as_const(registrations)) {
            // A callback may remove any registration, its own included.
            auto found = m_listeners.find(registration);
            if (found == m_listeners.end())
                continue;
            SnapshotListener callback = found->second.callback;
            if (!callback)
                continue;
            if (snapshot)
                callback(snapshot, std::nullopt);
            else
                callback(std::nullopt, error);
        }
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
