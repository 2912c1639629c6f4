/*
 * Keeps one row view per place of a point of interest in step with the record, followed by the
 * button that adds a place. It holds no record of its own: m_read lends the current one, and each
 * change is made on a copy that goes back through m_write. show is the central step: it refills
 * the picker entries if they are out of date, drops rows whose place is gone, creates or updates
 * the others and lays the grid out again if the order changed. Rows are matched by place id, so a
 * row survives edits to its place.
 */
#include "inspectors/POIPlacesEditor.h"

#include "inspectors/POILocationPickerView.h"
#include "store/FirestoreManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QToolButton>

POIPlacesEditor::POIPlacesEditor(QWidget *form, QGridLayout *grid, int firstRow, const FirestoreManager &store,
                                 Read read, Write write)
    : QObject(form)
    , m_form(form)
    , m_grid(grid)
    , m_firstRow(firstRow)
    , m_store(store)
    , m_read(std::move(read))
    , m_write(std::move(write))
    , m_addLine(new QWidget(form))
    , m_addButton(new QPushButton(addText(), m_addLine))
{
    m_addButton->setObjectName(QStringLiteral("addPlaceButton"));
    m_addButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Multiplied before dividing because this is integer arithmetic: a hint of 24 gives 30, while
    // 5 / 4 alone would be 1.
    m_addButton->setMinimumHeight(m_addButton->sizeHint().height() * 5 / 4);
    auto *layout = new QHBoxLayout(m_addLine);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        // Works on a copy, so the record stays untouched when addLocation refuses.
        POI next = m_read();
        if (POIPlaces::addLocation(next, m_store))
            m_write(std::move(next));
    });
    // There are no rows yet, so this only puts the add button at the first row; the places appear
    // with the first show().
    layOut();
}

POIPlacesEditor::~POIPlacesEditor() = default;

QString POIPlacesEditor::entryKey(const QUuid &id)
{
    // The same key has to be used to report an entry and to clear it, so it is built from the
    // place's id and not from its position, which can shift.
    return QStringLiteral("place ") + id.toString(QUuid::WithoutBraces);
}

QString POIPlacesEditor::addText()
{
    return tr("+ Location / Area");
}

qsizetype POIPlacesEditor::indexOf(const QUuid &id) const
{
    const POILocationSet &places = m_read().locations;
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (places.at(i).id == id)
            return i;
    }
    return -1;
}

void POIPlacesEditor::edit(const std::function<bool(POI &, qsizetype)> &change, const QUuid &id)
{
    // Looked up anew for each edit, because positions shift when places are removed. A signal for
    // a place that is no longer in the record is ignored.
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    POI next = m_read();
    // The change runs before the write. The picked record may be a reference into the row's own
    // entries, which a later show() replaces.
    if (change(next, index))
        m_write(std::move(next));
    else
        show(); // a pick that changes nothing springs back
}

void POIPlacesEditor::storeChanged()
{
    m_entriesValid = false;
    show();
}

