#pragma once

#include "inspectors/sessions/RecordSession.h"
#include "model/Area.h"
#include "model/LocationType.h"

// The area editor's kind: an area, area group or hidden area of a location.
//
// Edit rules, in this order:
// 1. Picking another resort moves the area to that resort's first park and out of
//    its group; a resort without a park is refused (the previous resort stays)
//    while the previous resort is a stored one.
// 2. Picking another location takes the area out of a group that does not belong
//    to the new location, so the area is never filed under another location's group.
// 3. A stored area group that still has member areas keeps its type: otherwise its
//    members would vanish from every list.
//
// A new area's resort and location always agree: the default location is one of
// the resort's own, and "Create Area" stays disabled while they do not agree.
class AreaSession : public RecordSession<Area>
{
public:
    AreaSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                QObject *parent = nullptr);

    QString itemTypeLabel() const override; // "Area"
    // Offered while no point of interest has the given area in one of its places.
    bool showDeleteButton() const override;

    // Whether the type may leave "Area Group": not while the stored group has members.
    bool canChangeType() const;

    // Picker entries, computed from the store and the edited copy.
    QList<Resort> resortChoices() const;                    // resorts that have locations
    QList<Location> locationChoices(LocationType type) const; // of the edited resort
    QList<Area> groupChoices() const;                       // groups of the edited location

protected:
    Area makeTemplate() const override;
    void applyCreationDefaults(Area &edited) const override;
    void applyEditRules(const Area &previous, Area &next) const override;
    bool itemValidFor(const Area &edited) const override;
    Area makeStandIn(const QString &id) const override;
    void selectAfterSave(const Area &saved) override;
    void selectAfterDelete(const Area &deleted) override;
    void selectAfterCreate(const Area &given, const Area &created) override;

private:
    std::optional<Location> firstLocationOf(const Resort &resort, std::optional<LocationType> type) const;
    bool groupBelongsTo(const QString &groupID, const Location &location) const;
};
