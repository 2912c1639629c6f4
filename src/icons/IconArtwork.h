#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QRectF;
class QSvgRenderer;

// The artwork of the icon catalog. Each catalog name ("Icon/Park") is drawn by a
// glyph compiled into the program (see artwork/icon-map.tsv), or, where no glyph
// fits, by a fallback of its initials in a rounded shape. Artwork is a one-colour
// shape: it is always drawn in the colour asked for. Names outside the catalog
// draw nothing.
//
// GUI thread only.
class IconArtwork
{
public:
    static IconArtwork &instance();

    // Whether the name has artwork (every catalog name has).
    bool contains(const QString &iconName) const { return m_glyphs.contains(iconName); }
    // The glyph file's name for a catalog name ("ferris-wheel"); empty when the name
    // draws the fallback or is not in the catalog.
    QString glyphName(const QString &iconName) const { return m_glyphs.value(iconName); }
    bool hasGlyph(const QString &iconName) const { return !glyphName(iconName).isEmpty(); }
    // Every name the mapping lists, in its order.
    const QStringList &names() const { return m_names; }

    // The letters the fallback shows: the first character of the short name and the
    // next capital or digit after it ("CloneTrooperII" -> "CT", "R2-D2" -> "R2").
    static QString fallbackInitials(const QString &iconName);

    // Draws the artwork into `rect` in `color`; nothing for a name outside the catalog.
    void paint(QPainter *painter, const QRectF &rect, const QString &iconName, const QColor &color);
    // The artwork rendered at `pixelSize` in `color` (transparent where there is no shape).
    QImage render(const QString &iconName, QSize pixelSize, const QColor &color);
    // How many times artwork has been rendered (by render or paint) since start; the
    // benchmarks use it to show that scrolling draws from the tile cache.
    quint64 renderCount() const { return m_renderCount; }

private:
    IconArtwork();
    ~IconArtwork();
    Q_DISABLE_COPY_MOVE(IconArtwork)

    QSvgRenderer *renderer(const QString &glyph);
    void paintFallback(QPainter *painter, const QRectF &rect, const QString &iconName, const QColor &color) const;

    QStringList m_names;
    QHash<QString, QString> m_glyphs;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
    quint64 m_renderCount = 0;
};
