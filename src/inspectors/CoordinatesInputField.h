#pragma once

#include <QLineEdit>

#include <optional>

// A record's position as one line of text, "48.858370, 2.294481", so that a pair
// copied from a map can be pasted in one go. Every keystroke writes: two numbers
// separated by ", " store both coordinates, anything else stores neither (so both
// are absent while a pair is still being typed). The field never rewrites the text
// under the cursor; it shows the record's coordinates again only when the record is
// replaced (setCoordinates).
class CoordinatesInputField : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoordinatesInputField)
public:
    struct Coordinates
    {
        std::optional<double> latitude;
        std::optional<double> longitude;
        bool operator==(const Coordinates &) const = default;
    };

    explicit CoordinatesInputField(QWidget *parent = nullptr);

    // Shows a record's coordinates (no signal).
    void setCoordinates(std::optional<double> latitude, std::optional<double> longitude);

    // "%.6f, %.6f" whatever the locale; empty unless both are present.
    static QString coordinatesText(std::optional<double> latitude, std::optional<double> longitude);
    // Both coordinates, or neither: exactly two pieces between ", " (empty pieces
    // dropped), each a finite number in the en_US form ("1,234.5" reads as 1234.5).
    // "nan", "inf" and numbers beyond the range of a double read as no number.
    static Coordinates parse(const QString &text);

Q_SIGNALS:
    void coordinatesEdited(std::optional<double> latitude, std::optional<double> longitude);
};
