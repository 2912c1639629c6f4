#pragma once

#include "platform/DocumentDatabase.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QHash>
#include <QSet>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class QTimer;

// The embedded document database: one SQLite file holding every collection, each
// document's fields in the typed JSON form of DocumentJson. The file is opened in WAL
// mode; every write is one transaction, durable once its completion reports success.
//
// Listeners see this client's writes at once and writes that another client (another
// process, or another SqliteDatabase on the same file) made within one poll interval.
// After its first delivery, a listener is told only what changed since its previous
// delivery (a delta, see CollectionSnapshot): the documents whose revision is above
// the collection's version it was last told of, and the tombstones above it. A file
// of the first schema, which has no revisions, is delivered whole every time.
//
// A file that cannot be opened, is not a database or belongs to another program is
// never written to: every operation then fails with openError(). Only a blank file or
// one already marked as ZEFA's is set up. Before its first write, a session checks the
// file's integrity; a damaged file can still be read, but every write fails.
//
// A stored document whose text cannot be read is left out of its collection's
// snapshots and listed among their unreadable documents; the rest of the collection
// loads as usual. setDocument() never replaces such a document.
//
// Writes keep the hosted service's limits (DocumentLimits): a document beyond them,
// or under an identifier the service refuses, fails before anything is stored. A
// stored document beyond them (written by another program) is read as an unreadable
// one, so it is never replaced either.
//
// Every document carries a revision: the value of one counter of the file that every
// written row moves on, kept by triggers inside the file, so that every writer (the
// sqlite3 shell too) keeps it. A deleted document leaves a tombstone with the revision
// of its deletion until its identifier is written again; documents and tombstones are
// indexed by collection and revision. A file of the first schema is upgraded to this
// one, in one transaction, when it is opened.
//
// updateDocument and deleteUnreferencedDocument read, decide and write inside one
// IMMEDIATE transaction. Before any write transaction the file at the path must still
// be the file that was opened (same device and inode): writes into a file deleted or
// replaced meanwhile fail.
class SqliteDatabase : public DocumentDatabase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SqliteDatabase)
public:
    // The file in the user's data location (QStandardPaths::AppDataLocation).
    static QString defaultPath();

    explicit SqliteDatabase(const QString &path = defaultPath(), QObject *parent = nullptr);
    ~SqliteDatabase() override;

    QString path() const { return m_path; }
    // Why the file could not be used, or nullopt when it is open.
    std::optional<DatabaseError> openError() const { return m_openError; }
    bool isOpen() const { return !m_openError.has_value(); }

    void enableNetwork(Completion completion) override;
    void getDocuments(const QString &collection, SnapshotCompletion completion) override;
    ListenerRegistration addSnapshotListener(const QString &collection, SnapshotListener listener) override;
    void removeListener(ListenerRegistration registration) override;
    void setDocument(const QString &collection, const QString &documentID, const DocumentFields &fields,
                     Completion completion) override;
    void deleteDocument(const QString &collection, const QString &documentID, Completion completion) override;
    void updateDocument(const QString &collection, const QString &documentID, Decide decide,
                        WriteCompletion completion) override;
    void deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                    const QList<ReferenceGuard> &guards, WriteCompletion completion) override;
    void setHeldDocuments(const QString &collection, Holds holds) override;

    // Synchronous helpers for tools that fill the file: writes all documents in one
    // transaction (replacing documents of the same identifier, unreadable ones too)
    // and counts documents, in one collection or in all of them. Live listeners see
    // the change.
    std::optional<DatabaseError> writeDocuments(const QString &collection, const QList<Document> &documents);
    std::optional<qint64> documentCount(const QString &collection = {});

    // How many stored documents this client has decoded since it opened the file. A
    // collection read again decodes only the documents whose stored text changed.
    quint64 decodedDocumentCount() const { return *m_decodedDocuments; }

    // How often the file is checked for other clients' writes while listeners exist.
    void setPollInterval(int milliseconds);

