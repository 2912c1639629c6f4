#include "store/IdentifierIndex.h"

#include <algorithm>

qsizetype IdentifierIndex::indexOf(const QString &id) const
{
    return positionOf(Identifiers::composed(id));
}

qsizetype IdentifierIndex::resolved(qsizetype value) const
{
    return m_shifts.apply(value & kPositionMask, size_t(value >> kPositionBits)).value_or(-1);
}

void IdentifierIndex::move(const QString &id, qsizetype position, qsizetype to)
{
    if (position >= 0 && position == to) {
        m_first.insert(id, packed(to, qsizetype(m_shifts.size())));
        return;
    }
    if (position < 0 && to < 0)
        return;
    // Every position brought up to date once in a while, so that a look-up never
    // has more than a few shifts to apply. Most positions were written before the
    // first shift, and take all of them in one step.
    if (m_shifts.size() >= kMostShifts) {
        const PositionShifts::Map all = m_shifts.mapSince(0);
        m_first.forEachValue(
            [&](qsizetype &value) { value = (value >> kPositionBits) == 0 ? all(value) : resolved(value); });
        m_shifts.clear();
    }
    // The record itself is written anew below; a record taken out is not asked for again.
    if (position >= 0 && to >= 0)
        m_shifts.moved(position, to);
    else if (to >= 0)
        m_shifts.putIn(to);
    else
        m_shifts.takenOut(position);
    if (to >= 0)
        m_first.insert(id, packed(to, qsizetype(m_shifts.size())));
    else
        m_first.remove(id);
    if (position < 0 && to >= 0)
        ++m_count;
    else if (position >= 0 && to < 0)
        --m_count;
}