void POIPlacesEditor::show()
{
    const POI &poi = m_read();
    QList<QStandardItemModel *> retired;
    // The location entries depend only on the resort and the store, so they are kept until one of
    // the two changes; storeChanged clears the flag for the latter.
    if (!m_entriesValid || !(m_entriesResort == poi.resort)) {
        m_entriesValid = true;
        m_entriesResort = poi.resort;
        m_canAdd = POIPlaces::canAddLocation(poi.resort, m_store);

        // Created once and refilled afterwards, so the pickers keep the same model. Clearing it
        // drops their selection, which each row sets again in its show().
        if (!m_locationEntries.model)
            m_locationEntries.model = new QStandardItemModel(this);
        QStandardItemModel *model = m_locationEntries.model;
        model->clear();
        m_locationEntries.records.clear();
        QFont headingFont = m_form->font();
        headingFont.setBold(true);
        for (const POIPlaces::LocationSection &section : POIPlaces::locationSections(poi.resort, m_store)) {
            auto *heading = new QStandardItem(section.type.pluralTitle());
            heading->setFlags(Qt::NoItemFlags);
            heading->setFont(headingFont);
            model->appendRow(heading);
            // The empty record keeps the list aligned with the model's rows: a section with two
            // locations fills rows 0 to 2, and the next heading is row 3.
            m_locationEntries.records.append(std::nullopt);
            for (const Location &location : section.locations) {
                auto *item = new QStandardItem(location.title);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                model->appendRow(item);
                m_locationEntries.records.append(location);
            }
        }
        // The rows let go of the old area entries below, before they go.
        for (const PickerEntries<Area> &entries : std::as_const(m_areaEntries))
            retired.append(entries.model);
        m_areaEntries.clear();
    }
    m_addButton->setEnabled(m_canAdd);

    // A row replaced at the same position hands its focus to its successor.
    QHash<qsizetype, int> focusAt;
    QSet<QUuid> ids;
    for (const POILocation &place : poi.locations)
        ids.insert(place.id);
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        POILocationPickerView *row = m_order.at(i);
        if (ids.contains(row->id()))
            continue;
        // Read before the widgets are hidden below, since hiding a widget takes its focus away.
        const int focused = row->focusedWidget();
        if (focused >= 0)
            focusAt.insert(i, focused);
        // The row may be the sender of the edit being shown: it goes once that is done.
        row->removeFrom(m_grid);
        for (QWidget *widget : row->widgets())
            widget->hide();
        // Cut off before the entry is reported as valid, so that the row, which lives on until the
        // event loop deletes it, cannot mark its key as invalid again.
        row->disconnect(this);
        if (m_reportEntry)
            m_reportEntry(entryKey(row->id()), true);
        m_rows.remove(row->id());
        row->deleteLater();
    }

    QList<POILocationPickerView *> order;
    order.reserve(poi.locations.size());
    QList<POILocationPickerView *> created;
    for (const POILocation &place : poi.locations) {
        POILocationPickerView *row = m_rows.value(place.id);
        if (!row) {
            row = new POILocationPickerView(m_form, place);
            connect(row, &POILocationPickerView::locationPicked, this, [this](const QUuid &id, const Location &location) {
                edit([&](POI &next, qsizetype index) { return POIPlaces::changeLocation(next, index, location, m_store); },
                     id);
            });
            connect(row, &POILocationPickerView::areaPicked, this, [this](const QUuid &id, const Area &area) {
                edit([&](POI &next, qsizetype index) { return POIPlaces::changeArea(next, index, area); }, id);
            });
            connect(row, &POILocationPickerView::coordinatesEdited, this, [this](const QUuid &id, const QString &text) {
                edit([&](POI &next, qsizetype index) { return POIPlaces::setCoordinates(next, index, text); }, id);
            });
            connect(row, &POILocationPickerView::entryValidityChanged, this, [this](const QUuid &id, bool valid) {
                if (m_reportEntry)
                    m_reportEntry(entryKey(id), valid);
            });
            connect(row, &POILocationPickerView::removeRequested, this, [this](const QUuid &id) {
                edit([](POI &next, qsizetype index) { return POIPlaces::removeLocation(next, index); }, id);
            });
            m_rows.insert(place.id, row);
            created.append(row);
        }
        // The row is appended only afterwards, so the list's size is this place's position: 0 for
        // the first, which shows no remove button.
        row->show(place, int(order.size()), m_locationEntries, areaEntries(place.location));
        order.append(row);
    }

    // With the same rows in the same order the grid is left alone, as when only coordinates were
    // typed.
    if (order != m_order) {
        for (POILocationPickerView *row : std::as_const(m_order)) {
            // Rows dropped above are still in m_order but no longer in m_rows, and have already
            // left the grid.
            if (m_rows.value(row->id()) == row)
                row->removeFrom(m_grid);
        }
        // layOut reads m_order, so it has to be updated first.
        m_order = order;
        layOut();
        for (POILocationPickerView *row : created) {
            for (QWidget *widget : row->widgets()) {
                // Widgets added to a form already on screen start out hidden. The remove line is
                // left out because the row's show() has set its visibility by position.
                if (widget != row->removeButton()->parentWidget())
                    widget->show();
            }
        }
    }
    // Done after the new rows are placed and visible, so that they can take the focus. If the list
    // has become shorter, the position may no longer exist and the focus is not handed on.
    for (auto it = focusAt.cbegin(); it != focusAt.cend(); ++it) {
        if (it.key() < m_order.size())
            m_order.at(it.key())->focusWidget(it.value());
    }
    // By now the remaining rows have switched to new area models, so no picker still uses these.
    for (QStandardItemModel *model : std::as_const(retired))
        model->deleteLater();
}

const PickerEntries<Area> &POIPlacesEditor::areaEntries(const Location &location)
{
    // Built when a location is first asked for and then shared by the rows at that location. The
    // stored entries last until show() clears them for a new resort or a changed store.
    auto entries = m_areaEntries.find(location);
    if (entries != m_areaEntries.end())
        return *entries;
    PickerEntries<Area> made;
    made.model = new QStandardItemModel(this);
    for (const Area &area : POIPlaces::areaChoices(location, m_store)) {
        made.model->appendRow(new QStandardItem(area.title));
        made.records.append(area);
    }
    return *m_areaEntries.insert(location, made);
}

void POIPlacesEditor::layOut()
{
    int row = m_firstRow;
    // Each row returns the next free grid row: from row 12, two places start at 12 and 17, and the
    // add button goes to 22.
    for (POILocationPickerView *view : std::as_const(m_order))
        row = view->placeIn(m_grid, row);
    // The button's line leaves its old cell before it moves below the last place.
    m_grid->removeWidget(m_addLine);
    m_grid->addWidget(m_addLine, row, 1, 1, 2);
}
