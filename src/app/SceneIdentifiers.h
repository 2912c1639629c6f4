#pragma once

#include <QString>

// The identifiers by which the application opens its windows.
namespace SceneIdentifier {

inline QString mainWindow() { return QStringLiteral("mainWindow"); }
inline QString createResortWindow() { return QStringLiteral("createResortWindow"); }
inline QString createLocationWindow() { return QStringLiteral("createLocationWindow"); }
inline QString createAreaWindow() { return QStringLiteral("createAreaWindow"); }
inline QString createPOIWindow() { return QStringLiteral("createPOIWindow"); }
inline QString createIconCategoryWindow() { return QStringLiteral("createIconCategoryWindow"); }
inline QString statisticsWindow() { return QStringLiteral("statisticsWindow"); }
// The settings window has no identifier of its own on other platforms; this one is ours.
inline QString settingsWindow() { return QStringLiteral("settingsWindow"); }

} // namespace SceneIdentifier
