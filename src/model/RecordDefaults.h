#pragma once

#include <QString>

// Values shared by the record templates and placeholders.
namespace RecordDefaults {

// A fresh random UUID in its canonical upper-case text form, without braces.
QString newIdentifier();

// The year of today's date in the user's calendar.
qint64 currentYear();

// The default icon of resorts, locations and areas: "Icon/Park".
QString parkIcon();

} // namespace RecordDefaults
