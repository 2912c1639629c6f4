#include "platform/firestore/ListenAssembler.h"

#include "platform/firestore/FirestoreValues.h"

#include <algorithm>

namespace ListenAssembler {

using google::firestore::v1::ListenResponse;
using google::firestore::v1::TargetChange;

namespace {

template<typename Ids>
bool containsTarget(const Ids &ids)
{
    return std::find(ids.begin(), ids.end(), targetID) != ids.end();
}

template<typename Ids>
bool appliesToTarget(const Ids &ids)
{
    return ids.empty() || containsTarget(ids);
}

QString errorDescription(const google::rpc::Status &status)
{
    if (!status.message().empty())
        return QString::fromStdString(status.message());
    return QStringLiteral("Listen target removed (code %1)").arg(status.code());
}

void markRemoved(ListenTargetState &state, const std::string &name)
{
    state.pending[QString::fromStdString(name)] = std::nullopt;
}

// The stream is not to be trusted: nothing more is taken from it, and a new one
// without a resume token brings the whole result.
void startOver(ListenStep &step)
{
    step.state = fromScratch(std::move(step.state));
    step.restartWithoutResumeToken = true;
}

// Whether `document` (null: not in the result) shows the write.
bool shows(const ListenedDocument *document, const ExpectedWrite &write)
{
    if (write.deleted)
        return !document || write.commitTime < document->updateTime;
    return document && !(document->updateTime < write.updateTime);
}

// The document as the next consistent snapshot will hold it.
const ListenedDocument *afterPending(const ListenTargetState &state, const QString &name)
{
    if (auto it = state.pending.find(name); it != state.pending.end())
        return it->second ? &*it->second : nullptr;
    if (state.reset)
        return nullptr;
    auto it = state.documents.find(name);
    return it == state.documents.end() ? nullptr : &it->second;
}

// Whether a snapshot consistent at readTime shows every expected write made up to
// then; those are no longer expected. Later writes stay expected.
bool showsExpectedWrites(ListenTargetState &state, ServerTime readTime)
{
    bool shown = true;
    std::erase_if(state.expectedWrites, [&](const ExpectedWrite &write) {
        if (readTime < write.commitTime)
            return false;
        shown = shown && shows(afterPending(state, write.name), write);
        return true;
    });
    return shown;
}

// Appends to `delta` how `after` differs from `before` (both ordered by resource
// name): the documents new or changed, then the identifiers of those gone. True when
// anything differs.
bool appendDifferences(const std::map<QString, ListenedDocument> &before,
                       const std::map<QString, ListenedDocument> &after, CollectionSnapshot &delta)
{
    auto was = before.begin();
    auto is = after.begin();
    while (was != before.end() || is != after.end()) {
        if (is == after.end() || (was != before.end() && was->first < is->first)) {
            delta.removedIDs.append(was->second.document.id);
            ++was;
        } else if (was == before.end() || is->first < was->first) {
            delta.documents.append(is->second.document);
            ++is;
        } else {
            if (!(was->second.document == is->second.document))
                delta.documents.append(is->second.document);
            ++was;
            ++is;
        }
    }
    return !delta.documents.isEmpty() || !delta.removedIDs.isEmpty();
}

// Applies the pending changes at a consistent point; delivers when anything changed.
void commit(ListenStep &step, ServerTime readTime)
{
    ListenTargetState &state = step.state;
    // A resumed stream whose server reads at an earlier time than the client saw
    // before has lost its history (a server that started afresh): the token means
    // nothing to it.
    if (state.resuming && state.lastReadTime && readTime < *state.lastReadTime) {
        startOver(step);
        return;
    }
    if (!showsExpectedWrites(state, readTime)) {
        startOver(step);
        return;
    }
    // After the first snapshot only what changed is delivered, in the order of the
    // resource names; when the server sent the whole result again (after a reset, or
    // on a new stream), what differs from the result delivered last.
    const bool whole = !state.delivered;
    CollectionSnapshot delta;
    delta.isDelta = true;
    std::map<QString, ListenedDocument> documents;
    bool changed = !state.delivered;
    if (state.reset) {
        for (auto &[name, change] : state.pending) {
            if (change)
                documents.emplace(name, std::move(*change));
        }
        if (!whole)
            changed = appendDifferences(state.documents, documents, delta);
    } else {
        documents = std::move(state.documents);
        for (auto &[name, change] : state.pending) {
            if (change) {
                auto it = documents.find(name);
                if (it == documents.end()) {
                    if (!whole)
                        delta.documents.append(change->document);
                    documents.emplace(name, std::move(*change));
                    changed = true;
                } else {
                    if (!(it->second.document == change->document)) {
                        changed = true;
                        if (!whole)
                            delta.documents.append(change->document);
                    }
                    it->second = std::move(*change);
                }
            } else if (auto it = documents.find(name); it != documents.end()) {
                if (!whole)
                    delta.removedIDs.append(it->second.document.id);
                documents.erase(it);
                changed = true;
            }
        }
    }
    state.documents = std::move(documents);
    state.pending.clear();
    state.reset = false;
    state.resuming = false;
    state.readTime = readTime;
    state.lastReadTime = readTime;
    state.committedResumeToken = state.resumeToken;

    if (!whole) {
        if (changed)
            step.snapshot = std::move(delta);
    } else {
        CollectionSnapshot snapshot;
        snapshot.documents.reserve(qsizetype(state.documents.size()));
        for (const auto &entry : state.documents)
            snapshot.documents.append(entry.second.document);
        step.snapshot = std::move(snapshot);
    }
    state.delivered = true;
}

void applyTargetChange(ListenStep &step, const TargetChange &change)
{
    ListenTargetState &state = step.state;
    if (!appliesToTarget(change.target_ids()))
        return;

    if (change.target_change_type() == TargetChange::REMOVE) {
        if (change.has_cause() && change.cause().code() != 0) {
            // A server that refuses to resume from the token may still serve the
            // target from scratch; an error there is the listen's end.
            if (state.resuming)
                startOver(step);
            else
                step.error = DatabaseError{errorDescription(change.cause())};
        }
        return;
    }

    if (!change.resume_token().empty())
        state.resumeToken = change.resume_token();

    switch (change.target_change_type()) {
    case TargetChange::NO_CHANGE:
        // A global snapshot: every target that is current is consistent at read_time.
        if (change.target_ids().empty() && change.has_read_time() && state.current)
            commit(step, ServerTime::fromProto(change.read_time()));
        break;
    case TargetChange::CURRENT:
        state.current = true;
        break;
    case TargetChange::RESET:
        state.pending.clear();
        state.reset = true;
        state.current = false;
        break;
    default: // ADD
        break;
    }
}

void applyExistenceFilter(ListenStep &step, const google::firestore::v1::ExistenceFilter &filter)
{
    if (filter.target_id() != targetID)
        return;
    if (pendingCount(step.state) == filter.count())
        return;
    // Out of sync: the whole result comes again on a new stream.
    startOver(step);
}

} // namespace

qsizetype pendingCount(const ListenTargetState &state)
{
    qsizetype count = state.reset ? 0 : qsizetype(state.documents.size());
    for (const auto &[name, change] : state.pending) {
        const bool wasThere = !state.reset && state.documents.count(name) > 0;
        if (change && !wasThere)
            ++count;
        else if (!change && wasThere)
            --count;
    }
    return count;
}

ListenStep apply(ListenTargetState state, const ListenResponse &response)
{
    ListenStep step{std::move(state), std::nullopt, std::nullopt, false};
    ListenTargetState &target = step.state;

    switch (response.response_type_case()) {
    case ListenResponse::kTargetChange:
        applyTargetChange(step, response.target_change());
        break;
    case ListenResponse::kDocumentChange: {
        const auto &change = response.document_change();
        if (containsTarget(change.target_ids())) {
            target.pending[QString::fromStdString(change.document().name())] =
                ListenedDocument{FirestoreValues::documentFromProto(change.document()),
                                 ServerTime::fromProto(change.document().update_time())};
        } else if (containsTarget(change.removed_target_ids())) {
            markRemoved(target, change.document().name());
        }
        break;
    }
    case ListenResponse::kDocumentDelete:
        if (containsTarget(response.document_delete().removed_target_ids()))
            markRemoved(target, response.document_delete().document());
        break;
    case ListenResponse::kDocumentRemove:
        if (containsTarget(response.document_remove().removed_target_ids()))
            markRemoved(target, response.document_remove().document());
        break;
    case ListenResponse::kFilter:
        applyExistenceFilter(step, response.filter());
        break;
    default:
        break;
    }
    return step;
}

ListenTargetState restart(ListenTargetState state)
{
    state.pending.clear();
    state.current = false;
    state.resumeToken = state.committedResumeToken;
    // Without a token to resume from, the server sends the whole result.
    state.reset = state.committedResumeToken.empty();
    state.resuming = !state.reset;
    state.readTime.reset();
    state.expectedWrites.clear();
    return state;
}

ListenTargetState fromScratch(ListenTargetState state)
{
    state.committedResumeToken.clear();
    return restart(std::move(state));
}

ListenStep expectWrite(ListenTargetState state, ExpectedWrite write)
{
    ListenStep step{std::move(state), std::nullopt, std::nullopt, false};
    ListenTargetState &target = step.state;
    // What the last consistent snapshot of this stream holds; a stream that starts from
    // nothing has none yet.
    if (!target.reset) {
        auto it = target.documents.find(write.name);
        if (shows(it == target.documents.end() ? nullptr : &it->second, write))
            return step;
        if (target.readTime && !(*target.readTime < write.commitTime)) {
            // Consistent after the write, and without it.
            startOver(step);
            return step;
        }
    }
    target.expectedWrites.push_back(std::move(write));
    return step;
}

} // namespace ListenAssembler