private:
    struct Listener
    {
        QString collection;
        SnapshotListener callback;
        // The version of the collection the last delivery showed; -1 before the first.
        qint64 delivered = -1;
    };

    void open();
    std::optional<DatabaseError> initialise();
    // Sets up a blank file, or upgrades one of an earlier schema, in one transaction.
    std::optional<DatabaseError> setUpSchema(bool blank);
    // The verdict of the integrity check made before the first write of the session
    // (made here and now when it has not been made yet).
    std::optional<DatabaseError> checkBeforeFirstWrite();
    // Runs `write` once the integrity check has a verdict, in the order asked. The
    // check reads the whole file, so it runs on a reading thread of its own
    // connection, and the writes asked meanwhile wait for it without blocking.
    void whenChecked(std::function<void()> write);
    void checkFinished();
    sqlite3_stmt *statement(const char *sql);
    DatabaseError errorFor(int code) const;
    std::optional<DatabaseError> execute(const char *sql);
    // The whole collection; *version is the collection's version it shows at least.
    std::optional<CollectionSnapshot> readCollection(const QString &collection, DatabaseError *error,
                                                     qint64 *version = nullptr);
    // A collection read again at the version `kept` was read at, for a receiver that
    // holds what it was delivered: `kept` with the documents it no longer holds read
    // again, or nullopt when the collection is better read whole.
    std::optional<CollectionSnapshot> readHeldAgain(const QString &collection, const CollectionSnapshot &kept,
                                                    const Holds &holds);
    // What changed in a collection since its version `since`, as a delta, and the
    // version it shows (*version).
    std::optional<CollectionSnapshot> readChanges(const QString &collection, qint64 since, qint64 *version,
                                                  DatabaseError *error);
    // One listener's delivery: a delta when it has had one before, else whole.
    void deliverTo(ListenerRegistration registration);
    // What stands in the way of any write now: an unusable or damaged file, or a file
    // at the path that is no longer the one opened.
    std::optional<DatabaseError> beforeWrite();
    std::optional<DatabaseError> write(const QString &collection, const QList<Document> &documents,
                                       const QString &deletedID, bool replaceUnreadable);
    WriteOutcome update(const QString &collection, const QString &documentID, const Decide &decide);
    WriteOutcome removeUnreferenced(const QString &collection, const QString &documentID,
                                    const QList<ReferenceGuard> &guards);
    // One stored row inside a transaction: found or not, its fields (nullopt when they
    // cannot be read) and its revision. The functions return an SQLite result code.
    struct StoredRow
    {
        bool found = false;
        std::optional<DocumentFields> fields;
        DocumentRevision revision;
    };
    int readStored(const QString &collection, const QString &id, StoredRow *row);
    int writeRow(const QByteArray &collection, const QString &id, const QByteArray &encoded);
    int removeRow(const QByteArray &collection, const QString &id, int *changes);
    int findReferrers(const ReferenceGuard &guard, const QString &collection, const QString &id,
                      QList<DocumentKey> *referrers);
    DatabaseError unreadableStoredError(const QString &collection, const QString &id) const;
    QHash<QString, qint64> collectionVersions();
    void collectionChanged(const QString &collection);
    void deliverChanges();
    void pollForChanges();
    void updatePolling();
    template<typename Function>
    void post(Function function);

    QString m_path;
    sqlite3 *m_db = nullptr;
    // Device and inode of the file opened at m_path.
    quint64 m_device = 0;
    quint64 m_inode = 0;
    std::optional<DatabaseError> m_openError;
    // The schema of the open file: below the current one only for a read-only file
    // of an earlier version, which is read without revisions.
    int m_schemaVersion = 2;
    // Set once the file has been checked: nullopt inside when it is whole.
    std::optional<std::optional<DatabaseError>> m_writeCheck;
    // The check running on a reading thread (nullptr when none runs), and the writes
    // that wait for its verdict.
    QFutureWatcher<std::optional<std::optional<DatabaseError>>> *m_checkWatcher = nullptr;
    std::vector<std::function<void()>> m_writesAfterCheck;
    QHash<QByteArray, sqlite3_stmt *> m_statements;
    std::map<ListenerRegistration, Listener> m_listeners;
    ListenerRegistration m_nextRegistration = 1;
    QSet<QString> m_changedCollections;
    bool m_deliveryPosted = false;
    QHash<QString, qint64> m_knownVersions;
    // The last documents read of each collection, with the version they were read at
    // and a fingerprint of each readable document's stored text, so that a document
    // whose text is unchanged is taken again instead of decoded.
    struct Fingerprint
    {
        qsizetype size = 0;
        size_t first = 0;
        size_t second = 0;
        bool operator==(const Fingerprint &) const = default;
    };
    struct CachedSnapshot
    {
        qint64 version = 0;
        CollectionSnapshot snapshot;
        QHash<QString, qsizetype> positionOfID; // in snapshot.documents; made when first needed
        QList<Fingerprint> fingerprints;        // by position in snapshot.documents
    };
    QHash<QString, CachedSnapshot> m_snapshots;
    // The collections whose receiver holds what it was delivered (setHeldDocuments):
    // their documents are kept here as held, without their fields.
    QHash<QString, Holds> m_held;
    qint64 m_dataVersion = -1;
    // Shared with the deliveries that leave documents unread, which count them too.
    std::shared_ptr<std::atomic<quint64>> m_decodedDocuments = std::make_shared<std::atomic<quint64>>(0);
    // By collection: set once a document left unread turned out unreadable.
    QHash<QString, std::shared_ptr<std::atomic<bool>>> m_unreadFailed;
    QTimer *m_pollTimer = nullptr;
    // When the current wait for another connection's lock began.
    QElapsedTimer m_busySince;
};
