/*
 * Lays out the form for one location and binds its rows to a LocationSession, which holds the
 * record being edited. The constructor adds the rows from top to bottom and calls finishSetup once
 * they exist. refresh then matches the icon tile's colour to the edited record.
 */
#include "inspectors/LocationInspector.h"

#include "inspectors/EditorRows.h"

#include <QComboBox>

LocationInspector::LocationInspector(const EditorEnvironment &environment, QWidget *parent)
    : InspectorEditor(environment, parent)
    , m_session(new LocationSession(*environment.store, *environment.selection, environment.context, this))
{
    setObjectName(QStringLiteral("locationInspector"));
    InspectorForm &form = *this->form();
    // refresh dereferences m_title, which has no value before this assignment.
    m_title = EditorRows::addTitleHeader(*this, *m_session,
                                         {tr("Location ID"), QStringLiteral("Icon/Park"),
                                          {IconCategoryUsage::locations}, environment.context});
    form.addDivider();
    EditorRows::addTypeRow<Location, LocationType>(*this, *m_session, &Location::type,
                                                   [](LocationType type) { return type.stringValue(); });
    form.addDivider();
    EditorRows::addNumberRow(*this, *m_session, SortingType::opening, &Location::opening);
    form.addDivider();
    // The entries come from a callback that reads the store's resorts at each call, not from a
    // list fixed at construction.
    m_resortPicker = EditorRows::addChoiceRow(
        *this, *m_session,
        EditorRows::fieldChoice(*m_session, tr("Resort"), QStringLiteral("resortPicker"), &Location::resort,
                                [this] { return EditorRows::resortEntries(m_session->store().resorts()); }));
    form.addDivider();
    EditorRows::addColorRow(*this, *m_session, true);
    form.addDivider();
    EditorRows::addCoordinatesRow(*this, *m_session);
    finishSetup(m_session);
}

void LocationInspector::refresh(EditorSession::ChangeOrigin origin)
{
    InspectorEditor::refresh(origin);
    // Leaves the background override at its default of false.
    m_title->setIconBackgroundColor(VisualStyle::color(m_session->edited().color()));
}
