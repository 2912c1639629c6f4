#pragma once

#include "model/DocumentValue.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// The fields of the documents a whole snapshot left out without reading them, read
// when they are asked for (see CollectionSnapshot::unread), from any thread.
class UnreadFields
{
public:
    virtual ~UnreadFields() = default;
    // The fields of the document `id` at `position` in the snapshot's documents, or
    // nullopt when there is no such unread document or it cannot be read (then with
    // the reason in *reason): a document the database cannot read.
    virtual std::optional<DocumentFields> read(qsizetype position, const QString &id, QString *reason) const = 0;
    // Hands the stored text of that document to `reader` when the database keeps it in
    // DocumentJson's form, for a reader that makes its record straight from the text.
    // True when the reader took it (which counts as a read of the document); false
    // when there is no such text or the reader left it: then read() it.
    virtual bool readInPlace(qsizetype position, const std::function<bool(QByteArrayView)> &reader) const
    {
        Q_UNUSED(position);
        Q_UNUSED(reader);
        return false;
    }
    // Lets go of what the documents before `end` were read from; none of them is asked
    // for again. Not called while a read() runs.
    virtual void release(qsizetype end) = 0;
};

// A collection as the database holds it at one moment, in the client's order, with
// the documents that could not be read beside the others.
//
// A snapshot is whole, or (`isDelta`) says only what changed since the previous
// delivery to the same listener: then `documents` are the documents written since
// (new or changed, in the client's order), `unreadable` the documents written since
// that cannot be read, and `removedIDs` the documents deleted since. Every other
// document is as that listener was last told. An identifier may move between
// `documents` and `unreadable` from one delivery to the next, and a removed one may
// never have been delivered. A client that delivers deltas orders its documents by
// identifier (Unicode scalar values), so that a whole snapshot and the previous one
// with the deltas applied hold the documents in the same order.
//
// getDocuments() and the first delivery to each listener are always whole; a client
// may deliver whole snapshots only.
struct CollectionSnapshot
{
    CollectionSnapshot() = default;
    CollectionSnapshot(QList<Document> documents, QList<UnreadableDocument> unreadable = {})
        : documents(std::move(documents)), unreadable(std::move(unreadable))
    {
    }

    QList<Document> documents;
    QList<UnreadableDocument> unreadable;
    bool isDelta = false;
    QStringList removedIDs; // in a delta only
    // By position in `documents`, true for a document delivered with its identifier and
    // revision alone: its receiver said it holds that document read at that revision
    // (see DocumentDatabase::setHeldDocuments). Empty when every document is whole.
    std::vector<bool> fieldsLeftOut;
    // For a receiver that holds what it was delivered, the database may also leave out
    // the fields of documents it does not hold, for the receiver to read when it uses
    // them: those are read from here. A document that turns out unreadable there is
    // one the database will list among the unreadable ones when it delivers again.
    std::shared_ptr<UnreadFields> unread;

    bool isLeftOut(qsizetype position) const
    {
        return size_t(position) < fieldsLeftOut.size() && fieldsLeftOut[size_t(position)];
    }

    // Brings this whole snapshot up to date with a later `delta` (see above); a whole
    // `next` replaces it.
    void apply(const CollectionSnapshot &next);
};

// A document named by its collection and identifier.
struct DocumentKey
{
    QString collection;
    QString id;
    bool operator==(const DocumentKey &) const = default;
};

// What an update does once it has seen the stored document (see updateDocument):
// write a whole new document, leave the stored one as it is, or refuse.
struct UpdateDecision
{
    enum class Action { write, keep, refuse };

    static UpdateDecision write(DocumentFields fields) { return {Action::write, std::move(fields), {}}; }
    static UpdateDecision keep() { return {Action::keep, {}, {}}; }
    static UpdateDecision refuse(DatabaseError reason) { return {Action::refuse, {}, std::move(reason)}; }

    Action action = Action::keep;
    DocumentFields fields; // write: the whole document
    DatabaseError reason;  // refuse: why
};

// A document of `collection` refers to another document when its `field` holds that
// document's identifier as a string, or, with an `elementField`, when `field` is an
// array of maps one of which holds the identifier under `elementField`. A guarded
// delete is refused while any document refers to the deleted one.
struct ReferenceGuard
{
    QString collection;
    QString field;
    QString elementField;
    bool operator==(const ReferenceGuard &) const = default;

    // Whether a document with these fields refers to the document `id`.
    bool refersTo(const DocumentFields &fields, const QString &id) const;
};

