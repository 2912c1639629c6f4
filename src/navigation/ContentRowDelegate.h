#pragma once

#include "model/AssetColor.h"
#include "navigation/core/ContentRowLook.h"
#include "navigation/core/ContentRowRoles.h"

#include <QString>
#include <QStyledItemDelegate>

#include <optional>

class QPainter;
class QPalette;
class SelectionManager;

// Paints the rows of the sidebar and of the content columns: an icon tile, the title
// with optional lines above and below it, and for content rows a trailing count
// badge, chevron or hidden mark, in the colours of the look rules
// (navigation/core/ContentRowLook.h). paint() draws one row; ContentRowDelegate
// paints list rows from a model's roles (navigation/core/ContentRowRoles.h).
namespace ContentRow {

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
