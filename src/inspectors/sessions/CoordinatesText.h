#pragma once

#include <QString>

#include <optional>

// A record's position as one line of text, "48.858370, 2.294481", as the editors
// show it and read it back from what the user typed or pasted.
namespace CoordinatesText {

struct Coordinates
{
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool operator==(const Coordinates &) const = default;
};

// "%.6f, %.6f" whatever the locale; empty unless both are present.
QString format(std::optional<double> latitude, std::optional<double> longitude);
// What the text holds: both coordinates of exactly two pieces between ", " (empty
// pieces dropped), each a finite number in the en_US form ("1,234.5" reads as
// 1234.5); neither for an empty text; nullopt for anything else, such as half a
// pair, "nan", "inf" or a number beyond the range of a double.
std::optional<Coordinates> parse(const QString &text);
// Why an invalid entry is not taken.
QString invalidEntryText();

} // namespace CoordinatesText
