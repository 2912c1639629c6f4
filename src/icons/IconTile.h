#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// The one way an icon is drawn: a white one-colour shape on a square tile with
// rounded corners, optionally ringed as selected. Used by IconView and by every
// item delegate that shows icons, so all of them look alike. Rendered tiles are
// cached, so repainting or scrolling does not render artwork again.
namespace IconTile {

// What a view passes down to the tiles drawn inside it (the icon background
// environment): when `overrideIconBackgroundColor` is true every tile takes
// `iconBackgroundColor` instead of the colour its caller gave.
struct Background
{
    QColor iconBackgroundColor; // invalid: the interface colour "Theme/Interface"
    bool overrideIconBackgroundColor = false;

    QColor resolvedIconBackgroundColor() const;
    // The colour a tile shows when its caller passes `background`.
    QColor tileColor(const QColor &background) const;
};

// Geometry for an image side `size`: the tile is 1.125 x size (the image covers
// 8/9 of it) with corner radius size / 4; the selection ring is 2 points wide,
// centred on the tile's outline.
constexpr qreal tileSide(qreal size) { return size * 1.125; }
constexpr qreal cornerRadius(qreal size) { return size / 4.0; }
constexpr qreal ringWidth = 2.0;
QRectF tileRect(const QRectF &bounds, qreal size);  // the tile, centred in bounds
QRectF imageRect(const QRectF &bounds, qreal size); // the image, centred in bounds

// Paints the tile for `icon` centred in `bounds`: filled with `fill`, ringed in
// `ringColor` when selected, the icon in white. A name outside the catalog
// paints the tile without a mark.
void paint(QPainter *painter, const QRectF &bounds, const QString &icon, const QColor &fill, qreal size,
           bool selected, const QColor &ringColor = QColor());

// The tile as a (cached) pixmap: tileSide(size) + ringWidth points square.
QPixmap pixmap(const QString &icon, const QColor &fill, qreal size, bool selected, const QColor &ringColor,
               qreal devicePixelRatio);

// The icon alone, `size` points square, tinted in `color` (cached).
QPixmap glyphPixmap(const QString &icon, qreal size, const QColor &color, qreal devicePixelRatio);
void paintGlyph(QPainter *painter, const QRectF &bounds, const QString &icon, const QColor &color);

// Drops every cached rendering (after a change of appearance).
void clearCache();

} // namespace IconTile
