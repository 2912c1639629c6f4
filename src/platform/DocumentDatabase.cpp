/*
 * Brings a held collection snapshot up to date with a later delivery, tests whether a document's
 * fields refer to another document, and words the refusal of a guarded delete. A delta is applied
 * by taking out every identifier it mentions and then merging in what it brings, which relies on
 * both sides being in identifier order.
 */
#include "platform/DocumentDatabase.h"

#include "model/SortKey.h"

#include <QSet>

#include <algorithm>

namespace {

// Merges `added` (in identifier order) into `items` (in identifier order) after taking
// out every item whose identifier is in `gone`.
template<typename Item>
void mergeByIdentifier(QList<Item> &items, const QSet<QString> &gone, const QList<Item> &added)
{
    items.removeIf([&gone](const Item &item) { return gone.contains(item.id); });
    if (added.isEmpty())
        return;
    QList<Item> merged;
    merged.reserve(items.size() + added.size());
    // std::merge needs both lists sorted by this same comparison; it drops no duplicates, so
    // replaced items must already be gone.
    std::merge(items.cbegin(), items.cend(), added.cbegin(), added.cend(), std::back_inserter(merged),
               [](const Item &a, const Item &b) { return compareScalars(a.id, b.id) < 0; });
    items = std::move(merged);
}

} // namespace

void CollectionSnapshot::apply(const CollectionSnapshot &next)
{
    if (!next.isDelta) {
        *this = next;
        return;
    }
    // Written identifiers count as gone from both lists, so a document that moves between readable
    // and unreadable leaves no stale entry behind.
    QSet<QString> gone(next.removedIDs.cbegin(), next.removedIDs.cend());
    for (const Document &document : next.documents)
        gone.insert(document.id);
    for (const UnreadableDocument &document : next.unreadable)
        gone.insert(document.id);
    // The documents left out stay so; those the delta brings are whole. Those left
    // unread are no longer where their fields are read from.
    unread.reset();
    // Flags go by position, which the merge shifts, so they are carried over by identifier: with
    // a, b, c and only c left out, removing a moves its flag from index 2 to 1.
    QSet<QString> leftOut;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (isLeftOut(i) && !gone.contains(documents.at(i).id))
            leftOut.insert(documents.at(i).id);
    }
    mergeByIdentifier(documents, gone, next.documents);
    mergeByIdentifier(unreadable, gone, next.unreadable);
    fieldsLeftOut.clear();
    if (!leftOut.isEmpty()) {
        fieldsLeftOut.resize(size_t(documents.size()));
        for (qsizetype i = 0; i < documents.size(); ++i)
            fieldsLeftOut[size_t(i)] = leftOut.contains(documents.at(i).id);
    }
}

bool ReferenceGuard::refersTo(const DocumentFields &fields, const QString &id) const
{
    const DocumentValue *value = fields.find(field);
    if (!value)
        return false;
    if (elementField.isEmpty()) {
        const QString *text = value->toString();
        return text && *text == id;
    }
    const DocumentValue::Array *elements = value->toArray();
    if (!elements)
        return false;
    // Elements that are not maps, or lack a string under `elementField`, are passed over; one
    // match is enough.
    for (const DocumentValue &element : *elements) {
        const DocumentFields *map = element.toMap();
        const DocumentValue *named = map ? map->find(elementField) : nullptr;
        const QString *text = named ? named->toString() : nullptr;
        if (text && *text == id)
            return true;
    }
    return false;
}

DatabaseError stillReferredToError(const QString &collection, const QString &id, qsizetype referrers)
{
    return DatabaseError{QStringLiteral("The document \u201C%1/%2\u201D is still referred to by %3 other documents, "
                                        "so it was not deleted")
                             .arg(collection, id)
                             .arg(referrers)};
}
