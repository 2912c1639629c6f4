/*
 * Checks the icon drawing from the catalog of names up to the widget. The artwork tests render
 * names directly, with a glyph or with fallback initials, while the tile tests paint one tile on a
 * larger transparent canvas and read single pixels, so that the tile's edge, corners, tint and
 * selection ring are measured exactly. Names outside the catalog serve as tiles without a mark,
 * which leaves the plain tile colour to compare with. The last tests cover the choice of
 * background colour, the widget that shows a tile and the reuse of rendered pixmaps.
 */
#include "tst_iconartwork.h"

#include "icons/IconArtwork.h"
#include "icons/IconTile.h"
#include "icons/IconView.h"
#include "model/Category.h"
#include "model/CategoryType.h"
#include "model/IconCategory.h"
#include "model/ImageAsset.h"
#include "style/VisualStyle.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {

// Paints one tile centred on a transparent image of side `canvas`.
QImage paintTile(const QString &icon, const QColor &fill, qreal size, bool selected, int canvas,
                 const QColor &ring = QColor())
{
    QImage image(canvas, canvas, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; after this fill, alpha 0 marks the pixels that the tile
    // did not reach.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    IconTile::paint(&painter, QRectF(0, 0, canvas, canvas), icon, fill, size, selected, ring);
    return image;
}

// Counts pixels with any alpha above zero, so half-transparent edges count as well.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

} // namespace

void TestIconArtwork::everyCatalogNameHasArtwork()
{
    IconArtwork &artwork = IconArtwork::instance();
    const QStringList catalog = ImageAsset::allIcons();
    // Pins the size of the catalog, so a name gained or lost shows up here.
    QCOMPARE(catalog.size(), 563);
    // The mapping file lists exactly the catalog, in catalog order.
    QCOMPARE(artwork.names(), catalog);

    for (const QString &icon : catalog) {
        const QString glyph = artwork.glyphName(icon);
        // A name without a glyph is allowed here, since it is drawn with its initials.
        if (!glyph.isEmpty()) {
            const QString resource = QStringLiteral(":/artwork/glyphs/%1.svg").arg(glyph);
            QVERIFY2(QFile::exists(resource), qPrintable(icon + u" -> " + resource));
            QVERIFY2(QSvgRenderer(resource).isValid(), qPrintable(resource));
        }
        // Glyph or fallback, every catalog name draws a visible shape.
        const QImage image = artwork.render(icon, QSize(24, 24), Qt::black);
        // More than 20 of the 576 pixels must be touched, which rules out an empty picture or a
        // stray dot.
        QVERIFY2(opaquePixels(image) > 20, qPrintable(icon));
    }
}

// Collects icons that the program refers to by a fixed name. For these a fallback with initials is
// not good enough: each must be in the catalog and have a glyph.
void TestIconArtwork::fixedImagesAreRealGlyphs_data()
{
    QTest::addColumn<QString>("icon");
    for (const QString &icon : {ImageResource::iconChevron(), ImageResource::iconCircleAdd(),
                                ImageResource::iconCircleQuestion(), ImageResource::iconCircleRemove(),
                                ImageResource::iconHidden(), ImageResource::iconSearch()})
        QTest::newRow(qPrintable(icon)) << icon;
    for (const Category &category : Category::allCases())
        QTest::addRow("category %s", qPrintable(category.stringValue())) << category.icon();
    for (const CategoryType &type : CategoryType::allCases())
        QTest::addRow("type %s", qPrintable(type.stringValue())) << type.icon();
    QTest::newRow("new icon category") << IconCategory::defaultIcon();
    // Record defaults and the fixed sidebar entries.
    for (const char *icon : {"Icon/Park", "Icon/Star", "Icon/Guide", "Icon/Sparks", "Icon/Character",
                             "Icon/Snowflake", "Icon/Theme"})
        QTest::newRow(icon) << QString::fromLatin1(icon);
}

void TestIconArtwork::fixedImagesAreRealGlyphs()
{
    QFETCH(QString, icon);
    QVERIFY(ImageAsset::allIcons().contains(icon));
    QVERIFY2(IconArtwork::instance().hasGlyph(icon), qPrintable(icon));
}

// The rows fit one rule: without the "Icon/" prefix, capitals and digits are taken from the left
// until there are two. "CloneTrooperII" gives C and T and stops before the final capitals,
// "X-Wing" skips the hyphen, and "Zindle" has only one to give.
void TestIconArtwork::fallbackInitials_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("initials");
    QTest::newRow("one word") << "Icon/Zindle" << "Z";
    QTest::newRow("two words") << "Icon/CloneTrooperII" << "CT";
    QTest::newRow("digit") << "Icon/R2-D2" << "R2";
    QTest::newRow("capital run") << "Icon/TIEFighter" << "TI";
    QTest::newRow("after hyphen") << "Icon/X-Wing" << "XW";
    QTest::newRow("number") << "Icon/1901" << "19";
}

