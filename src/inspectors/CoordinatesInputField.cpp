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
        const Coordinates coordinates = parse(typed);
        Q_EMIT coordinatesEdited(coordinates.latitude, coordinates.longitude);
    });
}

void CoordinatesInputField::setCoordinates(std::optional<double> latitude, std::optional<double> longitude)
{
    const QString shown = coordinatesText(latitude, longitude);
    if (text() != shown)
        setText(shown);
}

QString CoordinatesInputField::coordinatesText(std::optional<double> latitude, std::optional<double> longitude)
{
    if (!latitude || !longitude)
        return QString();
    return QString::asprintf("%.6f, %.6f", *latitude, *longitude);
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

CoordinatesInputField::Coordinates CoordinatesInputField::parse(const QString &text)
{
    const QStringList pieces = text.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return {};
    const std::optional<double> latitude = parseNumber(pieces[0]);
    const std::optional<double> longitude = parseNumber(pieces[1]);
    if (!latitude || !longitude)
        return {};
    return {latitude, longitude};
}
