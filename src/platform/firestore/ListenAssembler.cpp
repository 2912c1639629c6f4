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

// Applies the pending changes at a consistent point; delivers when anything changed.
void commit(ListenStep &step)
{
    ListenTargetState &state = step.state;
    std::map<QString, Document> documents;
    if (!state.reset)
        documents = std::move(state.documents);
    bool changed = state.reset;
    for (auto &[name, change] : state.pending) {
        if (change) {
            auto it = documents.find(name);
            if (it == documents.end()) {
                documents.emplace(name, std::move(*change));
                changed = true;
            } else if (!(it->second == *change)) {
                it->second = std::move(*change);
                changed = true;
            }
        } else if (documents.erase(name) > 0) {
            changed = true;
        }
    }
    if (state.reset && state.delivered) {
        // Compare with what was delivered before the reset.
        changed = documents.size() != state.documents.size()
                  || !std::equal(documents.begin(), documents.end(), state.documents.begin());
    }
    state.documents = std::move(documents);
    state.pending.clear();
    state.reset = false;
    state.committedResumeToken = state.resumeToken;

    if (changed || !state.delivered) {
        CollectionSnapshot snapshot;
        snapshot.documents.reserve(qsizetype(state.documents.size()));
        for (const auto &entry : state.documents)
            snapshot.documents.append(entry.second);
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
        if (change.has_cause() && change.cause().code() != 0)
            step.error = DatabaseError{errorDescription(change.cause())};
        return;
    }

    if (!change.resume_token().empty())
        state.resumeToken = change.resume_token();

    switch (change.target_change_type()) {
    case TargetChange::NO_CHANGE:
        // A global snapshot: every target that is current is consistent at read_time.
        if (change.target_ids().empty() && change.has_read_time() && state.current)
            commit(step);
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
    ListenTargetState &state = step.state;
    if (pendingCount(state) == filter.count())
        return;
    // Out of sync: the whole result comes again on a new stream.
    state.pending.clear();
    state.reset = true;
    state.current = false;
    state.resumeToken.clear();
    state.committedResumeToken.clear();
    step.restartWithoutResumeToken = true;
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
                FirestoreValues::documentFromProto(change.document());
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
    return state;
}

} // namespace ListenAssembler
