#include "inspectors/AreaInspector.h"

#include "inspectors/EditorRows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStandardItemModel>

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

    const auto picker = [&form](const QString &label, const char *name) {
        auto *box = new QComboBox(&form);
        box->setObjectName(QString::fromLatin1(name));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        form.addRow(label, box);
        return box;
    };
    m_resortPicker = picker(tr("Resort"), "resortPicker");
    m_locationPicker = picker(tr("Location"), "locationPicker");
    m_groupPicker = picker(tr("Area Group"), "groupPicker");
    // Only a choice of the user writes: filling a box selects nothing by itself.
    connect(m_resortPicker, &QComboBox::activated, m_session, [this](int index) {
        if (index >= 0 && index < m_resortChoices.size())
            EditorRows::edit(*m_session, &Area::resort, m_resortChoices.at(index));
    });
    connect(m_locationPicker, &QComboBox::activated, m_session, [this](int index) {
        if (index >= 0 && index < m_locationEntries.size() && m_locationEntries.at(index))
            EditorRows::edit(*m_session, &Area::location, *m_locationEntries.at(index));
    });
    connect(m_groupPicker, &QComboBox::activated, m_session, [this](int index) {
        if (index >= 0 && index < m_groupEntries.size())
            EditorRows::edit(*m_session, &Area::groupID, m_groupEntries.at(index));
    });

    form.addDivider();
    EditorRows::addColorRow(*this, *m_session, false);
    form.addDivider();
    EditorRows::addCoordinatesRow(*this, *m_session);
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
    m_title->setIconBackgroundColor(VisualStyle::color(area.color()));
    fillPickers();
    // A group with members keeps its type.
    const bool locked = !m_session->canChangeType();
    const auto &types = AreaType::allCases();
    for (size_t i = 0; i < types.size(); ++i) {
        QAbstractButton *button = m_typePicker->button(int(i));
        const bool disabled = locked && types[i] != AreaType::areaGroup;
        button->setEnabled(!disabled);
        button->setToolTip(disabled ? typeLockedText() : QString());
    }
    m_groupPicker->setEnabled(area.type != AreaType::areaGroup);
}

void AreaInspector::refreshStoreDependent()
{
    fillPickers();
}

void AreaInspector::fillPickers()
{
    const Area &area = m_session->edited();

    const QList<Resort> resorts = m_session->resortChoices();
    if (resorts != m_resortChoices) {
        m_resortChoices = resorts;
        const QSignalBlocker blocker(m_resortPicker);
        m_resortPicker->clear();
        for (const Resort &resort : resorts)
            m_resortPicker->addItem(resort.title);
    }
    {
        const QSignalBlocker blocker(m_resortPicker);
        m_resortPicker->setCurrentIndex(int(m_resortChoices.indexOf(area.resort)));
    }

    QList<std::optional<Location>> locations;
    QStringList locationTitles;
    for (LocationType type : LocationType::allCases()) {
        locations.append(std::nullopt);
        locationTitles.append(type.pluralTitle());
        for (const Location &location : m_session->locationChoices(type)) {
            locations.append(location);
            locationTitles.append(location.title);
        }
    }
    if (locations != m_locationEntries || locationTitles != m_locationTitles) {
        m_locationTitles = locationTitles;
        m_locationEntries = locations;
        const QSignalBlocker blocker(m_locationPicker);
        m_locationPicker->clear();
        auto *model = qobject_cast<QStandardItemModel *>(m_locationPicker->model());
        for (qsizetype i = 0; i < locations.size(); ++i) {
            m_locationPicker->addItem(locationTitles.at(i));
            if (!locations.at(i) && model) {
                QStandardItem *header = model->item(int(i));
                header->setFlags(header->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
                QFont font = header->font();
                font.setBold(true);
                header->setFont(font);
            }
        }
    }
    {
        const QSignalBlocker blocker(m_locationPicker);
        m_locationPicker->setCurrentIndex(int(m_locationEntries.indexOf(std::optional<Location>(area.location))));
    }

    QStringList groupIDs{Area::noAreaGroupAssigned()};
    QStringList groupTitles{tr("None")};
    for (const Area &group : m_session->groupChoices()) {
        groupIDs.append(group.id);
        groupTitles.append(group.title);
    }
    if (groupIDs != m_groupEntries || groupTitles != m_groupTitles) {
        m_groupEntries = groupIDs;
        m_groupTitles = groupTitles;
        const QSignalBlocker blocker(m_groupPicker);
        m_groupPicker->clear();
        m_groupPicker->addItems(groupTitles);
    }
    {
        const QSignalBlocker blocker(m_groupPicker);
        m_groupPicker->setCurrentIndex(int(m_groupEntries.indexOf(area.groupID)));
    }
}