void TestIconArtwork::fallbackInitials()
{
    QFETCH(QString, icon);
    QFETCH(QString, initials);
    QCOMPARE(IconArtwork::fallbackInitials(icon), initials);
}

void TestIconArtwork::fallbackIsDeterministic()
{
    IconArtwork &artwork = IconArtwork::instance();
    // Both names must lack a glyph, otherwise the comparisons below would not exercise the
    // fallback.
    QVERIFY(!artwork.hasGlyph(QStringLiteral("Icon/Zindle")));
    QVERIFY(!artwork.hasGlyph(QStringLiteral("Icon/Tivan")));
    const QImage first = artwork.render(QStringLiteral("Icon/Zindle"), QSize(48, 48), Qt::white);
    QCOMPARE(artwork.render(QStringLiteral("Icon/Zindle"), QSize(48, 48), Qt::white), first);
    // The initials differ, Z against T, so equal pictures would mean that the name is not drawn.
    QVERIFY(artwork.render(QStringLiteral("Icon/Tivan"), QSize(48, 48), Qt::white) != first);
}

// The side is nine eighths of the icon size and the radius a quarter of it: 64 gives 72 and 16.
void TestIconArtwork::tileGeometry_data()
{
    QTest::addColumn<qreal>("size");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("radius");
    QTest::newRow("64") << 64.0 << 72 << 16;
    QTest::newRow("16") << 16.0 << 18 << 4;
    QTest::newRow("32") << 32.0 << 36 << 8;
}

void TestIconArtwork::tileGeometry()
{
    QFETCH(qreal, size);
    QFETCH(int, side);
    QFETCH(int, radius);
    QCOMPARE(IconTile::tileSide(size), qreal(side));
    QCOMPARE(IconTile::cornerRadius(size), qreal(radius));

    // A tile without a mark, centred on a canvas 20 pixels larger than the tile.
    const int canvas = side + 20;
    // The margin is 10 pixels on each side. For size 64 the canvas is 92 wide, the tile covers
    // pixels 10 to 81 and the middle is 46. The name has no artwork, so even the centre shows the
    // tile colour.
    const QImage image = paintTile(QStringLiteral("Icon/NoSuchIcon"), Qt::red, size, false, canvas);
    const int left = 10;
    const int right = 10 + side - 1;
    const int mid = canvas / 2;
    QCOMPARE(image.pixelColor(mid, mid), QColor(Qt::red));
    // The tile spans exactly `side` pixels.
    QCOMPARE(image.pixelColor(left, mid), QColor(Qt::red));
    QCOMPARE(image.pixelColor(right, mid), QColor(Qt::red));
    QCOMPARE(qAlpha(image.pixel(left - 1, mid)), 0);
    QCOMPARE(qAlpha(image.pixel(right + 1, mid)), 0);
    // Rounded corners: the square's corner stays empty, the edge past the radius is filled.
    QCOMPARE(qAlpha(image.pixel(left, left)), 0);
    // The canvas is square, so "left" also serves as the top row. For size 64 this reads pixel 26
    // of row 10, where the corner's curve has ended.
    QCOMPARE(image.pixelColor(left + radius, left), QColor(Qt::red));
    QCOMPARE(image.pixelColor(left, right - radius), QColor(Qt::red));
}

