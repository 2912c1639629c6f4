// Renders the icon artwork and the visual kit offscreen into one PNG, so the
// artwork can be judged at a glance:
//   zefa_gallery [output.png]
// Every catalog icon on its tile (rows cycle through the record colours), then the
// colour pickers, count badges, tinted interface marks and the empty states.
#include "icons/ContentUnavailableLabel.h"
#include "icons/IconColorPicker.h"
#include "icons/IconTile.h"
#include "model/ImageAsset.h"
#include "model/Theme.h"
#include "style/CountBadge.h"
#include "style/VisualStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

// drawCatalog places the icons by these sizes and main works out the image size from them, so a
// change here moves both together.
constexpr int margin = 16;
constexpr int columns = 20;
constexpr int cellWidth = 66;
constexpr int cellHeight = 64;
constexpr qreal iconSize = 36;

const QColor ink(0x3A, 0x3A, 0x3C);

void drawHeading(QPainter &painter, int x, int y, const QString &text)
{
    QFont font = VisualStyle::serifFontStyle(QApplication::font());
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(ink);
    // Given a point, drawText takes y as the baseline; adding the font's 18 pixels makes the
    // caller's y the top of the heading.
    painter.drawText(QPoint(x, y + 18), text);
}

void drawCaption(QPainter &painter, const QRect &rect, const QString &text)
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, text);
}

// Renders a widget at its size hint and returns the height used.
int drawWidget(QPainter &painter, QWidget &widget, const QPoint &at, const QSize &size = QSize())
{
    // The default QSize() is invalid and so selects the size hint. The widget is never shown, so
    // its size and polish are settled here before it is rendered.
    widget.resize(size.isValid() ? size : widget.sizeHint());
    widget.ensurePolished();
    // DrawChildren alone leaves out the window background, so the page colour stays visible behind
    // the widget.
    widget.render(&painter, at, QRegion(), QWidget::DrawChildren);
    return widget.height();
}

void drawCatalog(QPainter &painter, int top)
{
    const QStringList icons = ImageAsset::allIcons();
    QFont label = QApplication::font();
    label.setPixelSize(8);
    // Set once for all labels, which relies on IconTile::paint leaving the painter's font alone;
    // the pen is set anew for each label.
    painter.setFont(label);
    const auto colours = Theme::ItemColor::allCases();
    for (qsizetype i = 0; i < icons.size(); ++i) {
        // Icon 45 goes to column 5 of row 2: x = 16 + 5 * 66 = 346 and y = top + 2 * 64. Its row
        // takes the third colour.
        const int x = margin + int(i % columns) * cellWidth;
        const int y = top + int(i / columns) * cellHeight;
        const QColor fill = VisualStyle::color(colours[size_t(i / columns) % colours.size()]);
        IconTile::paint(&painter, QRectF(x, y, cellWidth, 44), icons.at(i), fill, iconSize, false);
        painter.setPen(ink);
        painter.drawText(QRect(x, y + 45, cellWidth, 14), Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(ImageAsset::shortName(icons.at(i)), Qt::ElideMiddle,
                                                          cellWidth - 2));
    }
}

void drawKit(QPainter &painter, int top, int width)
{
    drawHeading(painter, margin, top, QStringLiteral("Visual kit"));
    // The heading gets 36 pixels, the row of samples 100 and the empty states 200. The height in
    // main adds up the same numbers, so change them together.
    const int y = top + 36;

    // Colour pickers: a resort's (no colour: "Default") and a location's ("Inherit").
    IconColorPicker resortPicker(false);
    drawWidget(painter, resortPicker, QPoint(margin, y));
    drawCaption(painter, QRect(margin, y + 64, 220, 16), QStringLiteral("Colour picker, no colour"));
    IconColorPicker locationPicker(true);
    locationPicker.setIconColor(Theme::ItemColor(Theme::ItemColor::violet));
    drawWidget(painter, locationPicker, QPoint(margin + 240, y));
    drawCaption(painter, QRect(margin + 240, y + 64, 220, 16), QStringLiteral("Colour picker, violet"));

    // Count badges, plain and prominent.
    int x = margin + 500;
    const QList<std::pair<qint64, bool>> badges{{0, false}, {7, false}, {1234, false}, {42, true}, {12345, true}};
    for (const auto &[count, prominent] : badges) {
        CountBadge badge(count, prominent);
        drawWidget(painter, badge, QPoint(x, y + 8));
        // Badges differ in width, so each one is placed by those before it, and the caption below
        // spans whatever they took up.
        x += badge.width() + 12;
    }
    drawCaption(painter, QRect(margin + 500, y + 64, x - margin - 500, 16), QStringLiteral("Count badges"));

    // Tiles: selected, a name outside the catalog, small sizes; tinted interface marks.
    x = margin + 860;
    const QColor orange = VisualStyle::color(Theme::ItemColor(Theme::ItemColor::orange));
    IconTile::paint(&painter, QRectF(x, y, 56, 56), QStringLiteral("Icon/Park"), orange, 44, true);
    IconTile::paint(&painter, QRectF(x + 60, y, 56, 56), QStringLiteral("Icon/NoSuchIcon"), orange, 44, false);
    IconTile::paint(&painter, QRectF(x + 120, y + 10, 36, 36), QStringLiteral("Icon/Attraction"),
                    VisualStyle::interfaceColor(), 16, false);
    IconTile::paintGlyph(&painter, QRectF(x + 160, y + 18, 20, 20), ImageResource::iconHidden(), orange);
    IconTile::paintGlyph(&painter, QRectF(x + 184, y + 18, 20, 20), ImageResource::iconChevron(),
                         VisualStyle::tertiaryColor());
    drawCaption(painter, QRect(x, y + 64, 220, 16), QStringLiteral("Selected, unknown, marks"));

    // Empty states.
    const int statesTop = y + 100;
    NoSearchResultsView noResults(QStringLiteral("Monorail"));
    // The two states share the width: at 1352 pixels the left one runs from 16 to 676 and the
    // right one from 676 to 1336, which leaves the margin free.
    drawWidget(painter, noResults, QPoint(margin, statesTop), QSize(width / 2 - margin, 200));
    ContentUnavailableView noIcons(
        new ContentUnavailableLabel(QStringLiteral("No Icons"), ImageResource::iconCircleQuestion()));
    drawWidget(painter, noIcons, QPoint(width / 2, statesTop), QSize(width / 2 - margin, 200));
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform when the application object is made, so the variable has to be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has by now taken its own options out of argv, so argv[1] is the first argument
    // left over.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery.png");

    // Rounds up so that a part-filled row counts: 45 icons give (45 + 19) / 20 = 3 rows.
    const int rows = int((ImageAsset::allIcons().size() + columns - 1) / columns);
    const int width = columns * cellWidth + 2 * margin;
    const int catalogTop = margin + 36;
    const int kitTop = catalogTop + rows * cellHeight + 12;
    const int height = kitTop + 36 + 100 + 200 + margin;

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the drawing does not cover all of them.
    image.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawHeading(painter, margin, margin,
                QStringLiteral("Icon catalog: %1 icons").arg(ImageAsset::allIcons().size()));
    drawCatalog(painter, catalogTop);
    drawKit(painter, kitTop, width);
    // The painter has to let go of the image before it is saved. A failed save shows in the exit
    // code.
    painter.end();
    return image.save(output) ? 0 : 1;
}
