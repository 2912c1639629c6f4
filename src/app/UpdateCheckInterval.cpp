/*
 * Maps the update intervals to seconds, to translated titles and back from seconds. The list from
 * all() drives both the reverse lookup and the order in the settings picker, so a new interval
 * needs an entry there as well as in both switches.
 */
#include "app/UpdateCheckInterval.h"

#include <QCoreApplication>

namespace UpdateCheckIntervals {

QList<UpdateCheckInterval> all()
{
    return {UpdateCheckInterval::hourly, UpdateCheckInterval::daily, UpdateCheckInterval::weekly,
            UpdateCheckInterval::monthly};
}

double value(UpdateCheckInterval interval)
{
    switch (interval) {
    case UpdateCheckInterval::hourly:
        return 3600;
    case UpdateCheckInterval::daily:
        return 86400;
    case UpdateCheckInterval::weekly:
        return 604800;
    case UpdateCheckInterval::monthly:
        // 365.25 days of 86400 seconds are 31557600, and a twelfth of that is 2629800.
        return 2629800;
    }
    // Reached only by a number cast to the enum that names none of its members.
    return 0;
}

QString title(UpdateCheckInterval interval)
{
    switch (interval) {
    case UpdateCheckInterval::hourly:
        return QCoreApplication::translate("UpdateCheckInterval", "Hourly", "Update check interval");
    case UpdateCheckInterval::daily:
        return QCoreApplication::translate("UpdateCheckInterval", "Daily", "Update check interval");
    case UpdateCheckInterval::weekly:
        return QCoreApplication::translate("UpdateCheckInterval", "Weekly", "Update check interval");
    case UpdateCheckInterval::monthly:
        return QCoreApplication::translate("UpdateCheckInterval", "Monthly", "Update check interval");
    }
    return {};
}

std::optional<UpdateCheckInterval> fromValue(double seconds)
{
    for (UpdateCheckInterval interval : all()) {
        // Exact comparison works because these whole numbers are represented exactly in a double.
        // 86400 gives daily, while 7200 matches nothing.
        if (value(interval) == seconds)
            return interval;
    }
    return std::nullopt;
}

} // namespace UpdateCheckIntervals
