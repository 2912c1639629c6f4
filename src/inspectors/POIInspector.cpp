/*
 * Lays out the form for one point of interest and binds it to a POISession, whose edited record
 * the rows read and write. Choice rows get callbacks for their entries, selection and pick, while
 * the status buttons and the places editor are wired up here by hand. refresh therefore has to
 * update the header, the status button and the places itself, after the base class has done its
 * part. The header is also redrawn alone when the selection's content changes, and a change in the
 * store makes the places editor rebuild its lists.
 */
#include "inspectors/POIInspector.h"

#include "inspectors/EditorRows.h"
#include "inspectors/POIPlacesEditor.h"
#include "inspectors/sessions/CoordinatesText.h"
#include "inspectors/sessions/POIPlaces.h"
#include "inspectors/sessions/POIRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

POIInspector::POIInspector(const EditorEnvironment &environment, QWidget *parent)
    : InspectorEditor(environment, parent)
    , m_session(new POISession(*environment.store, *environment.selection, environment.context, this))
{
    setObjectName(QStringLiteral("poiInspector"));
    InspectorForm &form = *this->form();
    // showHeader dereferences m_title, which has no value before this assignment, so the header
    // has to exist before anything can trigger a refresh.
    m_title = EditorRows::addTitleHeader(*this, *m_session,
                                         {tr("Point of Interest ID"), QStringLiteral("Icon/GentleRide"),
                                          {IconCategoryUsage::pois}, environment.context});
    form.addDivider();

    const auto categories = [] {
        QList<EditorRows::ChoiceEntry<Category>> entries;
        for (Category category : Category::allCases())
            entries.append({category.title(), category});
        return entries;
    };
    m_categoryPicker = EditorRows::addChoiceRow(
        *this, *m_session,
        EditorRows::fieldChoice(*m_session, tr("Category"), QStringLiteral("categoryPicker"), &POI::category,
                                categories));

    // The types the edited category allows; the row is hidden for a category without.
    EditorRows::ChoiceRow<POI, CategoryType> types;
    types.label = tr("Type");
    types.objectName = QStringLiteral("typePicker");
    types.entries = [this] {
        QList<EditorRows::ChoiceEntry<CategoryType>> entries;
        // Reads the edited category at the time of the call, so a new category brings its own
        // types into the same row.
        for (CategoryType type : POIRules::typeChoices(m_session->edited().category))
            entries.append({type.title(), type});
        return entries;
    };
    types.selected = [](const POI &poi) { return poi.type; };
    types.pick = [this](const CategoryType &type) {
        EditorRows::edit(*m_session, &POI::type, std::optional<CategoryType>(type));
    };
    types.hiddenWhenEmpty = true;
    m_typePicker = EditorRows::addChoiceRow(*this, *m_session, std::move(types));

    auto *statusBox = new QWidget(&form);
    statusBox->setObjectName(QStringLiteral("statusPicker"));
    auto *statusLayout = new QVBoxLayout(statusBox);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    m_statusPicker = new QButtonGroup(statusBox);
    int statusIndex = 0;
    for (POIStatus status : POIStatus::allCases()) {
        auto *button = new QRadioButton(POIRules::statusTitle(status), statusBox);
        // The id is the status's position in allCases(), 0 for the first button. The click handler
        // below indexes the same list with it.
        m_statusPicker->addButton(button, statusIndex++);
        statusLayout->addWidget(button);
    }
    form.addRow(tr("Status"), statusBox, true);
    // idClicked comes from a click and not from setChecked, so the selection made in refresh does
    // not write to the session.
    connect(m_statusPicker, &QButtonGroup::idClicked, m_session, [this](int id) {
        EditorRows::edit(*m_session, &POI::status, POIStatus::allCases()[size_t(id)]);
    });

    m_openingField = EditorRows::addNumberRow(*this, *m_session, SortingType::opening, &POI::opening);
    form.addDivider();

    // A resort whose first location has no area is refused: the picker springs back.
    EditorRows::ChoiceRow<POI, Resort> resorts;
    resorts.label = tr("Resort");
    resorts.objectName = QStringLiteral("resortPicker");
    resorts.entries = [this] { return EditorRows::resortEntries(POIPlaces::resortChoices(m_session->store())); };
    resorts.selected = [](const POI &poi) { return std::optional<Resort>(poi.resort); };
    resorts.pick = [this](const Resort &resort) { m_session->changeResort(resort); };
    m_resortPicker = EditorRows::addChoiceRow(*this, *m_session, std::move(resorts));
    form.addDivider();

    // The places take grid rows from this one downwards and their number changes with the record,
    // so this block has to stay the last in the form. The first callback lends the session's
    // record by reference; the second replaces it.
    m_places = new POIPlacesEditor(
        &form, form.grid(), form.nextRow(), m_session->store(),
        [this]() -> const POI & { return m_session->edited(); },
        [this](POI next) { m_session->setEdited(std::move(next)); });
    // The editor also reports a removed place as valid, so the key of a place that is gone is
    // passed on without an error text.
    m_places->setEntryReporter([this](const QString &key, bool valid) {
        m_session->setInvalidEntry(key, valid ? QString() : CoordinatesText::invalidEntryText());
    });

    // The tile's colour follows the window's columns as well as the record.
    connect(&m_session->selection(), &SelectionManager::contentChanged, this, &POIInspector::showHeader);
    finishSetup(m_session);
}

void POIInspector::refresh(EditorSession::ChangeOrigin origin)
{
    InspectorEditor::refresh(origin);
    showHeader();
    // Looks the button up by the status's integer value, while the ids were given by position in
    // allCases(), so the two numberings have to agree. button() returns null for an unknown id,
    // and the checked button then stays as it is.
    if (QAbstractButton *button = m_statusPicker->button(int(m_session->edited().status)))
        button->setChecked(true);
    m_places->show();
}

void POIInspector::showHeader()
{
    const POI &poi = m_session->edited();
    // The default icon and the suggestions depend on the record, so they are set again with each
    // refresh; "Clear Icon" then restores the icon that fits the record as edited.
    m_title->setDefaultIcon(POIRules::defaultIcon(poi));
    m_title->setIconSearchSuggestions(POIRules::iconSearchSuggestions(poi));
    m_title->setIconBackgroundColor(
        VisualStyle::color(POIRules::iconColor(m_session->selection().content(), m_session->store(), poi)), true);
}

void POIInspector::refreshStoreDependent()
{
    // A plain show() would keep the cached picker entries as long as the resort is the same;
    // storeChanged discards them first.
    m_places->storeChanged();
}
