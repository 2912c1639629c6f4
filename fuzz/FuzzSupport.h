#pragma once

// What the fuzz harnesses share: a check that aborts (so the fuzzer keeps the input),
// and the strict sameness of stored values that a round trip must keep.

#include "model/DocumentValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                       \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace FuzzSupport {

// The same bits, or both NaN: a round trip must not turn -0 into 0.
inline bool sameDouble(double x, double y)
{
    return std::memcmp(&x, &y, sizeof(double)) == 0 || (std::isnan(x) && std::isnan(y));
}

bool same(const DocumentValue &a, const DocumentValue &b);

// The same keys in the same order, with the same values.
inline bool same(const DocumentFields &a, const DocumentFields &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.entries().at(i).first != b.entries().at(i).first
            || !same(a.entries().at(i).second, b.entries().at(i).second))
            return false;
    }
    return true;
}

inline bool same(const DocumentValue &a, const DocumentValue &b)
{
    if (a.type() != b.type())
        return false;
    if (const auto x = a.toDouble())
        return sameDouble(*x, *b.toDouble());
    if (const DocumentValue::Array *x = a.toArray()) {
        const DocumentValue::Array &y = *b.toArray();
        if (x->size() != y.size())
            return false;
        for (qsizetype i = 0; i < x->size(); ++i) {
            if (!same(x->at(i), y.at(i)))
                return false;
        }
        return true;
    }
    if (const DocumentFields *x = a.toMap())
        return same(*x, *b.toMap());
    if (const DocumentGeoPoint *x = a.toGeoPoint()) {
        const DocumentGeoPoint *y = b.toGeoPoint();
        return sameDouble(x->latitude, y->latitude) && sameDouble(x->longitude, y->longitude);
    }
    return a == b;
}

} // namespace FuzzSupport
