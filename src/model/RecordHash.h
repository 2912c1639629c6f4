#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// Helpers for the records' qHash overloads: fields are combined in field order.
namespace RecordHash {

inline size_t combine(size_t seed, size_t hash)
{
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

// Equal doubles hash equally: 0.0 and -0.0 compare equal.
inline size_t ofDouble(double value)
{
    return value == 0.0 ? 0 : qHash(value);
}

inline size_t ofOptional(const std::optional<double> &value)
{
    return value ? combine(1, ofDouble(*value)) : 0;
}

template <typename T>
size_t ofOptional(const std::optional<T> &value)
{
    return value ? combine(1, qHash(*value)) : 0;
}

} // namespace RecordHash
