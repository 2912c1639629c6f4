#pragma once

#include "inspectors/sessions/RecordSession.h"
#include "model/Resort.h"

// The resort editor's kind: it follows the store's record of the sidebar resort
// (the frame hands it at every store change), so a save does not adopt the saved
// copy; the listener's delivery does that.
class ResortSession : public RecordSession<Resort>
{
public:
    ResortSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                  QObject *parent = nullptr);

    QString itemTypeLabel() const override; // "Resort"
    // Offered while no location belongs to the given resort.
    bool showDeleteButton() const override;

protected:
    Resort makeTemplate() const override;
    Resort makeStandIn(const QString &id) const override;
    void selectAfterDelete(const Resort &deleted) override;
    void selectAfterCreate(const Resort &given, const Resort &created) override;
};
