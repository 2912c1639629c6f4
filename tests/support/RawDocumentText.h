#pragma once

// The stored text of a document in an embedded database file, read and written past
// the client, for tests that need a document the client would never write.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <sqlite3.h>

inline QByteArray rawFields(const QString &path, const QString &collection, const QString &id)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, "SELECT fields FROM documents WHERE collection = ?1 AND id = ?2", -1, &query, nullptr);
    sqlite3_bind_text(query, 1, collection.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(query, 2, id.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    QByteArray fields;
    if (sqlite3_step(query) == SQLITE_ROW)
        fields = QByteArray(static_cast<const char *>(sqlite3_column_blob(query, 0)), sqlite3_column_bytes(query, 0));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return fields;
}

// Replaces the stored text of an existing document, as another program's plain SQL
// would (the file's triggers move its revision and its collection's version on).
inline void storeRawFields(const QString &path, const QString &collection, const QString &id,
                           const QByteArray &fields)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_stmt *update = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "UPDATE documents SET fields = ?3 WHERE collection = ?1 AND id = ?2", -1,
                                &update, nullptr),
             SQLITE_OK);
    sqlite3_bind_text(update, 1, collection.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(update, 2, id.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(update, 3, fields.constData(), int(fields.size()), SQLITE_TRANSIENT);
    QCOMPARE(sqlite3_step(update), SQLITE_DONE);
    QCOMPARE(sqlite3_changes(db), 1);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

// Runs SQL on the file through a connection of its own, as another program (the
// sqlite3 shell) would; returns SQLite's result code. `busyTimeout` is how long it
// waits for another connection's lock, in milliseconds.
inline int runSql(const QString &path, const QByteArray &sql, int busyTimeout = 5000)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return SQLITE_CANTOPEN;
    }
    sqlite3_busy_timeout(db, busyTimeout);
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return code;
}

// The first column of the first row of a query on the file, or -1 when there is none.
inline qint64 queryInteger(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt *query = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
        value = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return value;
}
