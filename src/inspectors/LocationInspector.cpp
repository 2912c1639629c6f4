#include "inspectors/LocationInspector.h"

#include "inspectors/EditorRows.h"

#include <QComboBox>

LocationInspector::LocationInspector(const EditorEnvironment &environment, QWidget *parent)
    : InspectorEditor(environment, parent)
    , m_session(new LocationSession(*environment.store, *environment.selection, environment.context, this))
{
    setObjectName(QStringLiteral("locationInspector"));
    InspectorForm &form = *this->form();
    m_title = EditorRows::addTitleHeader(*this, *m_session,
                                         {tr("Location ID"), QStringLiteral("Icon/Park"),
                                          {IconCategoryUsage::locations}, environment.context});
    form.addDivider();
    EditorRows::addTypeRow<Location, LocationType>(*this, *m_session, &Location::type,
                                                   [](LocationType type) { return type.stringValue(); });
    form.addDivider();
    EditorRows::addNumberRow(*this, *m_session, SortingType::opening, &Location::opening);
    form.addDivider();
    m_resortPicker = new QComboBox(&form);
    m_resortPicker->setObjectName(QStringLiteral("resortPicker"));
    m_resortPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form.addRow(tr("Resort"), m_resortPicker);
    // Only a choice of the user writes: filling the box selects nothing by itself.
    connect(m_resortPicker, &QComboBox::activated, m_session, [this](int index) {
        if (index >= 0 && index < m_resortChoices.size())
            EditorRows::edit(*m_session, &Location::resort, m_resortChoices.at(index));
    });
    form.addDivider();
    EditorRows::addColorRow(*this, *m_session, true);
    form.addDivider();
    EditorRows::addCoordinatesRow(*this, *m_session);
    finishSetup(m_session);
}

void LocationInspector::refresh(EditorSession::ChangeOrigin origin)
{
    InspectorEditor::refresh(origin);
    m_title->setIconBackgroundColor(VisualStyle::color(m_session->edited().color()));
    showResortChoice();
}

void LocationInspector::refreshStoreDependent()
{
    const QList<Resort> &resorts = m_session->store().resorts();
    if (resorts != m_resortChoices) {
        m_resortChoices = resorts;
        const QSignalBlocker blocker(m_resortPicker);
        m_resortPicker->clear();
        for (const Resort &resort : resorts)
            m_resortPicker->addItem(resort.title);
    }
    showResortChoice();
}

void LocationInspector::showResortChoice()
{
    const QSignalBlocker blocker(m_resortPicker);
    m_resortPicker->setCurrentIndex(int(m_resortChoices.indexOf(m_session->edited().resort)));
}
