/*
 * Turns a model index into a drawn list row. The delegate's paint() reads the index's roles into a
 * Data, gets the row's Look from the SelectionManager and hands both to ContentRow::paint().
 * layoutRow() decides where each part goes, and both the painting and the tooltip test take their
 * text width from it, so the two agree on when a line is cut short. The delegate caches no row
 * data: changed roles or a changed selection show at the next repaint.
 */
#include "navigation/ContentRowDelegate.h"

#include "icons/IconTile.h"
#include "model/ImageAsset.h"
#include "style/CountBadge.h"
#include "style/VisualStyle.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPalette>
#include <QToolTip>
#include <QtMath>

namespace ContentRow {

QFont titleFont(const QFont &base)
{
    return VisualStyle::serifFontStyle(base);
}

// Scales the size of base, so a 13 point list font gives captions of 10.14 points; the other font
// attributes come from titleFont().
QFont captionFont(const QFont &base)
{
    QFont font = titleFont(base);
    font.setPointSizeF(base.pointSizeF() * 0.78);
    return font;
}

namespace {

constexpr int spacing = 8;
constexpr int trailingInset = 8;

// 24 * 1.125 gives a tile of 27 by 27, slightly larger than the iconSize handed to
// IconTile::paint().
int tileSide()
{
    return qRound(iconSize * 1.125);
}

void paintTile(QPainter *painter, const QRect &rect, const QString &icon, const QColor &color)
{
    IconTile::paint(painter, QRectF(rect), icon, color, iconSize, false);
}

// Where the parts of a row go.
struct Layout
{
    QRect tile;
    // The mark, the chevron and the badge stay null when the row does not show them, and paint()
    // tests isNull() to skip them.
    QRectF hiddenMark;
    QRectF chevron;
    QRect badge;
    QRect text; // the text block's column
};

// Gives the tile the leading edge, then lets each trailing part move the right edge inwards; the
// text gets what remains. A Content row of 300 by 32 at the origin has its tile at x 16 to 42 and
// its text from 51. A chevron covers 260 to 291, so without a badge the text ends at 252.
Layout layoutRow(const QRect &rect, const Data &data, Kind kind, const QFont &baseFont)
{
    Layout layout;
    const int side = tileSide();
    QRect content = rect.adjusted(horizontalInset, 0, kind == Kind::Sidebar ? -horizontalInset : -trailingInset, 0);
    // QRect::center() rounds down when the height is even, hence the + 1: in a row of 32 the tile
    // covers y 3 to 29.
    layout.tile = QRect(content.left(), content.center().y() - side / 2 + 1, side, side);
    content.setLeft(layout.tile.right() + 1 + spacing);

    // Trailing group, laid out from the right edge.
    if (kind == Kind::Content) {
        int right = content.right();
        // The hidden mark takes precedence over the chevron, so a row never shows both.
        if (data.hiddenStatus) {
            // "Icon/Hidden" fitted into a frame 64/3 points high, 4 points in from either side.
            const qreal h = 64.0 / 3.0;
            layout.hiddenMark = QRectF(right - 4 - h, content.center().y() - h / 2 + 0.5, h, h);
            // The mark has a fractional left edge, and rounding down keeps the next part clear of
            // it: from a right edge of 291 the mark starts at about 265.67 and right becomes 261.
            right = qFloor(layout.hiddenMark.left()) - 4;
        } else if (!data.hideDisclosureIndicator) {
            // "Icon/Chevron" fitted into a frame as high as the row, at its trailing edge.
            layout.chevron = QRectF(right - rowHeight + 1, rect.top(), rowHeight, rowHeight);
            right = qFloor(layout.chevron.left());
        }
        if (data.showCount) {
            // The size depends on the count, the flag and the font, so paint() must pass
            // CountBadge the same three values for the badge to fit this rectangle.
            const QSize size = CountBadge::size(data.count, false, baseFont);
            layout.badge = QRect(right - size.width(), content.center().y() - size.height() / 2, size.width(),
                                 size.height());
            right = layout.badge.left();
        }
        // The gap is taken off even without a trailing part: the text of a bare row 300 wide ends
        // at 283.
        content.setRight(right - spacing);
    }
    layout.text = content;
    return layout;
}

} // namespace

// Measures each line in the font that paint() uses for it. One line that is too wide is enough to
// return all of them, including those that fit.
QString truncatedText(const QRect &rect, const Data &data, Kind kind, const QFont &baseFont)
{
    const int width = layoutRow(rect, data, kind, baseFont).text.width();
    const QFontMetrics title(titleFont(baseFont));
    const QFontMetrics caption(captionFont(baseFont));
    QStringList lines;
    bool cut = false;
    const auto add = [&](const std::optional<QString> &text, const QFontMetrics &metrics) {
        // Skipped lines leave no blank line in the joined text.
        if (!text || text->isEmpty())
            return;
        lines << *text;
        cut = cut || metrics.horizontalAdvance(*text) > width;
    };
    add(data.titlePrefix, caption);
    add(data.title, title);
    add(data.titleSuffix, caption);
    return cut ? lines.join(QLatin1Char('\n')) : QString();
}

void paint(QPainter *painter, const QRect &rect, const Data &data, const Look &look, Kind kind,
           const QPalette &palette, const QFont &baseFont)
{
    // The view draws its rows with one painter, so the font, pen and render hint set here must not
    // carry over to the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    if (look.background != Background::None)
        painter->fillRect(rect, backgroundColor(look.background, palette));

    const Layout layout = layoutRow(rect, data, kind, baseFont);
    paintTile(painter, layout.tile, data.icon, assetColor(data.tileColor, palette));
    if (!layout.hiddenMark.isNull())
        IconTile::paintGlyph(painter, layout.hiddenMark, ImageResource::iconHidden(), hiddenMarkColor(look));
    if (!layout.chevron.isNull())
        IconTile::paintGlyph(painter, layout.chevron, ImageResource::iconChevron(), chevronColor(look, palette));
    if (!layout.badge.isNull())
        CountBadge::paint(painter, QRectF(layout.badge), data.count, false, baseFont);
    const QRect content = layout.text;

    // Text block: prefix, title and suffix, each on one line, centred as a block.
    const QFont title = titleFont(baseFont);
    const QFont caption = captionFont(baseFont);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics captionMetrics(caption);
    const bool hasPrefix = data.titlePrefix && !data.titlePrefix->isEmpty();
    const bool hasSuffix = data.titleSuffix && !data.titleSuffix->isEmpty();
    // Each extra line overlaps its neighbour by one pixel. With a title height of 17 and a caption
    // height of 13, a title with a prefix makes 17 + 12 = 29, so in a row at y 0 the block starts
    // at 15 - 14 + 1 = 2.
    int blockHeight = titleMetrics.height();
    if (hasPrefix)
        blockHeight += captionMetrics.height() - 1;
    if (hasSuffix)
        blockHeight += captionMetrics.height() - 1;
    int y = rect.center().y() - blockHeight / 2 + 1;
    // Moves y down after drawing, so the calls below must run from the top line to the bottom one.
    auto line = [&](const QString &text, const QFont &font, const QFontMetrics &metrics, const QColor &color) {
        painter->setFont(font);
        painter->setPen(color);
        const QRect lineRect(content.left(), y, content.width(), metrics.height());
        painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(text, Qt::ElideRight, content.width()));
        y += metrics.height() - 1;
    };
    if (hasPrefix)
        line(*data.titlePrefix, caption, captionMetrics, captionColor(look, palette));
    line(data.title, title, titleMetrics, titleColor(look, palette));
    if (hasSuffix)
        line(*data.titleSuffix, caption, captionMetrics, captionColor(look, palette));