// The outcome of an update or a guarded delete. On success `error` is nullopt and
// `revision` is the document's revision now (none once deleted or when there is no
// document). Otherwise nothing was written: `refused` tells a refusal (by the
// decision, or by a reference guard, then with the referring documents in
// `referrers`) from a failure of the database.
struct WriteOutcome
{
    std::optional<DatabaseError> error;
    bool refused = false;
    DocumentRevision revision;
    QList<DocumentKey> referrers;
};

// Why a guarded delete was refused: the document and how many documents still refer to it.
DatabaseError stillReferredToError(const QString &collection, const QString &id, qsizetype referrers);

// Handle of one live snapshot listener; 0 is never a valid registration.
using ListenerRegistration = quint64;

// The document database as the store sees it: one-shot reads of a whole collection,
// live listeners that deliver the collection on every change (whole, or what changed:
// see CollectionSnapshot), and whole-document
// writes and deletes.
//
// Beside those plain writes, updateDocument and deleteUnreferencedDocument check
// what is stored and write in one atomic step, so that a change another client made
// meanwhile is never overwritten unseen and no delete leaves a reference dangling.
//
// Guarantees every implementation keeps:
// - every completion, every listener callback and reachabilityChanged() run on the
//   GUI thread, and never synchronously inside the call that asked for them;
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
    // Sees the stored document (nullopt when there is none), revision included.
    using Decide = std::function<UpdateDecision(const std::optional<Document> &stored)>;
    using WriteCompletion = std::function<void(const WriteOutcome &outcome)>;

    explicit DocumentDatabase(QObject *parent = nullptr) : QObject(parent) {}
    ~DocumentDatabase() override = default;

    // Brings the client online again (reconnects and resumes its listeners).
    virtual void enableNetwork(Completion completion) = 0;

    // Reads every document of a collection once.
    virtual void getDocuments(const QString &collection, SnapshotCompletion completion) = 0;

    // Registers a live listener on a collection; the first delivery is the current
    // content, each later one the collection after a change, whole or as a delta.
    virtual ListenerRegistration addSnapshotListener(const QString &collection, SnapshotListener listener) = 0;
    virtual void removeListener(ListenerRegistration registration) = 0;

    // Replaces the whole document (creating it when missing) with exactly these fields.
    virtual void setDocument(const QString &collection, const QString &documentID, const DocumentFields &fields,
                             Completion completion) = 0;

    virtual void deleteDocument(const QString &collection, const QString &documentID, Completion completion) = 0;

    // Reads the stored document, lets `decide` choose what becomes of it, and carries
    // that out, as one atomic step: nothing another client writes can come between
    // the read and the write. `decide` runs on the GUI thread, later than this call,
    // and must not use this database. A stored document that cannot be read (or is
    // beyond the limits of DocumentLimits) is never handed to `decide`: the update
    // fails and leaves it as it is. A document that is written keeps DocumentLimits.
    virtual void updateDocument(const QString &collection, const QString &documentID, Decide decide,
                                WriteCompletion completion) = 0;

    // Deletes a document unless another document refers to it by one of `guards`,
    // checked in the same atomic step as the delete; a document never refers to
    // itself. A refusal lists the referring documents.
    virtual void deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                            const QList<ReferenceGuard> &guards, WriteCompletion completion) = 0;

    // Whether the database can be reached now; reachabilityChanged() follows every
    // change of `reachable` and of the details.
    virtual DatabaseReachability reachability() const { return {}; }

    // Whether the receiver of `collection`'s deliveries holds the document `id` read
    // at `revision` already. It is asked while the database reads, from any thread.
    using Holds = std::function<bool(const QString &id, const DocumentRevision &revision)>;
    // Lets whole snapshots of `collection` leave out the fields of the documents that
    // `holds` names, so that they are neither decoded nor kept for it, and leave the
    // others unread (see CollectionSnapshot::fieldsLeftOut and unread); an empty
    // `holds` ends that. Meant for the one receiver of every delivery of the
    // collection. A collection read again unchanged may be delivered as it was last
    // time, without asking: a receiver that no longer holds what it was delivered sets
    // `holds` again before it asks for the collection. A client may ignore it, as this
    // default does.
    virtual void setHeldDocuments(const QString &collection, Holds holds)
    {
        Q_UNUSED(collection);
        Q_UNUSED(holds);
    }

Q_SIGNALS:
    void reachabilityChanged();
};
