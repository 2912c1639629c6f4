#include "store/IdentifierIndex.h"

#include <algorithm>

qsizetype IdentifierIndex::indexOf(const QString &id) const
{
    return positionOf(Identifiers::composed(id));
}

qsizetype IdentifierIndex::resolved(qsizetype value) const
{
    qsizetype position = value & kPositionMask;
    const auto end = m_shifts.cend();
    for (auto shift = m_shifts.cbegin() + (value >> kPositionBits); shift != end; ++shift) {
        if (shift->to < 0) {
            if (position > shift->from)
                --position;
        } else if (shift->from < 0) {
            if (position >= shift->to)
                ++position;
        } else if (shift->from < shift->to) {
            if (position > shift->from && position <= shift->to)
                --position;
        } else if (position >= shift->to && position < shift->from) {
            ++position;
        }
    }
    return position;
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
    // has more than a few shifts to apply.
    if (qsizetype(m_shifts.size()) >= kMostShifts) {
        for (auto it = m_first.begin(); it != m_first.end(); ++it)
            it.value() = resolved(it.value());
        m_shifts.clear();
    }
    // The record itself is written anew below; a record taken out is not asked for again.
    m_shifts.push_back({position, to});
    if (to >= 0)
        m_first.insert(id, packed(to, qsizetype(m_shifts.size())));
    else
        m_first.remove(id);
    if (position < 0 && to >= 0)
        ++m_count;
    else if (position >= 0 && to < 0)
        --m_count;
}