    painter->restore();
}

void paintFocusFrame(QPainter *painter, const QRect &rect, const QPalette &palette)
{
    painter->save();
    // The Active group keeps the accent colour even when the palette's current group is another
    // one.
    QPen pen(palette.color(QPalette::Active, QPalette::Highlight), focusFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width keeps the line inside: a rectangle of 100 by
    // 50 is stroked along (1, 1) with a size of 98 by 48.
    const qreal inset = focusFrameWidth / 2.0;
    painter->drawRect(QRectF(rect).adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

Data dataFromIndex(const QModelIndex &index)
{
    Data data;
    // An index without this role yields a default ItemRepresentable rather than an error.
    const auto item = index.data(ItemRole).value<ItemRepresentable>();
    data.icon = item.icon;
    data.tileColor = item.color;
    data.title = item.title;
    const QString prefix = index.data(TitlePrefixRole).toString();
    const QString suffix = index.data(TitleSuffixRole).toString();
    if (!prefix.isEmpty())
        data.titlePrefix = prefix;
    if (!suffix.isEmpty())
        data.titleSuffix = suffix;
    data.showCount = index.data(ShowCountRole).toBool();
    data.count = index.data(CountRole).toInt();
    data.hideDisclosureIndicator = index.data(HideDisclosureIndicatorRole).toBool();
    data.hiddenStatus = index.data(HiddenStatusRole).toBool();
    return data;
}

} // namespace ContentRow

// The selection is held by reference, so the SelectionManager must outlive the delegate.
ContentRowDelegate::ContentRowDelegate(const SelectionManager &selection, ContentRow::Kind kind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_selection(selection)
    , m_kind(kind)
{
}

ContentRowDelegate::~ContentRowDelegate() = default;

// Sidebar rows are matched by id alone and ignore m_contentFocused.
ContentRow::Look ContentRowDelegate::lookFor(const QModelIndex &index) const
{
    const auto item = index.data(ContentRow::ItemRole).value<ItemRepresentable>();
    if (m_kind == ContentRow::Kind::Sidebar)
        return ContentRow::sidebarRowLook(m_selection, item.id);
    return ContentRow::contentRowLook(m_selection, item, m_contentFocused);
}

void ContentRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ContentRow::paint(painter, option.rect, ContentRow::dataFromIndex(index), lookFor(index), m_kind, option.palette,
                      option.font);
}

// Answers tooltip requests for rows that carry an item; other events and indexes go to the base
// class.
bool ContentRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.data(ContentRow::ItemRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = ContentRow::truncatedText(option.rect, ContentRow::dataFromIndex(index), m_kind, option.font);
    if (text.isEmpty()) {
        // A tooltip still open from another row would otherwise stay while the pointer is over a
        // row that fits.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // Passing the row's rectangle makes the tooltip close when the pointer leaves the row.
    QToolTip::showText(event->globalPos(), VisualStyle::toolTipText(text), view->viewport(), option.rect);
    return true;
}

// The height is the same for every index. The width follows the view's rectangle, with 200 as the
// fallback when the option has none yet.
QSize ContentRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index)
    return {option.rect.width() > 0 ? option.rect.width() : 200, ContentRow::rowHeight};
}
