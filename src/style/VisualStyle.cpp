/*
 * Turns the application's palette and the asset colours into concrete colours, and builds small
 * styled pieces for views: serif fonts, plain labels, dividers, shortened tooltips and wider
 * message boxes. Nothing is cached here: a colour is worked out from the palette at the time of
 * the call, so a caller that keeps one has to ask again after the palette changes. The asset
 * colours pass through isDarkAppearance(), and the text colours are one palette colour at three
 * opacities.
 */
#include "style/VisualStyle.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>

namespace VisualStyle {

bool isDarkAppearance()
{
    // Lightness runs from 0 to 255, so the halfway point divides dark from light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor color(const AssetColor &asset)
{
    return QColor::fromRgba(asset.rgba(isDarkAppearance()));
}

QColor color(Theme::ItemColor itemColor)
{
    return color(itemColor.color());
}

QColor interfaceColor()
{
    return color(ColorResource::themeInterface());
}

QColor accentColor()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

namespace {

QColor textWithOpacity(qreal opacity)
{
    QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    // This replaces the opacity the palette colour had; the two are not multiplied.
    text.setAlphaF(float(opacity));
    return text;
}

} // namespace

QColor primaryColor()
{
    return textWithOpacity(0.85);
}

QColor secondaryColor()
{
    return textWithOpacity(0.5);
}

QColor tertiaryColor()
{
    return textWithOpacity(0.26);
}

QFont serifFontStyle(QFont font)
{
    // The families are tried in this order, and the style hint steers the substitute when none of
    // them is installed. The size of the given font is kept.
    font.setFamilies({QStringLiteral("Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("Times")});
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::Bold);
    return font;
}

void applySerifFontStyle(QWidget *widget)
{
    widget->setFont(serifFontStyle(widget->font()));
}

QLabel *plainTextLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The format is set before the text, so markup in it is not detected and rendered even once.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    // A plain frame draws its line in the WindowText colour, which is why the tertiary colour goes
    // into that role.
    palette.setColor(QPalette::WindowText, tertiaryColor());
    line->setPalette(palette);
    return line;
}

QString toolTipText(const QString &text)
{
    QStringList lines;
    bool cut = false;
    for (QString rest : text.split(u'\n')) {
        while (!cut) {
            // Checked before a line is added, so exactly six lines pass uncut and a seventh, even
            // an empty one, sets cut.
            if (lines.size() == toolTipMaximumLines) {
                cut = true;
                break;
            }
            if (rest.size() <= toolTipLineLength) {
                lines.append(rest);
                break;
            }
            // The search starts at index 80, so a space right there still allows a full line of
            // 80. Without a space, or with one just at index 0, the line is split at 80; this
            // keeps end above zero and the loop moving.
            qsizetype end = rest.lastIndexOf(u' ', toolTipLineLength);
            if (end <= 0)
                end = toolTipLineLength;
            // A character outside the basic plane stays whole.
            if (rest.at(end - 1).isHighSurrogate())
                --end;
            lines.append(rest.left(end));
            // The space at the break is dropped, as the line break takes its place; a split inside
            // a word loses nothing.
            rest = rest.mid(rest.at(end) == u' ' ? end + 1 : end);
        }
        if (cut)
            break;
    }
    if (cut) {
        // The ellipsis counts towards the limit: a line of 80 is shortened to 79 first, or to 78
        // when index 78 holds the first half of a surrogate pair.
        QString &last = lines.last();
        if (last.size() >= toolTipLineLength)
            last.truncate(last.at(toolTipLineLength - 2).isHighSurrogate() ? toolTipLineLength - 2 : toolTipLineLength - 1);
        last.append(u'\u2026');
    }
    return lines.join(u'\n');
}

void fitTitle(QMessageBox *box)
{
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid)
        return;
    // The title bar's text, its buttons and the frame around it: the title's own
    // width and room for the controls on either side.
    QFont titleFont = box->font();
    // Measured in bold so that a title bar with a bold font has room too. The title is read now,
    // so it must be set before this call.
    titleFont.setBold(true);
    int needed = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 8 * box->fontMetrics().height();
    // A very long title (a record's name) is left to the title bar to cut.
    if (const QScreen *screen = box->screen())
        needed = std::min(needed, screen->availableGeometry().width() * 3 / 4);
    // An empty spacer in a new last row, across all columns, widens the grid without adding height
    // of its own.
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace VisualStyle
