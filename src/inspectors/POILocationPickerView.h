#pragma once

#include "inspectors/controls/CoordinatesInputField.h"
#include "inspectors/sessions/POIPlaces.h"
#include "model/POILocation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStandardItemModel>
#include <QUuid>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QToolButton;
class QWidget;

// The entries of a place row's picker: a model that the rows share, and the
// record each of its rows stands for (none for a section heading).
template<typename Record>
struct PickerEntries
{
    QPointer<QStandardItemModel> model;
    QList<std::optional<Record>> records;

    int indexOf(const Record &record) const
    {
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (records.at(i) && *records.at(i) == record)
                return int(i);
        }
        return -1;
    }
};

// One place of a point of interest in the editor's form grid: the rows
// "Location", "Area" and "Coordinates", from the second place on a trailing
// "Remove Location / Area" button, and a divider. A row stands for one place id:
// it reports the user's choices with that id and never writes by itself (filling
// a picker selects nothing, and only the user's pick is reported).
class POILocationPickerView : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(POILocationPickerView)
public:
    // Grid rows one place takes: three labelled rows, the remove button and the divider.
    static constexpr int gridRows = 5;

    POILocationPickerView(QWidget *form, const POILocation &place);
    ~POILocationPickerView() override;

    QUuid id() const { return m_place.id; }
    const POILocation &place() const { return m_place; }

    // Shows the place at `index` with the pickers' entries (Location: sections of
    // the resort's locations; Area: the areas of the place's location). The coordinates text is
    // shown anew when the place's coordinates changed, but never while the field
    // has the focus: the text under the user's cursor stays as typed.
    void show(const POILocation &place, int index, const PickerEntries<Location> &locations,
              const PickerEntries<Area> &areas);

    // Puts the widgets into the grid from `row` on; returns the next free row.
    int placeIn(QGridLayout *grid, int row);
    void removeFrom(QGridLayout *grid);

    QComboBox *locationPicker() const { return m_locationPicker; }
    QComboBox *areaPicker() const { return m_areaPicker; }
    CoordinatesInputField *coordinatesField() const { return m_coordinates; }
    QToolButton *removeButton() const { return m_remove; }
    QList<QWidget *> widgets() const;

    // The widget with the focus, as a position in widgets(), or -1.
    int focusedWidget() const;
    void focusWidget(int position);

    static QString removeText(); // "Remove Location / Area"

Q_SIGNALS:
    void locationPicked(const QUuid &id, const Location &location);
    void areaPicked(const QUuid &id, const Area &area);
    void coordinatesEdited(const QUuid &id, const QString &text);
    // The coordinates field holds text that is no pair of numbers (or no longer).
    void entryValidityChanged(const QUuid &id, bool valid);
    void removeRequested(const QUuid &id);

private:
    POILocation m_place;
    PickerEntries<Location> m_locationEntries;
    PickerEntries<Area> m_areaEntries;

    QLabel *m_locationLabel;
    QComboBox *m_locationPicker;
    QLabel *m_areaLabel;
    QComboBox *m_areaPicker;
    QLabel *m_coordinatesLabel;
    CoordinatesInputField *m_coordinates;
    QWidget *m_removeLine;
    QToolButton *m_remove;
    QFrame *m_divider;
};
