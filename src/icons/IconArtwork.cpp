/*
 * Turns icon names into pictures of one colour. A map read once from the resources assigns glyphs
 * to names; render() draws the glyph's SVG and fills its shape with the wanted colour, or draws a
 * frame with initials when no glyph can be used. paint() works out how many device pixels its
 * target covers and goes through render() as well. Parsed SVGs are kept by glyph and shared by
 * later calls.
 */
#include "icons/IconArtwork.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

// Stays outside the unnamed namespace, because Q_INIT_RESOURCE declares a function that has to be
// found in the global one.
static void initArtworkResources()
{
    Q_INIT_RESOURCE(zefa_artwork);
}

namespace {

const QString iconPrefix = QStringLiteral("Icon/");
constexpr QStringView fallbackMark = u"-";

} // namespace

IconArtwork &IconArtwork::instance()
{
    static IconArtwork artwork;
    return artwork;
}

IconArtwork::IconArtwork()
{
    initArtworkResources();
    QFile map(QStringLiteral(":/artwork/icon-map.tsv"));
    if (!map.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("The icon artwork map is missing from the resources");
    const QString text = QString::fromUtf8(map.readAll());
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Skips a line without a tab (-1) and one with nothing before it (0), so a stored name has
        // text after its prefix.
        if (tab <= 0)
            continue;
        const QString name = iconPrefix + line.first(tab).toString();
        const QStringView glyph = line.sliced(tab + 1).trimmed();
        m_names.append(name);
        // The mark is stored as an empty glyph, which sends render() to the initials without
        // trying to load an SVG.
        m_glyphs.insert(name, glyph == fallbackMark ? QString() : glyph.toString());
    }
}

IconArtwork::~IconArtwork() = default;

QString IconArtwork::fallbackInitials(const QString &iconName)
{
    const QString name = iconName.startsWith(iconPrefix) ? iconName.sliced(iconPrefix.size()) : iconName;
    if (name.isEmpty())
        return {};
    // The first character plus the next capital or digit, so at most two: "Icon/CircleQuestion"
    // gives "CQ", "Icon/parking" gives "P".
    QString initials = name.first(1).toUpper();
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isUpper() || c.isDigit()) {
            initials.append(c);
            break;
        }
    }
    return initials;
}

QSvgRenderer *IconArtwork::renderer(const QString &glyph)
{
    auto found = m_renderers.constFind(glyph);
    if (found != m_renderers.constEnd())
        return found->get();
    auto renderer = std::make_shared<QSvgRenderer>(QStringLiteral(":/artwork/glyphs/%1.svg").arg(glyph));
    // A glyph that fails to load is kept as null, so later calls fall back at once. The cache owns
    // the renderer; callers only borrow the pointer.
    if (!renderer->isValid())
        renderer.reset();
    m_renderers.insert(glyph, renderer);
    return renderer.get();
}

void IconArtwork::paint(QPainter *painter, const QRectF &rect, const QString &iconName, const QColor &color)
{
    if (!contains(iconName) || rect.isEmpty())
        return;

    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QTransform &transform = painter->worldTransform();
    // The hypotenuse gives the horizontal scale even under rotation. A 16-unit square at a pixel
    // ratio of 2, scaled by 1.5, is rendered at 48 pixels.
    const qreal scale = dpr * std::max(std::hypot(transform.m11(), transform.m12()), 0.01);
    const QSize pixels((rect.size() * scale).toSize().expandedTo(QSize(1, 1)));
    painter->drawImage(rect, render(iconName, pixels, color));
}

QImage IconArtwork::render(const QString &iconName, QSize pixelSize, const QColor &color)
{
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the fill below colours wherever alpha is not zero.
    image.fill(Qt::transparent);
    if (!contains(iconName) || pixelSize.isEmpty())
        return image;

    ++m_renderCount;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF target(QPointF(0, 0), QSizeF(pixelSize));
    const QString glyph = glyphName(iconName);
    if (QSvgRenderer *svg = glyph.isEmpty() ? nullptr : renderer(glyph)) {
        svg->render(&painter, target);
        // One colour: keep only the shape's coverage, filled with the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(target, color);
    } else {
        paintFallback(&painter, target, iconName, color);
    }
    return image;
}

void IconArtwork::paintFallback(QPainter *painter, const QRectF &rect, const QString &iconName,
                                const QColor &color) const
{
    // A rounded square outline with the name's initials inside, in the glyphs' grid:
    // 24 units with a 2-unit margin.
    const qreal unit = std::min(rect.width(), rect.height()) / 24.0;
    // The pen is 2 units wide and centred on the edge, so the outline reaches 9.5 + 1 = 10.5 units
    // from the centre of the 24-unit grid.
    const QRectF frame = QRectF(rect.center() - QPointF(9.5 * unit, 9.5 * unit), QSizeF(19 * unit, 19 * unit));
    painter->save();
    painter->setPen(QPen(color, 2 * unit));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(frame, 4.5 * unit, 4.5 * unit);

    const QString initials = fallbackInitials(iconName);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    // Two initials get a smaller size to fit the frame: in a 48-pixel square a unit is 2, giving
    // 17 pixels for two and 22 for one. Qt rejects a pixel size of 0, hence the minimum.
    font.setPixelSize(std::max(1, int((initials.size() > 1 ? 8.5 : 11.0) * unit)));
    QPainterPath path;
    path.addText(0, 0, font, initials);
    const QRectF bounds = path.boundingRect();
    // Centres the drawn outline rather than the font's line box, which would leave capitals off
    // the middle.
    path.translate(frame.center() - bounds.center());
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPath(path);
    painter->restore();
}
