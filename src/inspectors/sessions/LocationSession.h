#pragma once

#include "inspectors/sessions/RecordSession.h"
#include "model/Location.h"

// The location editor's kind. A new location takes the resort of the creation
// windows' sidebar selection; save, delete and create select the location's resort.
class LocationSession : public RecordSession<Location>
{
public:
    LocationSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                    QObject *parent = nullptr);

    QString itemTypeLabel() const override; // "Location"
    // Offered while no area, area group or hidden area belongs to the given location.
    bool showDeleteButton() const override;

protected:
    Location makeTemplate() const override;
    void applyCreationDefaults(Location &edited) const override;
    Location makeStandIn(const QString &id) const override;
    void selectAfterSave(const Location &saved) override;
    void selectAfterDelete(const Location &deleted) override;
    void selectAfterCreate(const Location &given, const Location &created) override;
};
