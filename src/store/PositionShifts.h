#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

// How the positions of an array's records moved since they were written down: each
// record taken out, put in or moved to another place moves the records after it (or
// in between) by one place. An index that notes these shifts instead of rewriting
// every position it holds pays for a change only with the records the change names;
// a position written down earlier is brought up to date when it is read.
class PositionShifts
{
public:
    size_t size() const { return m_shifts.size(); }
    bool isEmpty() const { return m_shifts.empty(); }
    void clear() { m_shifts.clear(); }

    void takenOut(qsizetype position) { m_shifts.push_back({position, -1}); }
    void putIn(qsizetype position) { m_shifts.push_back({-1, position}); }
    // The record at `from` now stands at `to`; the records in between moved by one
    // place towards `from`.
    void moved(qsizetype from, qsizetype to) { m_shifts.push_back({from, to}); }

    // Where a record that stood at `position` once the first `since` shifts had been
    // made stands now; nullopt when it was taken out meanwhile. A record that was itself
    // moved or put in meanwhile is not asked for: its position was written anew.
    std::optional<qsizetype> apply(qsizetype position, size_t since) const
    {
        for (auto shift = m_shifts.cbegin() + qsizetype(since); shift != m_shifts.cend(); ++shift) {
            if (shift->to < 0 && position == shift->from)
                return std::nullopt;
            const Rule rule = ruleOf(*shift);
            if (position >= rule.low && position <= rule.high)
                position += rule.delta;
        }
        return position;
    }

    // Every shift from the `since`-th on, as one function of a position: for bringing
    // many positions up to date at once, each in a search among a few pieces instead
    // of a pass over every shift. Positions of records taken out are not told apart.
    class Map
    {
    public:
        qsizetype operator()(qsizetype position) const
        {
            const auto piece = std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), position,
                                                [](qsizetype p, const Piece &piece) { return p < piece.start; });
            return position + (piece - 1)->offset;
        }

    private:
        friend class PositionShifts;
        struct Piece
        {
            qsizetype start = 0;  // the first position of the piece
            qsizetype offset = 0; // what every position of it moved by
        };
        std::vector<Piece> m_pieces{Piece{}};
    };

    Map mapSince(size_t since) const
    {
        Map map;
        std::vector<Map::Piece> next;
        for (auto shift = m_shifts.cbegin() + qsizetype(since); shift != m_shifts.cend(); ++shift) {
            const Rule rule = ruleOf(*shift);
            next.clear();
            const auto &pieces = map.m_pieces;
            for (size_t i = 0; i < pieces.size(); ++i) {
                const qsizetype start = pieces[i].start;
                const qsizetype end = i + 1 < pieces.size() ? pieces[i + 1].start : kEnd;
                const qsizetype offset = pieces[i].offset;
                // The positions of the piece that the shift reaches, where they stand now.
                const qsizetype low = std::max(start, rule.low - offset);
                const qsizetype high = std::min(end, rule.high == kEnd ? kEnd : rule.high - offset + 1);
                const auto add = [&next](qsizetype from, qsizetype by) {
                    if (!next.empty() && next.back().offset == by)
                        return;
                    next.push_back({from, by});
                };
                if (low >= high) {
                    add(start, offset);
                    continue;
                }
                if (start < low)
                    add(start, offset);
                add(low, offset + rule.delta);
                if (high < end)
                    add(high, offset);
            }
            map.m_pieces.swap(next);
        }
        return map;
    }

private:
    struct Shift
    {
        qsizetype from = -1;
        qsizetype to = -1;
    };
    // The positions from `low` to `high` (both included) move by `delta`.
    struct Rule
    {
        qsizetype low = 0;
        qsizetype high = 0;
        qsizetype delta = 0;
    };
    static constexpr qsizetype kEnd = std::numeric_limits<qsizetype>::max() / 4;
    static Rule ruleOf(const Shift &shift)
    {
        if (shift.to < 0)
            return {shift.from + 1, kEnd, -1};
        if (shift.from < 0)
            return {shift.to, kEnd, 1};
        if (shift.from < shift.to)
            return {shift.from + 1, shift.to, -1};
        return {shift.to, shift.from - 1, 1};
    }

    std::vector<Shift> m_shifts;
};
