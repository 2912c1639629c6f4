/*
 * Turns a stored category record and the user's edits into the two icon lists the grid shows.
 * setCategoryID and followStore take the record from the store as the baseline; the edit actions
 * build a changed copy of the icon set. Both routes end in setEditedIcons, which rebuilds the
 * lists, filters them and then emits the signals. Whether saving is possible follows from
 * comparing the edited set with the baseline, so updateCanSave has to run after a change to either
 * of them.
 */
#include "icons/IconCategoryGridModel.h"

#include "icons/IconSearch.h"
#include "model/ImageAsset.h"
#include "store/FirestoreManager.h"

#include <algorithm>

namespace {

// Two spellings of one name fall together here, so the result can be smaller than the input.
QSet<QString> composedNames(const QSet<QString> &names)
{
    QSet<QString> result;
    result.reserve(names.size());
    for (const QString &name : names)
        result.insert(ImageAsset::composedName(name));
    return result;
}

bool sameNames(const QSet<QString> &a, const QSet<QString> &b)
{
    // The direct comparison comes first and spares composing both sets when they are identical.
    return a == b || composedNames(a) == composedNames(b);
}

// An "é" stored as one code point equals an "e" followed by a combining accent.
bool sameIdentifier(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

IconCategoryGridModel::IconCategoryGridModel(FirestoreManager &store, QObject *parent)
    : QObject(parent)
    , m_store(&store)
{
    connect(&store, &FirestoreManager::iconCategoriesChanged, this, &IconCategoryGridModel::followStore);
    // The set is already empty, but the call still builds the lists: the whole catalog becomes
    // available.
    setEditedIcons({});
}

const QStringList &IconCategoryGridModel::catalogByName()
{
    // Sorted once, on the first call; later calls return the same list. QString compares by code
    // unit, so "Z" comes before "a".
    static const QStringList sorted = [] {
        QStringList names = ImageAsset::allIcons();
        std::sort(names.begin(), names.end());
        return names;
    }();
    return sorted;
}

IconCategory IconCategoryGridModel::editedCategory() const
{
    IconCategory record = m_baseline.value_or(IconCategory());
    record.icons = m_editedIcons;
    return record;
}

bool IconCategoryGridModel::isModified() const
{
    return m_baseline && !sameNames(m_editedIcons, m_baseline->icons);
}

void IconCategoryGridModel::setCategoryID(const std::optional<QString> &id)
{
    if (!id) {
        // Only the flag is cleared. Identifier, baseline and edited icons stay, so handing in the
        // same category again resumes the edit.
        if (m_handed) {
            m_handed = false;
            Q_EMIT categoryChanged();
            updateCanSave();
        }
        return;
    }
    const bool sameCategory = m_categoryID && sameIdentifier(*m_categoryID, *id);
    m_handed = true;
    m_categoryID = id;
    if (sameCategory) {
        followStore();
        // followStore stays silent when the record is unchanged, but the grid may just have come
        // back from showing no category, so the signal is sent here in any case.
        Q_EMIT categoryChanged();
        updateCanSave();
        return;
    }
    // Another category: unsaved changes to the previous one are dropped; the mode
    // and both searches stay.
    m_baseline = m_store ? m_store->findIconCategory(*id) : std::nullopt;
    // A record not found in the store leaves the baseline empty but does not count as gone;
    // followStore takes it up once it appears.
    m_gone = false;
    setEditedIcons(m_baseline ? m_baseline->icons : QSet<QString>());
    Q_EMIT categoryChanged();
    updateCanSave();
}

void IconCategoryGridModel::followStore()
{
    if (!m_categoryID || !m_store)
        return;
    const std::optional<IconCategory> stored = m_store->findIconCategory(*m_categoryID);
    if (!stored) {
        // Reported once. The baseline is kept, so the grid goes on showing the last known state
        // while canSave turns false.
        if (m_baseline && !m_gone) {
            m_gone = true;
            Q_EMIT categoryChanged();
            updateCanSave();
        }
        return;
    }
    // The store's signal may concern another category. A record that returns unchanged after being
    // gone still has to pass, to clear m_gone.
    if (m_baseline && !m_gone && *stored == *m_baseline)
        return;
    // The edited icons follow the stored ones unless the user has changed them in
    // edit mode: an edit is never replaced from elsewhere.
    const bool keepEdit = m_baseline && m_editing && !sameNames(m_editedIcons, m_baseline->icons);
    // keepEdit must be worked out before this line, against the old baseline. With baseline {A,
    // B}, edited {A} and a stored record that now has {A, B, C}, the edit stays {A} and is
    // compared with the new record from here on.
    m_baseline = stored;
    m_gone = false;
    if (!keepEdit)
        setEditedIcons(stored->icons);
    Q_EMIT categoryChanged();
    updateCanSave();
}

void IconCategoryGridModel::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged(editing);
}

void IconCategoryGridModel::setEditedIcons(const QSet<QString> &icons)
{
    // Both lists are empty only before the first build, given a catalog with entries; without this
    // test the constructor's empty set would return early.
    const bool first = m_icons.isEmpty() && m_availableIcons.isEmpty();
    if (!first && icons == m_editedIcons)
        return;
    m_editedIcons = icons;

    const QSet<QString> listed = composedNames(icons);
    // Catalog names are composed, so they compare with the composed set directly.
    QStringList top;
    for (const QString &name : ImageAsset::allIcons()) {
        if (listed.contains(name))
            top.append(name);
    }
    QStringList bottom;
    bottom.reserve(catalogByName().size() - top.size());
    for (const QString &name : catalogByName()) {
        if (!listed.contains(name))
            bottom.append(name);
    }
    // A name outside the catalog changes the set but neither list. No list signal is sent then,
    // though saving may still become possible, so updateCanSave runs regardless.
    const bool listsChanged = top != m_icons || bottom != m_availableIcons;
    m_icons = std::move(top);
    m_availableIcons = std::move(bottom);
    if (listsChanged) {
        // The shown lists first, so that every signal sees all lists current.
        const bool shownChanged = updateShownIcons();
        const bool shownAvailableChanged = updateShownAvailableIcons();
        Q_EMIT iconListsChanged();
        if (shownChanged)
            Q_EMIT shownIconsChanged();
        if (shownAvailableChanged)
            Q_EMIT shownAvailableIconsChanged();
    }
    updateCanSave();
}

bool IconCategoryGridModel::updateShownIcons()
{
    QStringList shown = IconSearch::filterIcons(m_icons, m_searchText);
    if (shown == m_shownIcons)
        return false;
    m_shownIcons = std::move(shown);
    return true;
}

bool IconCategoryGridModel::updateShownAvailableIcons()
{
    QStringList shown = IconSearch::filterIcons(m_availableIcons, m_availableSearchText);
    if (shown == m_shownAvailableIcons)
        return false;
    m_shownAvailableIcons = std::move(shown);
    return true;
}

void IconCategoryGridModel::updateCanSave()
{
    // The last reported value is kept, so listeners hear about real changes only.
    const bool value = canSave();
    if (value == m_canSave)
        return;
    m_canSave = value;
    Q_EMIT canSaveChanged(value);
}

void IconCategoryGridModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_shownIcons = IconSearch::filterIcons(m_icons, m_searchText);
    // Emitted even when the same icons remain: the no-results state names the text.
    Q_EMIT shownIconsChanged();
}

