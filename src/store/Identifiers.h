#pragma once

#include <QString>

// Record identifiers as the store compares them: exactly, with canonically equivalent
// spellings counting as one.
namespace Identifiers {

// The composed (NFC) form of an identifier. Text made only of characters below
// U+0300 has no combining marks and is already composed, which covers nearly every
// identifier without the cost of normalising.
inline QString composed(const QString &id)
{
    for (QChar c : id) {
        if (c.unicode() >= 0x300)
            return id.normalized(QString::NormalizationForm_C);
    }
    return id;
}

inline bool same(const QString &a, const QString &b)
{
    return a == b || composed(a) == composed(b);
}

} // namespace Identifiers
