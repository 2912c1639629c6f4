// A stand-in for the atomic update and the guarded delete of the Firestore client,
// built on its plain calls: read the collection, decide, write. It is NOT atomic: a
// write another client makes between the read and the write is overwritten unseen,
// and a reference added meanwhile is not seen by the delete. It also reads the whole
// collection where one document would do. It stays until the client commits with a
// precondition on the document's update time (exists = false for a new document),
// reading and deciding again when that precondition fails, and checks references in
// a transaction.

#include "platform/firestore/FirestoreDatabase.h"


namespace {

std::optional<Document> findDocument(const CollectionSnapshot &snapshot, const QString &id)
{
    for (const Document &document : snapshot.documents) {
        if (document.id == id)
            return document;
    }
    return std::nullopt;
}

bool isUnreadable(const CollectionSnapshot &snapshot, const QString &id)
{
    for (const UnreadableDocument &document : snapshot.unreadable) {
        if (document.id == id)
            return true;
    }
    return false;
}

} // namespace

void FirestoreDatabase::updateDocument(const QString &collection, const QString &documentID, Decide decide,
                                       WriteCompletion completion)
{
    getDocuments(collection, [this, collection, documentID, decide = std::move(decide),
                              completion = std::move(completion)](std::optional<CollectionSnapshot> snapshot,
                                                                  std::optional<DatabaseError> error) {
        WriteOutcome outcome;
        if (!snapshot) {
            outcome.error = error;
            completion(outcome);
            return;
        }
        if (isUnreadable(*snapshot, documentID)) {
            outcome.error = DatabaseError{QStringLiteral("The stored document \u201C%1/%2\u201D cannot be read, so it "
                                                         "was left unchanged rather than replaced")
                                              .arg(collection, documentID)};
            completion(outcome);
            return;
        }
        const std::optional<Document> stored = findDocument(*snapshot, documentID);
        const UpdateDecision decision = decide ? decide(stored) : UpdateDecision::keep();
        switch (decision.action) {
        case UpdateDecision::Action::refuse:
            outcome.error = decision.reason;
            outcome.refused = true;
            break;
        case UpdateDecision::Action::keep:
            if (stored)
                outcome.revision = stored->revision;
            break;
        case UpdateDecision::Action::write:
            setDocument(collection, documentID, decision.fields, [completion](std::optional<DatabaseError> error) {
                WriteOutcome written;
                written.error = error;
                completion(written);
            });
            return;
        }
        completion(outcome);
    });
}

namespace {

// Reads the collection of guards[next], notes its documents that refer to the
// document, and goes on with the next guard; after the last, deletes the document
// unless something refers to it.
void checkGuardsThenDelete(FirestoreDatabase *database, const QString &collection, const QString &documentID,
                           const QList<ReferenceGuard> &guards, qsizetype next, QList<DocumentKey> referrers,
                           const DocumentDatabase::WriteCompletion &completion)
{
    if (next == guards.size()) {
        if (!referrers.isEmpty()) {
            WriteOutcome outcome;
            outcome.refused = true;
            outcome.referrers = referrers;
            outcome.error = DatabaseError{
                QStringLiteral("The document \u201C%1/%2\u201D is still referred to").arg(collection, documentID)};
            completion(outcome);
            return;
        }
        database->deleteDocument(collection, documentID, [completion](std::optional<DatabaseError> error) {
            WriteOutcome outcome;
            outcome.error = error;
            completion(outcome);
        });
        return;
    }
    const ReferenceGuard guard = guards.at(next);
    database->getDocuments(guard.collection, [=](std::optional<CollectionSnapshot> snapshot,
                                                 std::optional<DatabaseError> error) mutable {
        if (!snapshot) {
            WriteOutcome outcome;
            outcome.error = error;
            completion(outcome);
            return;
        }
        for (const Document &document : snapshot->documents) {
            if ((guard.collection != collection || document.id != documentID)
                && guard.refersTo(document.fields, documentID))
                referrers.append({guard.collection, document.id});
        }
        checkGuardsThenDelete(database, collection, documentID, guards, next + 1, referrers, completion);
    });
}

} // namespace

void FirestoreDatabase::deleteUnreferencedDocument(const QString &collection, const QString &documentID,
                                                   const QList<ReferenceGuard> &guards, WriteCompletion completion)
{
    checkGuardsThenDelete(this, collection, documentID, guards, 0, {}, completion);
}
