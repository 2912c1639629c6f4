/*
 * Renders icons as pixmaps, either on a tile or as a bare glyph, and draws them with a caller's
 * painter. The two paint functions work out the painter's device scale, ask the matching pixmap
 * function for a rendering at that scale, and draw it into a rectangle in logical units. Both
 * pixmap functions share one cache, whose string keys start with a different word for each kind
 * and hold every input that changes the pixels. A new drawing parameter must therefore go into the
 * key as well.
 */
#include "icons/IconTile.h"

#include "icons/IconArtwork.h"
#include "style/VisualStyle.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

namespace IconTile {

namespace {

// Renderings kept: about 96 MB of pixels, enough for every catalog tile of the
// picker on a high-density screen.
QCache<QString, QPixmap> &cache()
{
    static QCache<QString, QPixmap> pixmaps(96 * 1024);
    return pixmaps;
}

int costInKilobytes(const QPixmap &pixmap)
{
    // Counts four bytes a pixel, in 64 bits so that the product cannot overflow an int. A 64-point
    // tile at ratio 2 is 148 pixels square and costs 85. The minimum of 1 keeps tiny pixmaps from
    // counting as free, which would let them pile up past the cache's limit.
    return std::max(1, int(qint64(pixmap.width()) * pixmap.height() * 4 / 1024));
}

qreal deviceScale(const QPainter *painter)
{
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QTransform &t = painter->worldTransform();
    // The length of the transform's first row is the horizontal scale even when rotated: at scale
    // 2 and 45 degrees both terms are about 1.41 and give 2. The floor of 0.01 keeps a collapsed
    // transform from producing a zero scale.
    return dpr * std::max(std::hypot(t.m11(), t.m12()), 0.01);
}

} // namespace

QColor Background::resolvedIconBackgroundColor() const
{
    return iconBackgroundColor.isValid() ? iconBackgroundColor : VisualStyle::interfaceColor();
}

QColor Background::tileColor(const QColor &background) const
{
    return overrideIconBackgroundColor ? resolvedIconBackgroundColor() : background;
}

QRectF tileRect(const QRectF &bounds, qreal size)
{
    const qreal side = tileSide(size);
    return QRectF(bounds.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

QRectF imageRect(const QRectF &bounds, qreal size)
{
    return QRectF(bounds.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
}

QPixmap pixmap(const QString &icon, const QColor &fill, qreal size, bool selected, const QColor &ringColor,
               qreal devicePixelRatio)
{
    // Resolved before the key is built, so that a changed accent colour leads to a new rendering
    // instead of the old one.
    const QColor ring = ringColor.isValid() ? ringColor : VisualStyle::accentColor();
    const QString key = QStringLiteral("tile|%1|%2|%3|%4|%5|%6")
                            .arg(icon)
                            .arg(size)
                            .arg(fill.rgba(), 0, 16)
                            .arg(selected ? ring.rgba() : 0u, 0, 16)
                            .arg(devicePixelRatio)
                            .arg(int(selected));
    if (const QPixmap *cached = cache().object(key))
        return *cached;

    // The ring straddles the tile's outline, so half its width lies outside on each side: size 64
    // gives a tile of 72 and an extent of 74.
    const qreal extent = tileSide(size) + ringWidth;
    QPixmap result(QSize(qCeil(extent * devicePixelRatio), qCeil(extent * devicePixelRatio)));
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is copied into the cache.
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        // Taken from the rounded-up pixel size, so the tile stays centred: at ratio 1.25, 92.5
        // pixels become 93, or 74.4 points.
        const QRectF bounds(0, 0, result.width() / devicePixelRatio, result.height() / devicePixelRatio);
        const QRectF tile = tileRect(bounds, size);
        QPainterPath shape;
        shape.setFillRule(Qt::WindingFill);
        shape.addRoundedRect(tile, cornerRadius(size), cornerRadius(size));
        painter.fillPath(shape, fill);
        if (selected) {
            QPen pen(ring, ringWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.strokePath(shape, pen);
        }
        const QRectF image = imageRect(bounds, size);
        const QSize pixels = (image.size() * devicePixelRatio).toSize();
        painter.drawImage(image, IconArtwork::instance().render(icon, pixels, Qt::white));
    }
    // The cache owns this copy and may delete it at once if it costs more than the limit, so the
    // local pixmap is what gets returned.
    cache().insert(key, new QPixmap(result), costInKilobytes(result));
    return result;
}

void paint(QPainter *painter, const QRectF &bounds, const QString &icon, const QColor &fill, qreal size,
           bool selected, const QColor &ringColor)
{
    const QPixmap tile = pixmap(icon, fill, size, selected, ringColor, deviceScale(painter));
    const qreal extent = tileSide(size) + ringWidth;
    // The target is in logical units, while the source rectangle is in the pixmap's own pixels.
    painter->drawPixmap(QRectF(bounds.center() - QPointF(extent / 2, extent / 2), QSizeF(extent, extent)), tile,
                        QRectF(tile.rect()));
}

QPixmap glyphPixmap(const QString &icon, qreal size, const QColor &color, qreal devicePixelRatio)
{
    const QString key = QStringLiteral("glyph|%1|%2|%3|%4").arg(icon).arg(size).arg(color.rgba(), 0, 16).arg(devicePixelRatio);
    if (const QPixmap *cached = cache().object(key))
        return *cached;
    const QSize pixels(qCeil(size * devicePixelRatio), qCeil(size * devicePixelRatio));
    QPixmap result = QPixmap::fromImage(IconArtwork::instance().render(icon, pixels, color));
    result.setDevicePixelRatio(devicePixelRatio);
    cache().insert(key, new QPixmap(result), costInKilobytes(result));
    return result;
}

void paintGlyph(QPainter *painter, const QRectF &bounds, const QString &icon, const QColor &color)
{
    // The shorter side keeps the glyph square and inside the bounds.
    const qreal size = std::min(bounds.width(), bounds.height());
    const QPixmap glyph = glyphPixmap(icon, size, color, deviceScale(painter));
    painter->drawPixmap(imageRect(bounds, size), glyph, QRectF(glyph.rect()));
}

void clearCache()
{
    cache().clear();
}

} // namespace IconTile
