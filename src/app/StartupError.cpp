/*
 * Words the failures that stop the start and delivers them, first to standard error and then, with
 * a display, in a modal dialog.
 */
#include "app/StartupError.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace StartupError {

QString configurationMessage(const QString &reason)
{
    return QStringLiteral("the installation configuration is not usable: ") + reason;
}

QString databaseMessage(const QString &reason)
{
    return QStringLiteral("the database cannot be used: ") + reason;
}

bool hasDisplay()
{
    // The name is empty while no QGuiApplication exists, and a dialog can't be shown then either.
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QMessageBox *makeDialog(const QString &message, QWidget *parent)
{
    QString text = message;
    // The messages begin in lower case to follow "ZEFA: " on the terminal; the dialog shows them
    // as a sentence, "The database cannot be used: …".
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    auto *dialog = new QMessageBox(QMessageBox::Critical, QStringLiteral("ZEFA"), text, QMessageBox::Ok, parent);
    dialog->setObjectName(QStringLiteral("startupErrorDialog"));
    dialog->setTextFormat(Qt::PlainText);
    dialog->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return dialog;
}

void report(const QString &message)
{
    std::fprintf(stderr, "ZEFA: %s\n", qPrintable(message));
    // Flushed before the dialog blocks, so the text is out even if the dialog never closes.
    std::fflush(stderr);
    if (!hasDisplay())
        return;
    QMessageBox *dialog = makeDialog(message);
    dialog->exec();
    delete dialog;
}

} // namespace StartupError
