#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Shared pieces of the record enums. Each enum is a small class around an
// unscoped `Value`, so cases read as `ResortType::beachResort`, switch works on
// it directly, and the string value, titles and case list hang off the type.

// The case whose string value equals `text` exactly (case-sensitive, no
// trimming), or nullopt.
template <typename E>
std::optional<E> enumFromString(QStringView text)
{
    // The string values made once: the documents of a collection read one of them per
    // record and field.
    static const auto values = [] {
        std::vector<std::pair<QString, E>> table;
        for (E value : E::allCases())
            table.emplace_back(value.stringValue(), value);
        return table;
    }();
    for (const auto &[stringValue, value] : values) {
        if (stringValue.size() == text.size() && QStringView(stringValue) == text)
            return value;
    }
    return std::nullopt;
}

// A QString over text with static storage (a u"" literal), without copying it.
inline QString staticText(const char16_t *text)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text),
                                qsizetype(std::char_traits<char16_t>::length(text)));
}

// The texts of one case in an enum's table: the string value, the English
// title (also the translation key) and, where the enum has them, the icon.
struct EnumTexts
{
    const char16_t *stringValue;
    const char *title;
    const char16_t *icon = nullptr;
};
