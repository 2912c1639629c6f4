/*
 * Lays out the form for one area and binds its rows to an AreaSession, which holds the edited
 * copy. Picks and typing are written to the session, and the rows read it again on refresh. What
 * depends on more than one row, such as the locked types and the disabled group picker, is settled
 * in refresh after the base class has done its part.
 */
#include "inspectors/AreaInspector.h"

#include "inspectors/EditorRows.h"

#include <QAbstractButton>
#include <QComboBox>

// The environment must carry a store and a selection, as both pointers are dereferenced here.
AreaInspector::AreaInspector(const EditorEnvironment &environment, QWidget *parent)
    : InspectorEditor(environment, parent)
    , m_session(new AreaSession(*environment.store, *environment.selection, environment.context, this))
{
    setObjectName(QStringLiteral("areaInspector"));
    InspectorForm &form = *this->form();
    m_title = EditorRows::addTitleHeader(*this, *m_session,
                                         {tr("Area ID"), QStringLiteral("Icon/Park"), {IconCategoryUsage::areas},
                                          environment.context});
    form.addDivider();
    m_typePicker = EditorRows::addTypeRow<Area, AreaType>(*this, *m_session, &Area::type,
                                                          [](AreaType type) { return type.title(); });
    form.addDivider();
    EditorRows::addNumberRow(*this, *m_session, SortingType::order, &Area::order);
    form.addDivider();

    // These three lists are functions, not values: the rows call them again on each refill, so
    // they follow the resort being edited.
    const auto resorts = [this] { return EditorRows::resortEntries(m_session->resortChoices()); };
    // The locations of the edited resort under a header per type.
    const auto locations = [this] {
        QList<EditorRows::ChoiceEntry<Location>> entries;
        for (LocationType type : LocationType::allCases()) {
            // An entry without a value becomes a header, and a type without locations still gets
            // one.
            entries.append({type.pluralTitle(), std::nullopt});
            for (const Location &location : m_session->locationChoices(type))
                entries.append({location.title, location});
        }
        return entries;
    };
    const auto groups = [this] {
        // "None" carries a real value, the id for no group; with std::nullopt it would turn into a
        // header that cannot be picked.
        QList<EditorRows::ChoiceEntry<QString>> entries{{tr("None"), Area::noAreaGroupAssigned()}};
        for (const Area &group : m_session->groupChoices())
            entries.append({group.title, group.id});
        return entries;
    };
    m_resortPicker = EditorRows::addChoiceRow(
        *this, *m_session,
        EditorRows::fieldChoice(*m_session, tr("Resort"), QStringLiteral("resortPicker"), &Area::resort, resorts));
    m_locationPicker = EditorRows::addChoiceRow(
        *this, *m_session,
        EditorRows::fieldChoice(*m_session, tr("Location"), QStringLiteral("locationPicker"), &Area::location,
                                locations));
    m_groupPicker = EditorRows::addChoiceRow(
        *this, *m_session,
        EditorRows::fieldChoice(*m_session, tr("Area Group"), QStringLiteral("groupPicker"), &Area::groupID, groups));
    form.addDivider();
    EditorRows::addColorRow(*this, *m_session, false);
    form.addDivider();
    EditorRows::addCoordinatesRow(*this, *m_session);
    // Comes last because refresh uses m_title, m_typePicker and m_groupPicker, which have no value
    // until their rows are added.
    finishSetup(m_session);
}

QString AreaInspector::typeLockedText()
{
    return tr("This area group still has areas. Move them to another group before changing its type.");
}

void AreaInspector::refresh(EditorSession::ChangeOrigin origin)
{
    InspectorEditor::refresh(origin);
    const Area &area = m_session->edited();
    // Taken from the edited copy, so the header shows a new colour before it is saved.
    m_title->setIconBackgroundColor(VisualStyle::color(area.color()));
    // A group with members keeps its type.
    const bool locked = !m_session->canChangeType();
    const auto &types = AreaType::allCases();
    for (size_t i = 0; i < types.size(); ++i) {
        // addTypeRow numbers the buttons in allCases order, so the index serves as button id.
        QAbstractButton *button = m_typePicker->button(int(i));
        const bool disabled = locked && types[i] != AreaType::areaGroup;
        button->setEnabled(!disabled);
        // The empty string removes the tooltip left from an earlier lock.
        button->setToolTip(disabled ? typeLockedText() : QString());
    }
    m_groupPicker->setEnabled(area.type != AreaType::areaGroup);
}
