/*
 * Turns the result of an update check into a message box that is already open when the caller gets
 * it. The outcome selects icon and text; only an available update uses rich text, for its links,
 * and every piece that goes into it is escaped first. The box deletes itself on closing, so the
 * returned pointer is good only until then.
 */
#include "app/UpdateAlert.h"

#include "platform/Updater.h"
#include "style/VisualStyle.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// These are free functions without a QObject class, so the translation context is named here.
QString tr(const char *text)
{
    return QCoreApplication::translate("UpdateAlert", text);
}

// Sets the informative text with its format: feed texts never pass as markup.
void setInformativeText(QMessageBox *box, const QString &text, Qt::TextFormat format)
{
    // Comes first because QMessageBox creates the informative label only when it is given a text.
    // The label is found by Qt's internal object name; if that lookup fails, the text is still
    // shown, but in the label's default format.
    box->setInformativeText(text);
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(format);
        label->setOpenExternalLinks(format == Qt::RichText);
    }
}

// Both values go into a single arg call, which replaces the markers in one pass. With chained
// calls, an encoded space in the address, "%20", would itself be taken for a marker. Escaping
// keeps quotes in the address from ending the attribute.
QString link(const QUrl &url, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

namespace UpdateAlert {

QMessageBox *present(const UpdateCheckResult &result, const QVersionNumber &currentVersion, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("updateAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("Software Update"));
    box->setTextFormat(Qt::PlainText);
    box->setStandardButtons(QMessageBox::Ok);

    switch (result.outcome) {
    case UpdateCheckResult::Outcome::UpToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(tr("ZEFA is up to date."));
        setInformativeText(box, tr("Version %1 is the newest version available.").arg(currentVersion.toString()),
                           Qt::PlainText);
        break;
    case UpdateCheckResult::Outcome::UpdateAvailable: {
        // An available update must come with its item, which is dereferenced unchecked.
        const UpdateItem &item = *result.update;
        box->setIcon(QMessageBox::Information);
        box->setText(tr("A new version of ZEFA is available."));
        QStringList lines;
        lines << tr("ZEFA %1 is available; you have version %2.")
                     .arg(item.versionText, currentVersion.toString())
                     .toHtmlEscaped();
        if (!item.link.isEmpty())
            lines << link(item.link, tr("About ZEFA %1").arg(item.versionText));
        // Either the download link or the local path is offered, not both.
        if (result.downloadedFile.isEmpty()) {
            lines << link(item.url, tr("Download ZEFA %1").arg(item.versionText));
        } else {
            lines << tr("It was downloaded and checked: %1. Open it from there to install it.")
                         .arg(result.downloadedFile)
                         .toHtmlEscaped();
            QPushButton *show = box->addButton(tr("Show in Folder"), QMessageBox::ActionRole);
            // Held by value in the slot, since the result may be gone by the time the button is
            // clicked.
            const QString folder = QFileInfo(result.downloadedFile).absolutePath();
            QObject::connect(show, &QPushButton::clicked, box,
                             [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
        }
        // Two lines a and b become "<p>a</p><p>b</p>".
        setInformativeText(box, QStringLiteral("<p>") + lines.join(QStringLiteral("</p><p>")) + QStringLiteral("</p>"),
                           Qt::RichText);
        break;
    }
    case UpdateCheckResult::Outcome::Failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(tr("The check for updates failed."));
        setInformativeText(box, result.error, Qt::PlainText);
        break;
    }
    VisualStyle::fitTitle(box);
    box->open();
    return box;
}

} // namespace UpdateAlert
