#pragma once

#include <QVersionNumber>

struct UpdateCheckResult;
class QMessageBox;
class QWidget;

// The message that tells the user what a check for updates found: that ZEFA is up
// to date, that a newer version is available (with its page, its download or the
// file already downloaded), or why the check failed.
namespace UpdateAlert {

QMessageBox *present(const UpdateCheckResult &result, const QVersionNumber &currentVersion, QWidget *parent);

} // namespace UpdateAlert
