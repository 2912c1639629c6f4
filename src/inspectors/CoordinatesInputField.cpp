/*
 * Converts between one line of text and a pair of optional coordinates. Typed text is parsed at
 * once: a readable pair goes to m_record and out through coordinatesEdited, while unreadable text
 * only changes the validity mark. m_record thus holds the last accepted or assigned pair, which
 * the field shows again when editing ends.
 */
#include "inspectors/CoordinatesInputField.h"

#include <QLocale>

#include <cmath>

CoordinatesInputField::CoordinatesInputField(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("coordinatesField"));
    setPlaceholderText(tr("Coordinates"));
    setAccessibleName(tr("Coordinates"));
    connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const std::optional<Coordinates> coordinates = parse(typed);
        setEntryValid(coordinates.has_value());
        if (!coordinates)
            return;
        m_record = *coordinates;
        Q_EMIT coordinatesEdited(coordinates->latitude, coordinates->longitude);
    });
    // Return or loss of focus reformats the text from m_record: "1, 2" becomes "1.000000,
    // 2.000000", and an unreadable entry gives way to the last pair.
    connect(this, &QLineEdit::editingFinished, this,
            [this] { setCoordinates(m_record.latitude, m_record.longitude); });
}

void CoordinatesInputField::setCoordinates(std::optional<double> latitude, std::optional<double> longitude)
{
    m_record = {latitude, longitude};
    const QString shown = coordinatesText(latitude, longitude);
    // Setting equal text again would still move the cursor and drop the undo history.
    if (text() != shown)
        setText(shown);
    // setText does not emit textEdited, so nothing is parsed and the mark has to be reset here.
    setEntryValid(true);
}

void CoordinatesInputField::followCoordinates(std::optional<double> latitude, std::optional<double> longitude)
{
    // While the user types, only the stored pair changes; the text catches up when editing ends.
    if (hasFocus())
        m_record = {latitude, longitude};
    else
        setCoordinates(latitude, longitude);
}

QString CoordinatesInputField::coordinatesText(std::optional<double> latitude, std::optional<double> longitude)
{
    if (!latitude || !longitude)
        return QString();
    return QString::asprintf("%.6f, %.6f", *latitude, *longitude);
}

QString CoordinatesInputField::invalidEntryText()
{
    return tr("The coordinates are not a pair of numbers such as \u201C48.858370, 2.294481\u201D.");
}

void CoordinatesInputField::setEntryValid(bool valid)
{
    // Makes entryValidityChanged fire on changes only, not on every keystroke.
    if (m_entryValid == valid)
        return;
    m_entryValid = valid;
    QPalette marked = palette();
    if (valid) {
        // An empty palette lets the field inherit its colours again.
        setPalette(QPalette());
        setToolTip(QString());
    } else {
        // Background and text are set together so that they stay readable in a dark appearance.
        marked.setColor(QPalette::Base, QColor(0xFD, 0xE3, 0xE1));
        marked.setColor(QPalette::Text, QColor(0x9B, 0x1C, 0x14));
        setPalette(marked);
        setToolTip(invalidEntryText());
    }
    Q_EMIT entryValidityChanged(valid);
}

namespace {

std::optional<double> parseNumber(const QString &piece)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    bool ok = false;
    const double value = english.toDouble(piece.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<CoordinatesInputField::Coordinates> CoordinatesInputField::parse(const QString &text)
{
    // Blank text is a valid entry with both values absent, which lets the user erase a position;
    // std::nullopt means unreadable.
    if (text.trimmed().isEmpty())
        return Coordinates{};
    // The space counts: "48.85, 2.29" gives two pieces, "48.85,2.29" only one and is refused. A
    // trailing separator is harmless, a third number is not.
    const QStringList pieces = text.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> latitude = parseNumber(pieces[0]);
    const std::optional<double> longitude = parseNumber(pieces[1]);
    if (!latitude || !longitude)
        return std::nullopt;
    return Coordinates{latitude, longitude};
}
