/*
 * Turns typed text into a coordinate pair on each edit and keeps the last good pair in m_record.
 * Valid text updates m_record and is emitted; invalid text only changes the marking. When editing
 * finishes, the field is rewritten from m_record, which drops an invalid entry: after "47.5, 8.5"
 * an added "x" is undone and the pair remains.
 */
#include "inspectors/controls/CoordinatesInputField.h"

CoordinatesInputField::CoordinatesInputField(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("coordinatesField"));
    setPlaceholderText(tr("Coordinates"));
    setAccessibleName(tr("Coordinates"));
    connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const std::optional<CoordinatesText::Coordinates> coordinates = CoordinatesText::parse(typed);
        setEntryValid(coordinates.has_value());
        if (!coordinates)
            return;
        m_record = *coordinates;
        Q_EMIT coordinatesEdited(coordinates->latitude, coordinates->longitude);
    });
    connect(this, &QLineEdit::editingFinished, this,
            [this] { setCoordinates(m_record.latitude, m_record.longitude); });
}

void CoordinatesInputField::setCoordinates(std::optional<double> latitude, std::optional<double> longitude)
{
    m_record = {latitude, longitude};
    const QString shown = CoordinatesText::format(latitude, longitude);
    if (text() != shown)
        setText(shown);
    setEntryValid(true);
}

void CoordinatesInputField::followCoordinates(std::optional<double> latitude, std::optional<double> longitude)
{
    // With focus, only the record moves on; the text and any invalid marking stay until
    // editingFinished shows the new pair.
    if (hasFocus())
        m_record = {latitude, longitude};
    else
        setCoordinates(latitude, longitude);
}

void CoordinatesInputField::setEntryValid(bool valid)
{
    // Repeated verdicts stop here, so entryValidityChanged fires only when the state flips.
    if (m_entryValid == valid)
        return;
    m_entryValid = valid;
    QPalette marked = palette();
    if (valid) {
        setPalette(QPalette());
        setToolTip(QString());
    } else {
        marked.setColor(QPalette::Base, QColor(0xFD, 0xE3, 0xE1));
        marked.setColor(QPalette::Text, QColor(0x9B, 0x1C, 0x14));
        setPalette(marked);
        setToolTip(CoordinatesText::invalidEntryText());
    }
    Q_EMIT entryValidityChanged(valid);
}
