#pragma once

#include "inspectors/sessions/RecordSession.h"
#include "model/IconCategory.h"

// The icon-category editor's kind. The title is stored exactly as typed (no
// typography). The editor does not edit the category's icons, which the icon grid
// changes: a save writes the icons the store holds for the category at that moment,
// so it never brings back icons that the grid has replaced meanwhile.
//
// Save selects the "Icons" entry with the saved category; delete selects the first
// remaining category (or the "Icons" entry alone); create selects nothing.
class IconCategorySession : public RecordSession<IconCategory>
{
public:
    IconCategorySession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                        QObject *parent = nullptr);

    QString itemTypeLabel() const override; // "Icon Category"
    bool showDeleteButton() const override { return true; }

    // The sidebar entry "Icons".
    static SidebarItem iconsItem();

protected:
    IconCategory makeTemplate() const override;
    IconCategory makeStandIn(const QString &id) const override;
    void selectAfterSave(const IconCategory &saved) override;
    void selectAfterDelete(const IconCategory &deleted) override;
};
