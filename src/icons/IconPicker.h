#pragma once

#include "model/IconCategory.h"
#include "model/IconCategoryUsage.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class FirestoreManager;
class IconGridView;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SearchField;

// One titled grid of the icon picker. Shows only the icons that match the search
// text; with none it shows nothing at all (no header, grid or divider).
class IconPickerSection : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconPickerSection)
public:
    IconPickerSection(const QStringList &icons, const std::optional<QString> &header, bool bottomDivider,
                      int columnCount, QWidget *parent = nullptr);

    const QStringList &icons() const { return m_icons; }
    std::optional<QString> header() const { return m_header; }
    bool hasBottomDivider() const { return m_bottomDivider; }
    // The icons shown now: the section's icons filtered by the search text.
    const QStringList &shownIcons() const;
    IconGridView *grid() const { return m_grid; }
    QLabel *headerLabel() const { return m_headerLabel; }

    void setSearchText(const QString &searchText);
    void setTileColor(const QColor &color);
    void setSelectedIcon(const QString &icon);

private:
    QStringList m_icons;
    std::optional<QString> m_header;
    bool m_bottomDivider;
    QLabel *m_headerLabel = nullptr;
    IconGridView *m_grid;
    QHBoxLayout *m_gridBox;
    QWidget *m_divider = nullptr;
};

// The popover content in which a record's icon is chosen from the catalog: a
// search field, "Clear Icon" and the sections: "Suggested Icons", one per icon
// category serving the usages (by the store's order), "Other Icons"; or, with
// `showAllIcons`, one section of every icon. Clicking an icon chooses it and
// dismisses the picker; "Copy Name" in a tile's context menu copies its short name.
class IconPicker : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconPicker)
public:
    struct Section
    {
        std::optional<QString> header;
        QStringList icons;
        bool bottomDivider = false;

        bool operator==(const Section &) const = default;
    };

    IconPicker(FirestoreManager *manager, const QString &icon, const QString &defaultIcon,
               const QStringList &searchSuggestions, const QList<IconCategoryUsage> &usage, bool showAllIcons,
               QWidget *parent = nullptr);

    // Opens a picker as a popover hanging from the middle of `anchor`'s bottom edge
    // (or of its top edge when there is more room above), within the screen; it
    // closes (and is deleted) when it dismisses or loses focus. The tiles take
    // `iconBackgroundColor`. While the user searches, the popover takes the height
    // of what it shows, its edge at the anchor staying where it is.
    static IconPicker *popUp(QWidget *anchor, FirestoreManager *manager, const QString &icon,
                             const QString &defaultIcon, const QStringList &searchSuggestions,
                             const QList<IconCategoryUsage> &usage, bool showAllIcons,
                             const QColor &iconBackgroundColor = QColor());

    // The icon being chosen (the caller's binding).
    QString icon() const { return m_icon; }
    // The catalog tile drawn as selected: the icon's catalog spelling.
    QString selectedTile() const;
    void setIcon(const QString &icon);
    QString defaultIcon() const { return m_defaultIcon; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &searchText);

    // The colour of every tile: the icon background colour of the place where the
    // picker is shown (invalid: the interface colour).
    void setIconBackgroundColor(const QColor &color);
    QColor tileColor() const;

    // Rules, computed anew on every change.
    static bool isSuggested(const QString &icon, const QStringList &searchSuggestions);
    bool isIconAvailable(const QString &icon) const;
    bool categoryMatchesUsage(const IconCategory &category) const;
    QList<Section> sections() const;

    SearchField *searchField() const { return m_searchField; }
    QPushButton *clearButton() const { return m_clearButton; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QList<IconPickerSection *> sectionViews() const;

    // Opens the context menu of an icon tile ("Copy Name") at a global position.
    void showIconMenu(const QString &icon, const QPoint &globalPos);

    static constexpr int columnCount = 7;
    static constexpr qreal tileIconSize = 64;
    static constexpr int maximumScrollHeight = 500;

Q_SIGNALS:
    // The user chose an icon (a tile or "Clear Icon").
    void iconChanged(const QString &icon);
    // The picker asks its popover to close.
    void dismissRequested();

private:
    void choose(const QString &icon);
    void dismiss();
    void rebuildSections();
    void updateScrollHeight();
    // Sizes the popover to its content and places it at its anchor, on the screen.
    void placePopover();

    QPointer<FirestoreManager> m_manager;
    QPointer<QWidget> m_anchor; // the popover's anchor; null when not a popover
    bool m_above = false;       // the popover hangs above its anchor
    QString m_icon;
    const QString m_defaultIcon;
    const QStringList m_searchSuggestions;
    const QList<IconCategoryUsage> m_usage;
    const bool m_showAllIcons;
    QString m_searchText;
    QColor m_iconBackgroundColor;
    QList<Section> m_sections;

    SearchField *m_searchField;
    QPushButton *m_clearButton;
    QScrollArea *m_scrollArea;
    QWidget *m_content;
    QVBoxLayout *m_sectionsLayout;
};
