#pragma once

#include <QString>
#include <QUuid>

// Values shared by the record templates and placeholders.
namespace RecordDefaults {

// A fresh random (version 4) UUID. Drawn from the process's seeded generator, so
// it is cheap enough to make for every place of every document read.
QUuid newUuid();

// A fresh random UUID in its canonical upper-case text form, without braces.
QString newIdentifier();

// The year of today's date in the user's calendar.
qint64 currentYear();

// The default icon of resorts, locations and areas: "Icon/Park".
QString parkIcon();

} // namespace RecordDefaults
