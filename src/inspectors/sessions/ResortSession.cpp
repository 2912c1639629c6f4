#include "inspectors/sessions/ResortSession.h"

ResortSession::ResortSession(FirestoreManager &store, SelectionManager &selection, EditingContext context,
                             QObject *parent)
    : RecordSession(store, selection, context, Resort::placeholder(), parent)
{
}

QString ResortSession::itemTypeLabel() const
{
    return tr("Resort");
}

bool ResortSession::showDeleteButton() const
{
    return !store().isReferred(given());
}

Resort ResortSession::makeTemplate() const
{
    return Resort::makeNew();
}

Resort ResortSession::makeStandIn(const QString &id) const
{
    return Resort::placeholder(id);
}

void ResortSession::selectAfterDelete(const Resort &deleted)
{
    // Clearing the selection keeps it from staying on the resort that was just deleted.
    Q_UNUSED(deleted)
    selection().resetSelection();
}

void ResortSession::selectAfterCreate(const Resort &given, const Resort &created)
{
    Q_UNUSED(given)
    selection().select(resortItem(created));
}
