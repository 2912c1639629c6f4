#pragma once

#include "platform/DocumentDatabase.h"

#include <google/firestore/v1/firestore.pb.h>

#include <chrono>
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A point in the server's time: a document's update time, a commit time or the read
// time of a consistent snapshot.
struct ServerTime
{
    qint64 seconds = 0;
    qint32 nanos = 0;

    static ServerTime fromProto(const google::protobuf::Timestamp &timestamp)
    {
        return {timestamp.seconds(), timestamp.nanos()};
    }
    auto operator<=>(const ServerTime &) const = default;
};

// A document of a target as the client holds it, with the time the server last wrote it.
struct ListenedDocument
{
    Document document;
    ServerTime updateTime;
};

// A write of this client that a Listen stream must show once it is consistent at or
// after the write's commit time: the document at the update time the write left it
// with or a later one (a set; a set that changed nothing leaves the earlier update
// time), or no longer a version from before the write (a delete).
struct ExpectedWrite
{
    QString name; // the document's resource name
    bool deleted = false;
    ServerTime commitTime;
    ServerTime updateTime; // a set's only
    // When the client noted the write; the assembler does not look at it.
    std::chrono::steady_clock::time_point noted;
};

// The client's view of one query target of a Listen stream: the documents of the
// last delivered snapshot and the changes the server has sent since.
struct ListenTargetState
{
    // Documents of the last consistent snapshot, keyed (and so ordered) by resource name.
    std::map<QString, ListenedDocument> documents;
    // Changes since then; nullopt marks a document that left the result.
    std::map<QString, std::optional<ListenedDocument>> pending;
    // The next consistent snapshot starts from nothing instead of documents: the
    // server sends the whole result again (after RESET, or on a stream without a
    // resume token).
    bool reset = true;
    // The target is CURRENT: the server has sent everything up to its read time.
    bool current = false;
    // A snapshot was delivered at least once.
    bool delivered = false;
    // The stream resumed from a token and has not been consistent since.
    bool resuming = false;
    // The read time of the last consistent snapshot on this stream, and on any stream.
    std::optional<ServerTime> readTime;
    std::optional<ServerTime> lastReadTime;
    // This client's writes that the stream has not shown yet.
    std::vector<ExpectedWrite> expectedWrites;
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
    // The stream cannot be trusted (its result went out of sync, it does not show this
    // client's own writes, or the server no longer honours its resume token): listen
    // again on a new stream without a resume token, which delivers the whole result.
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
// sends them again. Expected writes are dropped too: they were made before the new
// stream, whose first snapshot holds them.
ListenTargetState restart(ListenTargetState state);

// The state of a stream that starts over without a resume token: its first consistent
// snapshot replaces everything delivered, so documents gone from the server leave.
ListenTargetState fromScratch(ListenTargetState state);

// Notes a write of this client to the target's collection. When the stream is already
// consistent at or after the write's commit time, the write is checked at once.
ListenStep expectWrite(ListenTargetState state, ExpectedWrite write);

// The number of documents the target holds with the pending changes applied.
qsizetype pendingCount(const ListenTargetState &state);

} // namespace ListenAssembler
