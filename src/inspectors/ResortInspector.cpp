/*
 * Builds the resort form row by row around one ResortSession, created here with the editor as its
 * QObject parent. Each row is handed that same session, and finishSetup() receives it last, after
 * the final row is added. refresh() extends the base behaviour by tinting the title icon with the
 * edited resort's colour.
 */
#include "inspectors/ResortInspector.h"

#include "inspectors/EditorRows.h"

ResortInspector::ResortInspector(const EditorEnvironment &environment, QWidget *parent)
    : InspectorEditor(environment, parent)
    , m_session(new ResortSession(*environment.store, *environment.selection, environment.context, this))
{
    setObjectName(QStringLiteral("resortInspector"));
    InspectorForm &form = *this->form();
    m_title = EditorRows::addTitleHeader(*this, *m_session,
                                         {tr("Resort ID"), QStringLiteral("Icon/Park"), {IconCategoryUsage::resorts},
                                          environment.context});
    form.addDivider();
    EditorRows::addTypeRow<Resort, ResortType>(*this, *m_session, &Resort::type,
                                               [](ResortType type) { return type.title(); });
    form.addDivider();
    EditorRows::addNumberRow(*this, *m_session, SortingType::opening, &Resort::opening);
    form.addDivider();
    EditorRows::addColorRow(*this, *m_session, false);
    form.addDivider();
    EditorRows::addCoordinatesRow(*this, *m_session);
    finishSetup(m_session);
}

// Dereferences m_title, which is set only in the constructor body, so it must not run before the
// title header exists.
void ResortInspector::refresh(EditorSession::ChangeOrigin origin)
{
    InspectorEditor::refresh(origin);
    m_title->setIconBackgroundColor(VisualStyle::color(m_session->edited().color()));
}
