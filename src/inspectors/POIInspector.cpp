#include "inspectors/POIInspector.h"

#include "inspectors/CoordinatesInputField.h"
#include "inspectors/EditorRows.h"
#include "inspectors/POIPlaces.h"
#include "inspectors/POIPlacesEditor.h"
#include "inspectors/POIRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

POIInspector::POIInspector(const EditorEnvironment &environment, QWidget *parent)
    : InspectorEditor(environment, parent)
    , m_session(new POISession(*environment.store, *environment.selection, environment.context, this))
{
    setObjectName(QStringLiteral("poiInspector"));
    InspectorForm &form = *this->form();
    m_title = EditorRows::addTitleHeader(*this, *m_session,
                                         {tr("Point of Interest ID"), QStringLiteral("Icon/GentleRide"),
                                          {IconCategoryUsage::pois}, environment.context});
    form.addDivider();

    const auto picker = [&form](const char *name) {
        auto *box = new QComboBox(&form);
        box->setObjectName(QString::fromLatin1(name));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    };

    m_categoryPicker = picker("categoryPicker");
    for (Category category : Category::allCases())
        m_categoryPicker->addItem(category.title());
    form.addRow(tr("Category"), m_categoryPicker);
    // Only a choice of the user writes: filling a box selects nothing by itself.
    connect(m_categoryPicker, &QComboBox::activated, m_session, [this](int index) {
        if (index >= 0 && size_t(index) < Category::allCases().size())
            EditorRows::edit(*m_session, &POI::category, Category::allCases()[size_t(index)]);
    });

    m_typePicker = picker("typePicker");
    m_typeLabel = form.addRow(tr("Type"), m_typePicker);
    connect(m_typePicker, &QComboBox::activated, m_session, [this](int index) {
        if (index >= 0 && index < m_typeChoices.size())
            EditorRows::edit(*m_session, &POI::type, std::optional<CategoryType>(m_typeChoices.at(index)));
    });

    auto *statusBox = new QWidget(&form);
    statusBox->setObjectName(QStringLiteral("statusPicker"));
    auto *statusLayout = new QVBoxLayout(statusBox);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    m_statusPicker = new QButtonGroup(statusBox);
    int statusIndex = 0;
    for (POIStatus status : POIStatus::allCases()) {
        auto *button = new QRadioButton(POIRules::statusTitle(status), statusBox);
        m_statusPicker->addButton(button, statusIndex++);
        statusLayout->addWidget(button);
    }
    form.addRow(tr("Status"), statusBox, true);
    connect(m_statusPicker, &QButtonGroup::idClicked, m_session, [this](int id) {
        EditorRows::edit(*m_session, &POI::status, POIStatus::allCases()[size_t(id)]);
    });

    m_openingField = EditorRows::addNumberRow(*this, *m_session, SortingType::opening, &POI::opening);
    form.addDivider();

    m_resortPicker = picker("resortPicker");
    form.addRow(tr("Resort"), m_resortPicker);
    connect(m_resortPicker, &QComboBox::activated, m_session, [this](int index) {
        // A resort whose first location has no area is refused: the picker springs back.
        if (index < 0 || index >= m_resortChoices.size() || !m_session->changeResort(m_resortChoices.at(index)))
            showResortChoice();
    });
    form.addDivider();

    m_places = new POIPlacesEditor(
        &form, form.grid(), form.nextRow(), m_session->store(),
        [this]() -> const POI & { return m_session->edited(); },
        [this](POI next) { m_session->setEdited(std::move(next)); });
    m_places->setEntryReporter([this](const QString &key, bool valid) {
        m_session->setInvalidEntry(key, valid ? QString() : CoordinatesInputField::invalidEntryText());
    });

    // The tile's colour follows the window's columns as well as the record.
    connect(&m_session->selection(), &SelectionManager::contentChanged, this, &POIInspector::showHeader);
    finishSetup(m_session);
}

void POIInspector::refresh(EditorSession::ChangeOrigin origin)
{
    InspectorEditor::refresh(origin);
    const POI &poi = m_session->edited();
    showHeader();
    m_categoryPicker->setCurrentIndex(int(poi.category));
    showType();
    if (QAbstractButton *button = m_statusPicker->button(int(poi.status)))
        button->setChecked(true);
    showResortChoice();
    m_places->show();
}

void POIInspector::showHeader()
{
    const POI &poi = m_session->edited();
    m_title->setDefaultIcon(POIRules::defaultIcon(poi));
    m_title->setIconSearchSuggestions(POIRules::iconSearchSuggestions(poi));
    m_title->setIconBackgroundColor(
        VisualStyle::color(POIRules::iconColor(m_session->selection().content(), m_session->store(), poi)), true);
}

void POIInspector::showType()
{
    const POI &poi = m_session->edited();
    const QList<CategoryType> choices = POIRules::typeChoices(poi.category);
    if (choices != m_typeChoices) {
        m_typeChoices = choices;
        const QSignalBlocker blocker(m_typePicker);
        m_typePicker->clear();
        for (CategoryType type : choices)
            m_typePicker->addItem(type.title());
    }
    const bool shown = !choices.isEmpty();
    m_typeLabel->setVisible(shown);
    m_typePicker->setVisible(shown);
    const QSignalBlocker blocker(m_typePicker);
    m_typePicker->setCurrentIndex(poi.type ? int(m_typeChoices.indexOf(*poi.type)) : -1);
}

void POIInspector::refreshStoreDependent()
{
    const QList<Resort> choices = POIPlaces::resortChoices(m_session->store());
    if (choices != m_resortChoices) {
        m_resortChoices = choices;
        const QSignalBlocker blocker(m_resortPicker);
        m_resortPicker->clear();
        for (const Resort &resort : choices)
            m_resortPicker->addItem(resort.title);
    }
    showResortChoice();
    m_places->storeChanged();
}

void POIInspector::showResortChoice()
{
    const QSignalBlocker blocker(m_resortPicker);
    m_resortPicker->setCurrentIndex(int(m_resortChoices.indexOf(m_session->edited().resort)));
}
