#include "inspectors/sessions/IconCategorySession.h"

IconCategorySession::IconCategorySession(FirestoreManager &store, SelectionManager &selection,
                                         EditingContext context, QObject *parent)
    : RecordSession(store, selection, context, IconCategory::makeNew(), parent)
{
}

QString IconCategorySession::itemTypeLabel() const
{
    return tr("Icon Category");
}

SidebarItem IconCategorySession::iconsItem()
{
    return SidebarItem::fixedEntry(SidebarItemType::icons, IconCategory::defaultIcon());
}

IconCategory IconCategorySession::makeTemplate() const
{
    return IconCategory::makeNew();
}

IconCategory IconCategorySession::makeStandIn(const QString &id) const
{
    IconCategory standIn = IconCategory::makeNew();
    standIn.id = id;
    return standIn;
}

void IconCategorySession::selectAfterSave(const IconCategory &saved)
{
    selection().select(iconsItem(), QList<ItemRepresentable>{toItem(saved)});
}

void IconCategorySession::selectAfterDelete(const IconCategory &deleted)
{
    // RecordSession::remove() calls this right after starting the store call, so the deleted
    // category may still be listed; skipping it by id keeps it from being selected again.
    for (const IconCategory &category : store().iconCategories()) {
        if (category.id != deleted.id) {
            selection().select(iconsItem(), QList<ItemRepresentable>{toItem(category)});
            return;
        }
    }
    selection().select(iconsItem());
}
