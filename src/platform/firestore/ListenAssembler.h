#pragma once

#include "platform/DocumentDatabase.h"

#include <google/firestore/v1/firestore.pb.h>

#include <map>
#include <optional>
#include <string>

// The client's view of one query target of a Listen stream: the documents of the
// last delivered snapshot and the changes the server has sent since.
struct ListenTargetState
{
    // Documents of the last consistent snapshot, keyed (and so ordered) by resource name.
    std::map<QString, Document> documents;
    // Changes since then; nullopt marks a document that left the result.
    std::map<QString, std::optional<Document>> pending;
    // The next consistent snapshot starts from nothing instead of documents: the
    // server sends the whole result again (after RESET, or on a stream without a
    // resume token).
    bool reset = true;
    // The target is CURRENT: the server has sent everything up to its read time.
    bool current = false;
    // A snapshot was delivered at least once.
    bool delivered = false;
    // The newest resume token, and the one of the last consistent snapshot, from which
    // a new stream resumes.
    std::string resumeToken;
    std::string committedResumeToken;
};

// What one Listen response does to a target.
struct ListenStep
{
    ListenTargetState state;
    // A new snapshot to deliver: the first consistent one, or a later one that differs.
    std::optional<CollectionSnapshot> snapshot;
    // The server removed the target with an error: the listen has ended.
    std::optional<DatabaseError> error;
    // The result went out of sync (existence filter mismatch): listen again on a new
    // stream without a resume token.
    bool restartWithoutResumeToken = false;
};

// Snapshot assembly from Listen responses, free of any I/O so that message sequences
// can be checked one by one.
namespace ListenAssembler {

// The one target every Listen stream of the client asks for.
inline constexpr qint32 targetID = 1;

ListenStep apply(ListenTargetState state, const google::firestore::v1::ListenResponse &response);

// The state a new stream starts from: changes not yet consistent are dropped, since
// the stream resumes from the token of the last consistent snapshot and the server
// sends them again.
ListenTargetState restart(ListenTargetState state);

// The number of documents the target holds with the pending changes applied.
qsizetype pendingCount(const ListenTargetState &state);

} // namespace ListenAssembler
