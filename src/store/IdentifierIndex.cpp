#include "store/IdentifierIndex.h"

#include <algorithm>

qsizetype IdentifierIndex::indexOf(const QString &id) const
{
    return m_first.value(Identifiers::composed(id), -1);
}

void IdentifierIndex::move(const QString &id, qsizetype position, qsizetype to)
{
    // With the record out of the way, the others' positions as they are in between.
    qsizetype low = 0;
    qsizetype high = -1;
    int shift = 0;
    if (position >= 0 && to >= 0) {
        low = std::min(position, to);
        high = std::max(position, to);
        shift = to > position ? -1 : 1;
    } else if (position >= 0) {
        low = position;
        high = m_count - 1;
        shift = -1;
    } else if (to >= 0) {
        low = to;
        high = m_count;
        shift = 1;
    }
    if (low <= high && shift != 0 && !(position >= 0 && position == to)) {
        for (auto it = m_first.begin(); it != m_first.end(); ++it) {
            if (it.value() >= low && it.value() <= high && it.value() != position)
                it.value() += shift;
        }
    }
    if (to >= 0)
        m_first.insert(id, to);
    else
        m_first.remove(id);
    if (position < 0 && to >= 0)
        ++m_count;
    else if (position >= 0 && to < 0)
        --m_count;
}
