#pragma once

#include "model/AssetColor.h"
#include "model/ItemRepresentable.h"

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

class QPainter;
class QPalette;
class SelectionManager;

// The shared look of the rows of the sidebar and of the content columns: an icon
// tile, the title with optional lines above and below it, and for content rows a
// trailing count badge, chevron or hidden mark. The deepest selection is drawn on
// the accent colour with white text; a selection above it on the unemphasised
// selection background with normal text.
//
// The rules (which background, which text colours) are plain functions, so they can
// be checked without a widget; paint() draws one row from them, and
// ContentRowDelegate paints list rows from a model's roles.
namespace ContentRow {

enum class Background { None, Accent, Unemphasized };

struct Look
{
    Background background = Background::None;
    // Drawn as the deepest selection: white text on the accent colour.
    bool emphasised = false;

    bool operator==(const Look &) const = default;
};

// A content row: selected when its record is in a content slot, emphasised when it
// is the primary record and the content columns have the focus.
Look contentRowLook(bool selected, bool primary, bool contentFocused);
Look contentRowLook(const SelectionManager &selection, const ItemRepresentable &item, bool contentFocused);
// A sidebar row: selected when it is the selected entry, emphasised while no content
// slot holds a record.
Look sidebarRowLook(bool selected, bool contentEmpty);
Look sidebarRowLook(const SelectionManager &selection, const QString &id);

// Whether a palette is a dark appearance (chooses the asset colours' dark values).
bool isDark(const QPalette &palette);
QColor assetColor(const AssetColor &color, const QPalette &palette);

QColor backgroundColor(Background background, const QPalette &palette); // invalid for None
QColor titleColor(const Look &look, const QPalette &palette);
QColor captionColor(const Look &look, const QPalette &palette); // prefix and suffix lines
QColor chevronColor(const Look &look, const QPalette &palette);
QColor hiddenMarkColor(const Look &look);

enum class Kind {
    Content, // 16 points leading inset, trailing group
    Sidebar, // 16 points on both sides, no trailing group, serif on the whole row
};

constexpr int rowHeight = 32;
constexpr int iconSize = 24;
constexpr int horizontalInset = 16;

// What one row shows.
struct Data
{
    QString icon;
    AssetColor tileColor;
    QString title;
    std::optional<QString> titlePrefix;
    std::optional<QString> titleSuffix;
    bool showCount = false;
    int count = 0;
    bool hideDisclosureIndicator = false;
    bool hiddenStatus = false;
};

// The serif bold font of row titles, at the size of `base`.
QFont titleFont(const QFont &base);
QFont captionFont(const QFont &base);

void paint(QPainter *painter, const QRect &rect, const Data &data, const Look &look, Kind kind,
           const QPalette &palette, const QFont &baseFont);

// The whole text of a row (prefix, title and suffix, one per line) when a line of it
// does not fit the row and is drawn cut short; empty when everything shows.
QString truncatedText(const QRect &rect, const Data &data, Kind kind, const QFont &baseFont);

// Model roles read by ContentRowDelegate.
enum Role {
    ItemRole = Qt::UserRole + 100, // ItemRepresentable: id, title, icon and tile colour
    TitlePrefixRole,               // QString, absent or empty for none
    TitleSuffixRole,               // QString, absent or empty for none
    ShowCountRole,                 // bool
    CountRole,                     // int
    HideDisclosureIndicatorRole,   // bool
    HiddenStatusRole,              // bool
};

// The frame with which a list shows that it holds the keyboard focus: a line in the
// accent colour along the inside of its rectangle.
constexpr int focusFrameWidth = 2;
void paintFocusFrame(QPainter *painter, const QRect &rect, const QPalette &palette);

// Row data from a model index's roles.
Data dataFromIndex(const QModelIndex &index);

} // namespace ContentRow


// Paints rows of a list whose model offers the ContentRow roles. The selection state
// comes from the window's SelectionManager, not from the view's own selection.
class ContentRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentRowDelegate)
public:
    ContentRowDelegate(const SelectionManager &selection, ContentRow::Kind kind, QObject *parent = nullptr);
    ~ContentRowDelegate() override;

    // Content rows draw their emphasis only while the content columns have the focus.
    void setContentFocused(bool focused) { m_contentFocused = focused; }
    bool contentFocused() const { return m_contentFocused; }

    ContentRow::Look lookFor(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A row whose text is cut short shows the whole text as its tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    const SelectionManager &m_selection;
    ContentRow::Kind m_kind;
    bool m_contentFocused = true;
};
