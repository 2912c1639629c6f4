/*
 * Chooses the editor class for a record kind and shows the alert for a failed write. The two
 * functions share no state; callers must expect a null editor for kinds that have none.
 */
#include "inspectors/EditorFactory.h"

#include "inspectors/AreaInspector.h"
#include "inspectors/IconCategoryInspector.h"
#include "inspectors/LocationInspector.h"
#include "inspectors/POIInspector.h"
#include "inspectors/ResortInspector.h"
#include "style/VisualStyle.h"

#include <QMessageBox>

InspectorEditor *makeInspectorEditor(ItemKind kind, const EditorEnvironment &environment, QWidget *parent)
{
    switch (kind) {
    case ItemKind::resort:
        return new ResortInspector(environment, parent);
    case ItemKind::location:
        return new LocationInspector(environment, parent);
    case ItemKind::area:
        return new AreaInspector(environment, parent);
    case ItemKind::poi:
        return new POIInspector(environment, parent);
    case ItemKind::iconCategory:
        return new IconCategoryInspector(environment, parent);
    case ItemKind::category:
    case ItemKind::none:
        return nullptr;
    }
    // With no default label above, a compiler can warn about a kind without a case; this return
    // covers values that match none.
    return nullptr;
}

void showWriteFailure(QWidget *parent, const WriteFailure &failure)
{
    QWidget *window = parent ? parent->window() : nullptr;
    auto *alert = new QMessageBox(QMessageBox::Warning, failure.text(), failure.text(), QMessageBox::Ok, window);
    alert->setObjectName(QStringLiteral("writeFailureAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(failure.explanation());
    alert->setDetailedText(failure.details);
    // open() returns at once, so the alert outlives this function and has to delete itself when
    // closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    if (window)
        alert->setWindowModality(Qt::WindowModal);
    VisualStyle::fitTitle(alert);
    alert->open();
}
