#pragma once

#include <QList>
#include <QString>

#include <optional>

// The intervals between automatic update checks that the settings offer.
enum class UpdateCheckInterval { hourly, daily, weekly, monthly };

namespace UpdateCheckIntervals {

// All intervals in the order the settings list them.
QList<UpdateCheckInterval> all();
// The interval in seconds (a month is a twelfth of 365.25 days).
double value(UpdateCheckInterval interval);
QString title(UpdateCheckInterval interval);
// The interval of exactly that many seconds, if any.
std::optional<UpdateCheckInterval> fromValue(double seconds);

} // namespace UpdateCheckIntervals
