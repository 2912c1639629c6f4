#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// A problem that stops ZEFA at start (an unusable installation configuration or
// database). It is written to standard error and, for a user who started ZEFA from
// the desktop and sees no terminal, shown in a dialog whenever there is a display.
namespace StartupError {

// "the installation configuration is not usable: " followed by the reason.
QString configurationMessage(const QString &reason);
// "the database cannot be used: " followed by the reason.
QString databaseMessage(const QString &reason);

// Whether the application runs on a display a user can see (not offscreen or minimal).
bool hasDisplay();

// The dialog that shows a message: a critical message box titled "ZEFA" with the
// message as plain text and a single OK button.
QMessageBox *makeDialog(const QString &message, QWidget *parent = nullptr);

// Writes "ZEFA: <message>" to standard error, then shows the dialog until the user
// closes it when there is a display.
void report(const QString &message);

} // namespace StartupError
