#pragma once

#include "inspectors/sessions/CoordinatesText.h"

#include <QLineEdit>

#include <optional>

// A record's position as one line of text (CoordinatesText), so that a pair copied
// from a map can be pasted in one go. Every keystroke reads the text: two
// finite numbers separated by ", " store both coordinates, an empty field stores
// none. Any other text is an invalid entry: the field is marked and says why in its
// tooltip, nothing is written, and entryValidityChanged tells the editor, which
// holds back saving meanwhile. The field never rewrites the text under the cursor;
// once it loses focus it shows the coordinates the record holds again.
class CoordinatesInputField : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoordinatesInputField)
public:
    explicit CoordinatesInputField(QWidget *parent = nullptr);

    // Shows a record's coordinates (no coordinatesEdited); an invalid entry is gone.
    void setCoordinates(std::optional<double> latitude, std::optional<double> longitude);
    // The record's coordinates changed: shown at once, unless the field is being
    // typed in (then when it loses focus).
    void followCoordinates(std::optional<double> latitude, std::optional<double> longitude);
    bool isEntryValid() const { return m_entryValid; }

Q_SIGNALS:
    void coordinatesEdited(std::optional<double> latitude, std::optional<double> longitude);
    void entryValidityChanged(bool valid);

private:
    void setEntryValid(bool valid);

    // The coordinates of the record, as shown or as last written by typing.
    CoordinatesText::Coordinates m_record;
    bool m_entryValid = true;
};
