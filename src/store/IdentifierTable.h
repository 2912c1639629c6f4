#pragma once

#include "platform/LargeMemory.h"

#include <QHashFunctions>
#include <QString>

#include <cstring>
#include <utility>
#include <vector>

// Positions by identifier, in one flat array of slots (open addressing, linear
// probing). A hash table of a hundred thousand identifiers made of nodes grows its
// storage a few entries at a time and moves the entries each time, which at start-up
// costs more than finding the identifiers; this one is allocated once for its size.
// Each slot keeps its identifier's hash, so a look-up compares the text of an
// identifier only when the hashes agree. Values are never negative.
class IdentifierTable
{
public:
    static size_t hashOf(const QString &id) { return qHash(id, QHashSeed::globalSeed()); }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    void clear()
    {
        Slots().swap(m_slots);
        m_size = 0;
    }

    // Room for `count` identifiers without growing.
    void reserve(qsizetype count)
    {
        size_t capacity = 16;
        while (capacity < size_t(count) * 2)
            capacity *= 2;
        if (capacity > m_slots.size())
            rehash(capacity);
    }

    const qsizetype *find(const QString &id, size_t hash) const
    {
        if (m_slots.empty())
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.value < 0)
                return nullptr;
            if (slot.hash == hash && equal(slot.id, id))
                return &slot.value;
        }
    }
    const qsizetype *find(const QString &id) const { return find(id, hashOf(id)); }
    qsizetype value(const QString &id, qsizetype otherwise = -1) const
    {
        const qsizetype *found = find(id);
        return found ? *found : otherwise;
    }
    bool contains(const QString &id) const { return find(id) != nullptr; }

    // Sets the value of `id`, adding it when it is not there yet.
    void insert(QString id, size_t hash, qsizetype value)
    {
        Q_ASSERT(value >= 0);
        if (size_t(m_size + 1) * 2 > m_slots.size())
            rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.value < 0) {
                slot = Slot{std::move(id), hash, value};
                ++m_size;
                return;
            }
            if (slot.hash == hash && equal(slot.id, id)) {
                slot.value = value;
                return;
            }
        }
    }
    void insert(QString id, qsizetype value)
    {
        const size_t hash = hashOf(id);
        insert(std::move(id), hash, value);
    }

    bool remove(const QString &id, size_t hash)
    {
        if (m_slots.empty())
            return false;
        const size_t mask = m_slots.size() - 1;
        size_t hole = hash & mask;
        for (;; hole = (hole + 1) & mask) {
            if (m_slots[hole].value < 0)
                return false;
            if (m_slots[hole].hash == hash && equal(m_slots[hole].id, id))
                break;
        }
        m_slots[hole] = Slot{};
        --m_size;
        // The slots after the hole that could have stood in it move back, so that
        // every identifier stays reachable from its home slot without a gap.
        for (size_t next = (hole + 1) & mask; m_slots[next].value >= 0; next = (next + 1) & mask) {
            const size_t home = m_slots[next].hash & mask;
            const bool reachesHole = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
            if (reachesHole) {
                m_slots[hole] = std::exchange(m_slots[next], Slot{});
                hole = next;
            }
        }
        return true;
    }
    bool remove(const QString &id) { return remove(id, hashOf(id)); }

    // `visit(id, value)` for every identifier, in no particular order; the second
    // form may change the values.
    template<typename Visit>
    void forEach(const Visit &visit) const
    {
        for (const Slot &slot : m_slots) {
            if (slot.value >= 0)
                visit(slot.id, slot.value);
        }
    }
    template<typename Visit>
    void forEachValue(const Visit &visit)
    {
        for (Slot &slot : m_slots) {
            if (slot.value >= 0)
                visit(slot.value);
        }
    }

private:
    struct Slot
    {
        QString id;
        size_t hash = 0;
        qsizetype value = -1; // -1: empty
    };

    static bool equal(const QString &a, const QString &b)
    {
        return a.size() == b.size()
            && (a.constData() == b.constData()
                || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
    }

    void rehash(size_t capacity)
    {
        Slots old(capacity);
        old.swap(m_slots);
        const size_t mask = capacity - 1;
        for (Slot &slot : old) {
            if (slot.value < 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].value >= 0)
                i = (i + 1) & mask;
            m_slots[i] = std::move(slot);
        }
    }

    using Slots = std::vector<Slot, LargeMemory::Allocator<Slot>>;
    Slots m_slots; // a power of two of them, at most half in use
    qsizetype m_size = 0;
};
