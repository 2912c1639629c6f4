#pragma once

#include "platform/LargeMemory.h"

#include <QHashFunctions>
#include <QString>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// Positions by identifier, in one flat array of slots (open addressing, linear
// probing). A hash table of a hundred thousand identifiers made of nodes grows its
// storage a few entries at a time and moves the entries each time, which at start-up
// costs more than finding the identifiers; this one is allocated once for its size.
// Each slot keeps its identifier's hash, so a look-up compares the text of an
// identifier only when the hashes agree. Values are never negative. Copies share
// their slots until one of them changes (as Qt's containers do), so that a copy taken
// for a reading on another thread costs nothing.
class IdentifierTable
{
public:
    static size_t hashOf(const QString &id) { return qHash(id, QHashSeed::globalSeed()); }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    void clear()
    {
        m_slots.reset();
        m_size = 0;
    }

    // Room for `count` identifiers without growing.
    void reserve(qsizetype count)
    {
        size_t capacity = 16;
        while (capacity < size_t(count) * 2)
            capacity *= 2;
        if (capacity > slotCount())
            rehash(capacity);
    }

    const qsizetype *find(const QString &id, size_t hash) const
    {
        if (!m_slots)
            return nullptr;
        const Slots &slots = *m_slots;
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = slots[i];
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
        if (size_t(m_size + 1) * 2 > slotCount())
            rehash(slotCount() == 0 ? 16 : slotCount() * 2);
        Slots &slots = detached();
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = slots[i];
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
        if (!find(id, hash))
            return false;
        Slots &slots = detached();
        const size_t mask = slots.size() - 1;
        size_t hole = hash & mask;
        while (!(slots[hole].hash == hash && equal(slots[hole].id, id)))
            hole = (hole + 1) & mask;
        slots[hole] = Slot{};
        --m_size;
        // The slots after the hole that could have stood in it move back, so that
        // every identifier stays reachable from its home slot without a gap.
        for (size_t next = (hole + 1) & mask; slots[next].value >= 0; next = (next + 1) & mask) {
            const size_t home = slots[next].hash & mask;
            const bool reachesHole = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
            if (reachesHole) {
                slots[hole] = std::exchange(slots[next], Slot{});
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
        if (!m_slots)
            return;
        for (const Slot &slot : *m_slots) {
            if (slot.value >= 0)
                visit(slot.id, slot.value);
        }
    }
    template<typename Visit>
    void forEachValue(const Visit &visit)
    {
        if (!m_slots)
            return;
        for (Slot &slot : detached()) {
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

    using Slots = std::vector<Slot, LargeMemory::Allocator<Slot>>;

    size_t slotCount() const { return m_slots ? m_slots->size() : 0; }

    // The slots, of this table alone.
    Slots &detached()
    {
        if (m_slots.use_count() > 1)
            m_slots = std::make_shared<Slots>(*m_slots);
        return *m_slots;
    }

    void rehash(size_t capacity)
    {
        auto slots = std::make_shared<Slots>(capacity);
        const size_t mask = capacity - 1;
        if (m_slots) {
            const bool alone = m_slots.use_count() == 1;
            for (Slot &slot : *m_slots) {
                if (slot.value < 0)
                    continue;
                size_t i = slot.hash & mask;
                while ((*slots)[i].value >= 0)
                    i = (i + 1) & mask;
                (*slots)[i] = alone ? std::move(slot) : slot;
            }
        }
        m_slots = std::move(slots);
    }

    // A power of two of them, at most half in use; shared between copies until one
    // of them changes.
    std::shared_ptr<Slots> m_slots;
    qsizetype m_size = 0;
};
