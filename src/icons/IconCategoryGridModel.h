#pragma once

#include "model/IconCategory.h"
#include "platform/DocumentDatabase.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class FirestoreManager;

// The rules of the icon-category grid, without widgets: which category it shows,
// its edit mode, the edited icon set, the two icon lists and their searches, and
// saving.
//
// The grid is handed the identifier of the category selected in the first content
// column. Its baseline is the store's record with that identifier, followed as the
// store changes, so a save never writes back what another editor or an earlier
// save has replaced: Save writes the baseline with only the icon set changed. Once
// the record is gone from the store, Save is disabled.
//
// Icon names compare by canonical equivalence: a name spelled in another
// normalisation form is the catalog's name.
class IconCategoryGridModel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconCategoryGridModel)
public:
    explicit IconCategoryGridModel(FirestoreManager &store, QObject *parent = nullptr);

    // The category handed in (nullopt: none). Another identifier drops unsaved
    // changes and shows that category, in the current mode; the same identifier, or
    // none, keeps the edited icons, the mode and both searches.
    void setCategoryID(const std::optional<QString> &id);
    std::optional<QString> categoryID() const { return m_handed ? m_categoryID : std::nullopt; }

    // Whether the grid shows a category: one is handed in and its record is known
    // (stored now, or stored until it went away).
    bool hasCategory() const { return m_handed && m_baseline.has_value(); }
    // The stored record (its last known state once it is gone).
    const std::optional<IconCategory> &baseline() const { return m_baseline; }
    bool isRecordGone() const { return m_gone; }
    // What Save writes: the baseline with the edited icon set.
    IconCategory editedCategory() const;
    const QSet<QString> &editedIcons() const { return m_editedIcons; }

    bool isEditing() const { return m_editing; }
    // The edited icon set differs from the stored one (canonically compared).
    bool isModified() const;
    // "Save Changes" is enabled: modified, and the record is still stored.
    bool canSave() const { return hasCategory() && !m_gone && isModified(); }

    // The catalog icons of the edited set, in catalog order (top pane), and the other
    // catalog icons, in name order (bottom pane). Names outside the catalog are in
    // neither, and stay in the set.
    const QStringList &icons() const { return m_icons; }
    const QStringList &availableIcons() const { return m_availableIcons; }
    // Both lists filtered by their own search text.
    const QStringList &shownIcons() const { return m_shownIcons; }
    const QStringList &shownAvailableIcons() const { return m_shownAvailableIcons; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString availableIconsSearchText() const { return m_availableSearchText; }
    void setAvailableIconsSearchText(const QString &text);
    // "Add All" is offered while the bottom search holds text, enabled while it finds
    // some available icon.
    bool isAddAllShown() const { return !m_availableSearchText.isEmpty(); }
    bool canAddAll() const { return !m_shownAvailableIcons.isEmpty(); }

    // Actions.
    void startEditing();
    void cancelEditing();
    void saveChanges();
    void removeIcon(const QString &name); // only while editing
    void addIcon(const QString &name);
    void addAllIcons();

    // The bottom pane's order: the catalog sorted by name.
    static const QStringList &catalogByName();

Q_SIGNALS:
    // The shown category, its presence in the store or its stored record changed.
    void categoryChanged();
    void editingChanged(bool editing);
    void iconListsChanged();
    // A shown list or its search text changed.
    void shownIconsChanged();
    void shownAvailableIconsChanged();
    void canSaveChanged(bool canSave);
    // A save failed: the edit is back in the grid, in edit mode when the grid still
    // shows that category.
    void saveFailed(const IconCategory &record, const DatabaseError &error);

private:
    void followStore();
    void setEditing(bool editing);
    void setEditedIcons(const QSet<QString> &icons);
    // Recompute a shown list; true when it changed.
    bool updateShownIcons();
    bool updateShownAvailableIcons();
    void updateCanSave();

    QPointer<FirestoreManager> m_store;
    bool m_handed = false;
    std::optional<QString> m_categoryID;
    std::optional<IconCategory> m_baseline;
    bool m_gone = false;
    QSet<QString> m_editedIcons;
    bool m_editing = false;
    bool m_canSave = false;
    QString m_searchText;
    QString m_availableSearchText;
    QStringList m_icons;
    QStringList m_availableIcons;
    QStringList m_shownIcons;
    QStringList m_shownAvailableIcons;
};
