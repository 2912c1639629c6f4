/*
 * Fills in RecordSession's hooks for locations, with the resort as the common thread: creation
 * defaults take it from the sidebar, and the selection after an action returns to it.
 */
#include "inspectors/sessions/LocationSession.h"

LocationSession::LocationSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                                 QObject *parent)
    : RecordSession(store, selection, context, Location::placeholder(), parent)
{
}

QString LocationSession::itemTypeLabel() const
{
    return tr("Location");
}

bool LocationSession::showDeleteButton() const
{
    // Asks about the given record, not the edited copy, so typing a different identifier does not
    // change the answer.
    return !store().isReferred(given());
}

Location LocationSession::makeTemplate() const
{
    return Location::makeNew(store().resorts());
}

void LocationSession::applyCreationDefaults(Location &edited) const
{
    const std::optional<SidebarItem> &sidebar = selection().sidebar();
    if (!sidebar)
        return;
    // A sidebar entry whose id matches no resort leaves the template's resort in place. Only the
    // edited copy is changed, so a differing resort makes the session count as modified.
    if (const std::optional<Resort> resort = store().findResort(sidebar->id))
        edited.resort = *resort;
}

Location LocationSession::makeStandIn(const QString &id) const
{
    return Location::placeholder(id);
}

void LocationSession::selectAfterSave(const Location &saved)
{
    selection().select(resortItem(saved.resort), QList<ItemRepresentable>{toItem(saved)});
}

void LocationSession::selectAfterDelete(const Location &deleted)
{
    selection().select(resortItem(deleted.resort));
}

void LocationSession::selectAfterCreate(const Location &given, const Location &created)
{
    Q_UNUSED(created)
    // The template's resort, in the creation windows' own selection.
    selection().select(resortItem(given.resort));
}
