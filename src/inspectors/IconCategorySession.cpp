/*
 * Supplies what is particular to icon categories in the record session: the template, the store
 * calls and the selection that follows a save or a deletion. Writes merge the edited fields with
 * the icons the store holds at that moment, so both can change independently.
 */
#include "inspectors/IconCategorySession.h"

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

void IconCategorySession::storeWrite(const IconCategory &record, Completion completion)
{
    IconCategory written = record;
    // The icons are the grid's to change: take those stored now for the edited
    // category, not the ones the editor was handed.
    if (context() == EditingContext::updating) {
        // Looked up under the given identifier because the edited one may be new: when "food" is
        // renamed to "dining", the store still knows "food". If nothing is found, the record's own
        // icons are written.
        if (const std::optional<IconCategory> stored = store().findIconCategory(given().id))
            written.icons = stored->icons;
    }
    store().saveIconCategory(written, std::move(completion));
}

void IconCategorySession::storeDelete(const IconCategory &record, Completion completion)
{
    store().deleteIconCategory(record, std::move(completion));
}

void IconCategorySession::selectAfterSave(const IconCategory &saved)
{
    selection().select(iconsItem(), QList<ItemRepresentable>{toItem(saved)});
}

void IconCategorySession::selectAfterDelete(const IconCategory &deleted)
{
    for (const IconCategory &category : store().iconCategories()) {
        // Skips the deleted category in case the store's list still holds it. With none left, just
        // the sidebar entry is selected.
        if (category.id != deleted.id) {
            selection().select(iconsItem(), QList<ItemRepresentable>{toItem(category)});
            return;
        }
    }
    selection().select(iconsItem());
}
