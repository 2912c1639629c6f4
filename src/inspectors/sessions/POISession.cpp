/*
 * Connects the point-of-interest editor to the shared editing flow of RecordSession. New records
 * come from POITemplate, place changes from POIPlaces, and both user edits and replacements pass
 * through POIRules::settle. Saving and deleting share selectAfterWrite, which picks the new
 * selection from the sidebar entry, while creation selects the new record at its first place.
 */
#include "inspectors/sessions/POISession.h"

#include "inspectors/sessions/POIPlaces.h"
#include "inspectors/sessions/POIRules.h"
#include "inspectors/sessions/POITemplate.h"

POISession::POISession(FirestoreManager &store, SelectionManager &selection, EditingContext context, QObject *parent)
    : RecordSession(store, selection, context, POI::placeholder(), parent)
{
}

QString POISession::itemTypeLabel() const
{
    return tr("Point of Interest");
}

SidebarItem POISession::categoriesItem()
{
    return SidebarItem::fixedEntry(SidebarItemType::categories, QStringLiteral("Icon/Star"));
}

bool POISession::changeResort(const Resort &picked)
{
    // Works on a copy and hands it to setEdited, so the edit rules, validity checks and signals
    // run as for other user edits. A refused change leaves the session untouched.
    POI next = edited();
    if (!POIPlaces::changeResort(next, picked, store()))
        return false;
    setEdited(std::move(next));
    return true;
}

POI POISession::makeTemplate() const
{
    return POITemplate::makeNew(selection(), store());
}

void POISession::applyEditRules(const POI &previous, POI &next) const
{
    next = POIRules::settle(previous, std::move(next));
}

void POISession::applyReplacementRules(const POI &previous, POI &next) const
{
    // Runs on the edited copy only, after the given record is set, so an adjusted type or icon
    // shows up as a difference between the two.
    next = POIRules::settle(previous, std::move(next));
}

POI POISession::makeStandIn(const QString &id) const
{
    POI standIn = POI::placeholder();
    standIn.id = id;
    return standIn;
}

void POISession::selectAfterSave(const POI &saved)
{
    selectAfterWrite(saved);
}

void POISession::selectAfterDelete(const POI &deleted)
{
    Q_UNUSED(deleted)
    selectAfterWrite(std::nullopt);
}

void POISession::selectAfterWrite(const std::optional<POI> &record)
{
    const std::optional<SidebarItem> &sidebar = selection().sidebar();
    if (!sidebar)
        return;
    // Both entries come from the edited copy, also after a delete.
    const POI &copy = edited();
    if (sidebar->type == SidebarItemType::resorts) {
        const SelectionManager::Content &content = selection().content();
        // Without both a location and an area there are no columns to keep, so the selection stays
        // as it is.
        if (!content[0] || !content[1])
            return;
        // Copies both items out before select() is called, as `content` refers to the selection
        // that is about to change. After a delete the list ends here with two items, leaving no
        // record selected.
        QList<ItemRepresentable> items{*content[0], *content[1]};
        if (record)
            items.append(toItem(*record));
        selection().select(resortItem(copy.resort), items);
    } else if (sidebar->type == SidebarItemType::categories) {
        selection().select(categoriesItem(), QList<ItemRepresentable>{toItem(copy.category)});
    }
}

void POISession::selectAfterCreate(const POI &given, const POI &created)
{
    Q_UNUSED(given)
    if (created.locations.isEmpty())
        return;
    // The first place supplies the location and area columns; a record without places has nothing
    // to fill them with and leaves the selection alone.
    const POILocation &place = created.locations.first();
    selection().select(resortItem(created.resort),
                       QList<ItemRepresentable>{toItem(place.location), toItem(place.area), toItem(created)});
}
