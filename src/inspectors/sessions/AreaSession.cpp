/*
 * Supplies the area-specific parts of the shared editing lifecycle: picker entries, creation
 * defaults, corrections to edits and the selection after a write. Picker entries are computed
 * afresh from the store and the edited copy, and nothing is cached here. Resorts and locations are
 * matched by whole record rather than by identifier, so a copy that differs from the stored one in
 * content does not match. Both the creation defaults and the edit rules use firstLocationOf() to
 * keep resort and location in agreement.
 */
#include "inspectors/sessions/AreaSession.h"

#include <QHash>

#include <algorithm>

AreaSession::AreaSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                         QObject *parent)
    : RecordSession(store, selection, context, Area::placeholder(), parent)
{
}

QString AreaSession::itemTypeLabel() const
{
    return tr("Area");
}

bool AreaSession::showDeleteButton() const
{
    // Asks about the given record, not the edited copy, so unsaved changes have no influence on
    // the offer.
    return !store().isReferred(given());
}

bool AreaSession::canChangeType() const
{
    // The test reads the given record: switching the type in the edited copy does not lift the
    // lock while the stored group has members. Outside updating mode the type is always free.
    if (context() != EditingContext::updating || !given().isGroup())
        return true;
    return store().areasInGroup(given().id).isEmpty();
}

QList<Resort> AreaSession::resortChoices() const
{
    // The resorts some location names, as isResortEmpty() compares them (the whole
    // record), found in one pass over the locations: the choices are built again on
    // every change of the store.
    QHash<QString, QList<const Resort *>> named; // identifier -> the records locations hold
    // Only addresses are kept, so the resorts behind them must outlive the second loop.
    for (const Location &location : store().locations()) {
        QList<const Resort *> &records = named[location.resort->id];
        // Compares addresses, not contents: three locations sharing one resort object add one
        // entry, while two separate copies with the same identifier add two, even if equal.
        if (!records.contains(&location.resort.get()))
            records.append(&location.resort.get());
    }
    QList<Resort> choices;
    for (const Resort &resort : store().resorts()) {
        const QList<const Resort *> records = named.value(resort.id);
        // The identifier lookup narrows the candidates, then the whole record decides. A resort
        // that no location names gets an empty list, for which any_of is false, so it is left out.
        // The result keeps the store's resort order.
        if (std::any_of(records.begin(), records.end(), [&resort](const Resort *held) { return *held == resort; }))
            choices.append(resort);
    }
    return choices;
}

QList<Location> AreaSession::locationChoices(LocationType type) const
{
    QList<Location> choices;
    const Resort &resort = edited().resort;
    for (const Location &location : store().locations()) {
        // Follows the resort in the edited copy, so picking another resort changes these entries
        // before anything is saved.
        if (location.type == type && location.resort == resort)
            choices.append(location);
    }
    return choices;
}

QList<Area> AreaSession::groupChoices() const
{
    QList<Area> choices;
    const Area &area = edited();
    for (const Area &group : store().areaGroups()) {
        // The identifier test keeps a group from being offered as its own parent.
        if (group.isGroup() && group.location == area.location && group.id != area.id)
            choices.append(group);
    }
    return choices;
}

Area AreaSession::makeTemplate() const
{
    return Area::makeNew(store().resorts(), store().locations());
}

std::optional<Location> AreaSession::firstLocationOf(const Resort &resort, std::optional<LocationType> type) const
{
    // First means first in the store's order. Without a type, a location of any type matches;
    // nullopt comes back when the resort has none that fits.
    for (const Location &location : store().locations()) {
        if (location.resort == resort && (!type || location.type == *type))
            return location;
    }
    return std::nullopt;
}

bool AreaSession::groupBelongsTo(const QString &groupID, const Location &location) const
{
    const std::optional<Area> group = store().findArea(groupID);
    // An unknown identifier, or one that names an area that is not a group, counts as not
    // belonging.
    return group && group->isGroup() && group->location == location;
}

