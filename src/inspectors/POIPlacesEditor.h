#pragma once

#include "inspectors/POILocationPickerView.h"
#include "inspectors/sessions/POIPlaces.h"
#include "model/POI.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>

class FirestoreManager;
class QGridLayout;
class QPushButton;
class QWidget;

// The places section of the point-of-interest editor: one POILocationPickerView
// per place of the edited copy, in order, and the "+ Location / Area" button
// below them. Rows are kept by place id: a place that keeps its id (its
// coordinates being typed) keeps its row and the focus; a place that gets a new
// id (another location or area) gets a new row at the same position.
//
// It reads the edited copy through `read` and hands every change to `write`,
// which is expected to show the new copy again through show().
class POIPlacesEditor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(POIPlacesEditor)
public:
    using Read = std::function<const POI &()>;
    using Write = std::function<void(POI next)>;

    // The rows go into `grid` (the editor's form, three columns) from `firstRow` on.
    POIPlacesEditor(QWidget *form, QGridLayout *grid, int firstRow, const FirestoreManager &store, Read read,
                    Write write);
    ~POIPlacesEditor() override;

    // Shows the edited copy's places. Rows whose place is gone are removed, new
    // places get new rows, and the rows are laid out again when their order
    // changed; the pickers' entries are worked out again when the store changed
    // (storeChanged) or the resort did.
    void show();
    // The store's locations or areas changed: the entries are worked out anew.
    void storeChanged();

    const QList<POILocationPickerView *> &rows() const { return m_order; }

    // Told when a place's coordinates field starts or stops holding an invalid entry
    // (`key` names the place's field); a row that goes away withdraws its entry.
    using EntryReporter = std::function<void(const QString &key, bool valid)>;
    void setEntryReporter(EntryReporter reporter) { m_reportEntry = std::move(reporter); }
    QPushButton *addButton() const { return m_addButton; }

    static QString addText(); // "+ Location / Area"

private:
    static QString entryKey(const QUuid &id);
    qsizetype indexOf(const QUuid &id) const;
    void edit(const std::function<bool(POI &, qsizetype)> &change, const QUuid &id);
    void layOut();

    QWidget *m_form;
    QGridLayout *m_grid;
    const int m_firstRow;
    const FirestoreManager &m_store;
    Read m_read;
    Write m_write;
    EntryReporter m_reportEntry;

    QHash<QUuid, POILocationPickerView *> m_rows;
    QList<POILocationPickerView *> m_order;
    QWidget *m_addLine;
    QPushButton *m_addButton;

    // The pickers' entries, worked out for m_entriesResort and shared by the rows.
    const PickerEntries<Area> &areaEntries(const Location &location);
    bool m_entriesValid = false;
    Resort m_entriesResort;
    PickerEntries<Location> m_locationEntries;
    QHash<Location, PickerEntries<Area>> m_areaEntries;
    bool m_canAdd = false;
};