void IconCategoryGridModel::setAvailableIconsSearchText(const QString &text)
{
    if (text == m_availableSearchText)
        return;
    m_availableSearchText = text;
    m_shownAvailableIcons = IconSearch::filterIcons(m_availableIcons, m_availableSearchText);
    // Emitted even when the same icons remain: "Add All" and the no-results state
    // follow the text.
    Q_EMIT shownAvailableIconsChanged();
}

void IconCategoryGridModel::startEditing()
{
    if (hasCategory())
        setEditing(true);
}

void IconCategoryGridModel::cancelEditing()
{
    setEditing(false);
    // Edit mode has already ended here, so listeners of editingChanged still see the edited lists;
    // the restored ones follow with their own signals.
    if (m_baseline)
        setEditedIcons(m_baseline->icons);
}

void IconCategoryGridModel::saveChanges()
{
    if (!m_editing || !canSave() || !m_store)
        return;
    // The record is copied before any signal goes out, and the callback holds this copy, so a
    // failed save brings back exactly what was sent.
    const IconCategory record = editedCategory();
    // From here on followStore no longer protects the edit, and a second save is refused because
    // m_editing is false.
    setEditing(false);
    // The answer may arrive after the model is destroyed; the guarded pointer is null then and the
    // callback returns.
    QPointer<IconCategoryGridModel> self(this);
    m_store->saveIconCategory(record, [self, record](std::optional<DatabaseError> error) {
        if (!self || !error)
            return;
        // The edit comes back, ready to be saved again, when its category is still shown.
        if (self->m_handed && self->m_categoryID && sameIdentifier(*self->m_categoryID, record.id)) {
            // The set may have been replaced by a store change while the save was under way, so it
            // is put back before edit mode starts.
            self->setEditedIcons(record.icons);
            self->setEditing(true);
        }
        Q_EMIT self->saveFailed(record, *error);
    });
}

void IconCategoryGridModel::removeIcon(const QString &name)
{
    if (!m_editing)
        return;
    const QString composed = ImageAsset::composedName(name);
    QSet<QString> icons = m_editedIcons;
    // Removes all spellings of the name, since the stored set may hold it in more than one form.
    icons.removeIf([&](const QString &listed) { return ImageAsset::composedName(listed) == composed; });
    setEditedIcons(icons);
}

void IconCategoryGridModel::addIcon(const QString &name)
{
    const QString composed = ImageAsset::composedName(name);
    for (const QString &listed : std::as_const(m_editedIcons)) {
        if (ImageAsset::composedName(listed) == composed)
            return;
    }
    QSet<QString> icons = m_editedIcons;
    // The catalog's own spelling is stored where there is one; another name goes in as given.
    icons.insert(ImageAsset::catalogName(name).value_or(name));
    setEditedIcons(icons);
}

void IconCategoryGridModel::addAllIcons()
{
    // Every shown available icon is a catalog name the set does not hold.
    QSet<QString> icons = m_editedIcons;
    for (const QString &name : std::as_const(m_shownAvailableIcons))
        icons.insert(name);
    // Called once after the loop: it replaces the very list the loop reads, and listeners get one
    // round of signals for the whole batch.
    setEditedIcons(icons);
}
