#pragma once

#include "model/SharedValue.h"
#include "store/IdentifierTable.h"
#include "store/Identifiers.h"
#include "store/PositionShifts.h"

#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <utility>

// A hashed view of one of the store's arrays: the position of the first record per
// identifier, keyed by the identifier's composed (NFC) form, so canonically equivalent
// identifiers match.
class IdentifierIndex
{
public:
    template<typename Record>
    void rebuild(const QList<Record> &records)
    {
        fill(records.size(), [&records](qsizetype i) -> const QString & { return records.at(i).id; });
    }

    // The same for `count` records whose identifiers `identifierAt(position)` gives.
    template<typename IdentifierAt>
    void fill(qsizetype count, const IdentifierAt &identifierAt)
    {
        m_first.clear();
        m_first.reserve(count);
        m_shifts.clear();
        m_unplain = 0;
        for (qsizetype i = count - 1; i >= 0; --i) {
            const QString &id = identifierAt(i);
            QString composed = Identifiers::composed(id);
            if (!isPlain(id, composed))
                ++m_unplain;
            m_first.insert(std::move(composed), i); // the first one wins
        }
        m_count = count;
    }

    // Position of the first record with this identifier, or -1.
    qsizetype indexOf(const QString &id) const;
    bool contains(const QString &id) const { return indexOf(id) >= 0; }
    // Whether every record has an identifier of its own, and a plain one (see
    // isPlain()): then each identifier names exactly one position, and the index can
    // follow records taken out and put in one by one.
    bool isOneToOne() const { return m_unplain == 0 && m_first.size() == m_count; }

    // An identifier in composed form without characters beyond the Basic Multilingual
    // Plane, which every client orders alike (by code units or by code points).
    static bool isPlain(const QString &id) { return isPlain(id, Identifiers::composed(id)); }

    // A record with the composed identifier `id` was taken out at `position` and put
    // in again at `to` (-1: not put in again), or only put in at `to` (`position`
    // -1); the records in between moved up or down by one. The other records' positions
    // are not rewritten: the change is noted and applied when they are looked up, and
    // every so many changes all positions are brought up to date in one pass.
    void move(const QString &id, qsizetype position, qsizetype to);
    // On a one-to-one index (see isOneToOne()): the record at `from` moved to `to`, the
    // records in between by one place towards `from`; `identifierAt(position)` gives
    // the identifier of the record now at `position`.
    template<typename IdentifierAt>
    void moveRecord(qsizetype from, qsizetype to, const IdentifierAt &identifierAt)
    {
        if (from != to)
            move(identifierAt(to), from, to); // plain: the identifier is its composed form
    }

    // The composed identifiers whose first record differs between two arrays.
    template<typename Record>
    static QSet<QString> changes(const QList<Record> &before, const IdentifierIndex &beforeIndex,
                                 const QList<Record> &after, const IdentifierIndex &afterIndex)
    {
        QSet<QString> changed;
        afterIndex.m_first.forEach([&](const QString &id, qsizetype value) {
            const qsizetype previous = beforeIndex.positionOf(id);
            if (previous < 0 || !(before.at(previous) == after.at(afterIndex.resolved(value))))
                changed.insert(id);
        });
        beforeIndex.m_first.forEach([&](const QString &id, qsizetype) {
            if (!afterIndex.m_first.contains(id))
                changed.insert(id);
        });
        return changed;
    }

    // One shared copy per record of `after`; a record whose identifier is not in
    // `changes` keeps the copy it had in `before`.
    template<typename Record>
    static QList<SharedValue<Record>> share(const QList<SharedValue<Record>> &before,
                                            const IdentifierIndex &beforeIndex, const QList<Record> &after,
                                            const QSet<QString> &changes)
    {
        QList<SharedValue<Record>> shared;
        shared.reserve(after.size());
        for (const Record &record : after) {
            const QString id = Identifiers::composed(record.id);
            const qsizetype previous = changes.contains(id) ? -1 : beforeIndex.positionOf(id);
            if (previous >= 0 && previous < before.size() && before.at(previous) == record)
                shared.append(before.at(previous));
            else
                shared.append(SharedValue<Record>(record));
        }
        return shared;
    }

private:
    static bool isPlain(const QString &id, const QString &composed)
    {
        return composed == id && std::none_of(id.begin(), id.end(), [](QChar c) { return c.isSurrogate(); });
    }

    // How many shifts are kept before every position is brought up to date.
    static constexpr size_t kMostShifts = 128;
    // A value of m_first: the position the record had once the first `shifts` of
    // m_shifts were made, in the low bits, and that count above them.
    static constexpr int kPositionBits = 40;
    static constexpr qsizetype kPositionMask = (qsizetype(1) << kPositionBits) - 1;
    static qsizetype packed(qsizetype position, qsizetype shifts) { return position | (shifts << kPositionBits); }
    // The position now of a value of m_first.
    qsizetype resolved(qsizetype value) const;
    // The position now of a composed identifier, or -1.
    qsizetype positionOf(const QString &composed) const
    {
        const qsizetype *found = m_first.find(composed);
        return found ? resolved(*found) : -1;
    }

    // The composed identifiers; each one's hash is kept beside it, so a look-up
    // compares the text of an identifier only when the hashes agree, where the
    // identifiers of one collection (all of one length, alike but for their last
    // characters) would otherwise be compared at every slot the search passes.
    IdentifierTable m_first;
    PositionShifts m_shifts; // not yet written into m_first
    qsizetype m_count = 0;   // the records indexed
    qsizetype m_unplain = 0; // of which have an identifier that is not plain
};