void AreaSession::applyCreationDefaults(Area &edited) const
{
    const std::optional<SidebarItem> &sidebar = selection().sidebar();
    if (!sidebar)
        return;
    // A sidebar entry whose identifier is no stored resort leaves the new area exactly as the
    // template made it.
    const std::optional<Resort> resort = store().findResort(sidebar->id);
    if (!resort)
        return;
    edited.resort = *resort;

    // The location is one of the resort's own: the first column's location when it
    // belongs to the resort, else the first park, else the first location of any type.
    const SelectionManager::Content &content = selection().content();
    std::optional<Location> location;
    if (content[0]) {
        // The column entry may be no location, or one of another resort. Both cases leave the
        // optional empty and fall through to the next choice.
        location = store().findLocation(content[0]->id);
        if (location && location->resort != *resort)
            location.reset();
    }
    if (!location)
        location = firstLocationOf(*resort, LocationType::park);
    if (!location)
        location = firstLocationOf(*resort, std::nullopt);
    if (location)
        edited.location = *location; // else "Create Area" waits for a resort with a location

    // Runs after the location is settled, because the group must belong to the location finally
    // chosen. If the first column's location was rejected and the first park taken instead, a
    // group of the rejected location is ignored.
    if (content[1]) {
        const std::optional<Area> group = store().findArea(content[1]->id);
        if (group && group->isGroup() && group->location == edited.location)
            edited.groupID = group->id;
    }
}

void AreaSession::applyEditRules(const Area &previous, Area &next) const
{
    bool groupCleared = false;
    // 1. Another resort was picked.
    if (next.resort != previous.resort && store().findResort(previous.resort->id)) {
        // Resort, location and group move together, since the old location belongs to the old
        // resort. With no park to move to, the resort pick itself is undone.
        if (const std::optional<Location> park = firstLocationOf(next.resort, LocationType::park)) {
            next.location = *park;
            next.groupID = Area::noAreaGroupAssigned();
            groupCleared = true;
        } else {
            next.resort = previous.resort;
        }
    }
    // 2. Another location: a group of another location is left.
    if (!groupCleared && next.location != previous.location && next.groupID != Area::noAreaGroupAssigned()
        && !groupBelongsTo(next.groupID, next.location))
        next.groupID = Area::noAreaGroupAssigned();
    // 3. A group with members stays a group.
    if (next.type != previous.type && previous.isGroup() && !canChangeType())
        next.type = previous.type;
}

bool AreaSession::itemValidFor(const Area &edited) const
{
    // Beyond the shared check, the edited location must still be stored with identical content,
    // and its resort must equal the edited one. A location deleted or altered in the store since
    // it was picked therefore makes the area invalid.
    if (!RecordSession::itemValidFor(edited))
        return false;
    const std::optional<Location> location = store().findLocation(edited.location->id);
    return location && *location == edited.location && location->resort == edited.resort;
}

Area AreaSession::makeStandIn(const QString &id) const
{
    // Keeps the requested identifier on an otherwise blank area, so the record stays identifiable
    // although the store holds none.
    Area standIn = Area::placeholder();
    standIn.id = id;
    return standIn;
}

void AreaSession::selectAfterSave(const Area &saved)
{
    // The path runs from location to area, the same column order applyCreationDefaults() reads
    // back.
    selection().select(resortItem(saved.resort), QList<ItemRepresentable>{toItem(saved.location), toItem(saved)});
}

void AreaSession::selectAfterDelete(const Area &deleted)
{
    // The path stops at the location, as the area itself is gone.
    selection().select(resortItem(deleted.resort), QList<ItemRepresentable>{toItem(deleted.location)});
}

void AreaSession::selectAfterCreate(const Area &given, const Area &created)
{
    Q_UNUSED(created)
    selection().select(resortItem(given.resort));
}
