#pragma once

#include "inspectors/sessions/RecordSession.h"
#include "model/POI.h"

// The point-of-interest editor's kind.
//
// Every change of the edited copy, the user's and a replacement alike (another
// record shown, discard, a new template), runs the same rules in this order:
// the icon follows the category and type, a category change may reset the type
// (and the icon follows that too), then the editor's rows show the places again
// and the validity is worked out (RecordSession). A record whose type its category
// does not allow may therefore show as modified as soon as it is shown; nothing
// is stored without the user.
//
// After save, delete and create the selection moves as the sidebar says: a resort
// view with a location and an area keeps them and selects the saved record (after
// a delete: neither); the Categories view selects the record's category; a new
// record with a place is selected at its place in the creation windows' selection.
class POISession : public RecordSession<POI>
{
public:
    POISession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
               QObject *parent = nullptr);

    QString itemTypeLabel() const override; // "Point of Interest"
    bool showDeleteButton() const override { return true; }

    // The edited copy's resort becomes the picked one, with one place at that
    // resort's first location; refused (false) as POIPlaces::changeResort says.
    bool changeResort(const Resort &picked);

    // The "Categories" sidebar entry.
    static SidebarItem categoriesItem();

protected:
    POI makeTemplate() const override;
    void applyEditRules(const POI &previous, POI &next) const override;
    void applyReplacementRules(const POI &previous, POI &next) const override;
    POI makeStandIn(const QString &id) const override;
    void selectAfterSave(const POI &saved) override;
    void selectAfterDelete(const POI &deleted) override;
    void selectAfterCreate(const POI &given, const POI &created) override;

private:
    // The selection after a save (`record` the saved copy) or a delete (none).
    void selectAfterWrite(const std::optional<POI> &record);
};
