#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// The records' hashing: fields are combined in field order, so values that
// compare equal hash equally.
namespace RecordHash {

inline size_t combine(size_t seed, size_t hash)
{
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

// 0.0 and -0.0 compare equal, so they must hash alike.
inline size_t hashOf(double value)
{
    return value == 0.0 ? 0 : qHash(value);
}

template <typename T>
size_t hashOf(const T &value)
{
    return qHash(value);
}

template <typename T>
size_t hashOf(const std::optional<T> &value)
{
    return value ? combine(1, hashOf(*value)) : 0;
}

template <typename... Fields>
size_t fields(size_t seed, const Fields &...values)
{
    ((seed = combine(seed, hashOf(values))), ...);
    return seed;
}

} // namespace RecordHash
