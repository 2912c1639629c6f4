#pragma once

#include "model/DocumentValue.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// What went wrong in one database operation: what happened, in the client's own words,
// and what the service itself said about it, when it said anything.
struct DatabaseError
{
    DatabaseError() = default;
    DatabaseError(QString description, QString details = {})
        : description(std::move(description)), details(std::move(details))
    {
    }

    QString description;
    QString details;

    // The description, followed by the details in parentheses when there are any.
    QString fullText() const
    {
        return details.isEmpty() ? description : description + QStringLiteral(" (") + details + u')';
    }

    bool operator==(const DatabaseError &) const = default;
};

// Whether the client can reach its database at the moment. A client without a network
// is always reachable.
struct DatabaseReachability
{
    bool reachable = true;
    // The last time the database answered anything; none when it never has.
    std::optional<QDateTime> lastContact;
    // What the client last heard about the failure, in the network's own words.
    QString details;

    bool operator==(const DatabaseReachability &) const = default;
};

// A stored document that the client could not turn into fields: its identifier and
// why. It is left out of the snapshot's documents, never guessed at.
struct UnreadableDocument
{
    QString id;
    QString reason;
    bool operator==(const UnreadableDocument &) const = default;
};

// A whole collection as the database holds it at one moment, in the client's order,
// with the documents that could not be read beside the others.
struct CollectionSnapshot
{
    CollectionSnapshot() = default;
    CollectionSnapshot(QList<Document> documents, QList<UnreadableDocument> unreadable = {})
        : documents(std::move(documents)), unreadable(std::move(unreadable))
    {
    }

    QList<Document> documents;
    QList<UnreadableDocument> unreadable;
};

// Handle of one live snapshot listener; 0 is never a valid registration.
using ListenerRegistration = quint64;

// The document database as the store sees it: one-shot reads of a whole collection,
// live listeners that deliver the whole collection on every change, and whole-document
// writes and deletes.
//
// Guarantees every implementation keeps:
// - every completion and every listener callback runs on the GUI thread, and never
//   synchronously inside the call that asked for it;
// - each one-shot operation calls its completion exactly once;
// - each listener delivery carries either a snapshot or an error, never both;
// - after removeListener() returns, that registration's callback is never called again.
class DocumentDatabase : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentDatabase)
public:
    using Completion = std::function<void(std::optional<DatabaseError>)>;
    using SnapshotCompletion = std::function<void(std::optional<CollectionSnapshot>, std::optional<DatabaseError>)>;
    using SnapshotListener = std::function<void(std::optional<CollectionSnapshot>, std::optional<DatabaseError>)>;

    explicit DocumentDatabase(QObject *parent = nullptr) : QObject(parent) {}
    ~DocumentDatabase() override = default;

    // Brings the client online again (reconnects and resumes its listeners).
    virtual void enableNetwork(Completion completion) = 0;

    // Reads every document of a collection once.
    virtual void getDocuments(const QString &collection, SnapshotCompletion completion) = 0;

    // Registers a live listener on a collection; the first delivery is the current
    // content, each later one the whole collection after a change.
    virtual ListenerRegistration addSnapshotListener(const QString &collection, SnapshotListener listener) = 0;
    virtual void removeListener(ListenerRegistration registration) = 0;

    // Replaces the whole document (creating it when missing) with exactly these fields.
    virtual void setDocument(const QString &collection, const QString &documentID, const DocumentFields &fields,
                             Completion completion) = 0;

    virtual void deleteDocument(const QString &collection, const QString &documentID, Completion completion) = 0;

    // Whether the database can be reached now; reachabilityChanged() follows every
    // change of `reachable` and of the details.
    virtual DatabaseReachability reachability() const { return {}; }

Q_SIGNALS:
    void reachabilityChanged();
};