void TestIconArtwork::glyphIsTintedWhite()
{
    // "Icon/Circle" is a filled disc: white at the centre whatever the artwork's colours.
    const QColor blue(0x20, 0x40, 0xC0);
    const QImage image = paintTile(QStringLiteral("Icon/Circle"), blue, 64, false, 92);
    QCOMPARE(image.pixelColor(46, 46), QColor(Qt::white));
    // Pixel 14 lies four pixels inside the tile's left edge and still outside the disc.
    QCOMPARE(image.pixelColor(14, 46), blue);
    // Every pixel is the tile colour, white, or a blend of the two: one colour only.
    for (int y = 10; y < 82; ++y) {
        for (int x = 10; x < 82; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels on the rounded corners are blended with the transparent canvas and would not
            // fit the formula.
            if (c.alpha() < 255)
                continue;
            // The red channel tells how far a pixel lies between tile colour (0) and white (1),
            // and green must lie equally far. Red 143 gives t = 111/223, about 0.5, so green
            // should be near 64 + 0.5 * 191 = 159. The tolerance of 2 absorbs rounding.
            const double t = double(c.red() - blue.red()) / (255 - blue.red());
            QVERIFY2(qAbs(c.green() - (blue.green() + t * (255 - blue.green()))) <= 2,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    // Other tints are as asked (the orange of the hidden mark, for instance).
    const QImage orange = IconArtwork::instance().render(QStringLiteral("Icon/Circle"), QSize(24, 24),
                                                         QColor(0xFF, 0x95, 0x00));
    QCOMPARE(orange.pixelColor(12, 12), QColor(0xFF, 0x95, 0x00));
}

void TestIconArtwork::selectionRingKeepsTheFrame()
{
    const QColor accent(0x00, 0x7A, 0xFF);
    // The accent is passed here too, which shows that the ring depends on the selection and not on
    // having a colour.
    const QImage plain = paintTile(QStringLiteral("Icon/NoSuchIcon"), Qt::red, 64, false, 92, accent);
    const QImage ringed = paintTile(QStringLiteral("Icon/NoSuchIcon"), Qt::red, 64, true, 92, accent);
    // The ring lies on the outline, one point outside and one inside the tile.
    QCOMPARE(qAlpha(plain.pixel(9, 46)), 0);
    // The tile starts at pixel 10, so 9 is the ring's outer point and 10 its inner one; at 12 the
    // tile colour is back.
    QCOMPARE(ringed.pixelColor(9, 46), accent);
    QCOMPARE(ringed.pixelColor(10, 46), accent);
    QCOMPARE(plain.pixelColor(10, 46), QColor(Qt::red));
    QCOMPARE(ringed.pixelColor(12, 46), QColor(Qt::red));

    IconView view(QStringLiteral("Icon/Park"), Qt::red, 64, false);
    const QSize frame = view.sizeHint();
    view.setSelected(true);
    // Selecting must not change the size hint, or the surrounding layout would shift.
    QCOMPARE(view.sizeHint(), frame);
    QCOMPARE(frame, QSize(72, 72));
}

void TestIconArtwork::nameOutsideCatalogDrawsEmptyTile()
{
    QVERIFY(!IconArtwork::instance().contains(QStringLiteral("Icon/Castle")));
    const QImage image = paintTile(QStringLiteral("Icon/Castle"), Qt::red, 64, false, 92);
    // Stays six pixels inside the tile, which spans 10 to 81. That clears the rounded corners:
    // (16,16) is about 14 from the curve's centre at (26,26), less than the radius of 16.
    for (int y = 16; y < 76; ++y) {
        for (int x = 16; x < 76; ++x)
            QCOMPARE(image.pixelColor(x, y), QColor(Qt::red));
    }
}

void TestIconArtwork::backgroundOverride()
{
    const IconTile::Background defaults;
    QVERIFY(!defaults.overrideIconBackgroundColor);
    // The default has a background colour, but without the override flag the tile keeps the colour
    // it was given.
    QCOMPARE(defaults.resolvedIconBackgroundColor(), VisualStyle::interfaceColor());
    QCOMPARE(defaults.tileColor(Qt::red), QColor(Qt::red));

    const IconTile::Background container{QColor(Qt::green), true};
    QCOMPARE(container.tileColor(Qt::red), QColor(Qt::green));
    const IconTile::Background notOverriding{QColor(Qt::green), false};
    QCOMPARE(notOverriding.tileColor(Qt::red), QColor(Qt::red));
}

void TestIconArtwork::iconViewUsesTheTile()
{
    IconView view(QStringLiteral("Icon/NoSuchIcon"), Qt::red, 64, false);
    view.resize(view.sizeHint());
    QCOMPARE(view.grab().toImage().pixelColor(36, 36), QColor(Qt::red));

    view.setIconBackground({QColor(Qt::blue), true});
    QCOMPARE(view.tileColor(), QColor(Qt::blue));
    // The new background must appear in the next grab, so a pixmap rendered for the old colour may
    // not be reused.
    QCOMPARE(view.grab().toImage().pixelColor(36, 36), QColor(Qt::blue));
}

void TestIconArtwork::renderingsAreCached()
{
    const QPixmap first = IconTile::pixmap(QStringLiteral("Icon/Park"), Qt::red, 64, false, QColor(), 1.0);
    const QPixmap second = IconTile::pixmap(QStringLiteral("Icon/Park"), Qt::red, 64, false, QColor(), 1.0);
    // Copies of a QPixmap share their cache key, so equal keys mean that the second call rendered
    // nothing new.
    QCOMPARE(second.cacheKey(), first.cacheKey());
    QVERIFY(IconTile::pixmap(QStringLiteral("Icon/Park"), Qt::blue, 64, false, QColor(), 1.0).cacheKey()
            != first.cacheKey());
    const QPixmap dense = IconTile::pixmap(QStringLiteral("Icon/Park"), Qt::red, 64, false, QColor(), 2.0);
    // At pixel ratio 2 this is 74 points: the 72-point tile and one point on each side, as far as
    // the selection ring reaches.
    QCOMPARE(dense.size(), QSize(148, 148));
}
