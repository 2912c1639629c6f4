/*
 * Converts a coordinate pair to and from one line of text, with a fixed number format in both
 * directions so that the result of format() can be read back by parse().
 */
#include "inspectors/sessions/CoordinatesText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace CoordinatesText {

namespace {

std::optional<double> parseNumber(const QString &piece)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    bool ok = false;
    const double value = english.toDouble(piece.trimmed(), &ok);
    // The finite check is needed because "nan" and "inf" can convert successfully.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString format(std::optional<double> latitude, std::optional<double> longitude)
{
    if (!latitude || !longitude)
        return QString();
    return QString::asprintf("%.6f, %.6f", *latitude, *longitude);
}

std::optional<Coordinates> parse(const QString &text)
{
    // Blank text is a valid entry meaning no position, unlike nullopt, which rejects the text.
    if (text.trimmed().isEmpty())
        return Coordinates{};
    // The space matters: "1,234.5, 2" gives "1,234.5" and "2", while "48.85,2.29" stays one piece
    // and is refused.
    const QStringList pieces = text.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> latitude = parseNumber(pieces[0]);
    const std::optional<double> longitude = parseNumber(pieces[1]);
    if (!latitude || !longitude)
        return std::nullopt;
    return Coordinates{latitude, longitude};
}

QString invalidEntryText()
{
    return QCoreApplication::translate("CoordinatesText",
                                       "The coordinates are not a pair of numbers such as \u201C48.858370, 2.294481\u201D.");
}

} // namespace CoordinatesText
