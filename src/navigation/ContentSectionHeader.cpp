/*
 * Draws a section title on a tinted band, either as a widget or straight into a list through the
 * static paint(). Both ways share the same static font, height, band and colour functions, so they
 * look alike. A caller that paints into a list should reserve headerHeight() for the row, because
 * the text padding is worked out from it.
 */
#include "navigation/ContentSectionHeader.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Padding of the text inside the band: 12 + 1 above, 3 + 4 below.
constexpr int topPadding = 13;
constexpr int bottomPadding = 7;

} // namespace

ContentSectionHeader::ContentSectionHeader(const QString &text, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_selected(selected)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ContentSectionHeader::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

void ContentSectionHeader::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize ContentSectionHeader::sizeHint() const
{
    return {QFontMetrics(headerFont(font())).horizontalAdvance(m_text) + 2 * textOffset(),
            headerHeight(font())};
}

// A font sized in pixels reports a point size of -1, so only fonts sized in points are made
// smaller.
QFont ContentSectionHeader::headerFont(const QFont &base)
{
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() - 1);
    font.setBold(true);
    return font;
}

// The 3 taken off here comes back through the lift in bandRect(). With a font height of 16 the
// header is 33 and the band 36, which leaves 36 - 13 - 7 = 16 for the text.
int ContentSectionHeader::headerHeight(const QFont &base)
{
    return QFontMetrics(headerFont(base)).height() + topPadding + bottomPadding - 3;
}

QRect ContentSectionHeader::bandRect(const QRect &rect)
{
    return {rect.x() - 8, rect.y() - 3, rect.width() + 64, rect.height() + 3};
}

// The unselected band is a translucent tint of the text colour, so it adapts to light and dark
// palettes.
QColor ContentSectionHeader::backgroundColor(const QPalette &palette, bool selected)
{
    if (selected)
        return palette.color(QPalette::Active, QPalette::Highlight);
    QColor quinary = palette.color(QPalette::WindowText);
    quinary.setAlphaF(0.05f);
    return quinary;
}

QColor ContentSectionHeader::textColor(const QPalette &palette, bool selected)
{
    // Primary text when selected, secondary otherwise.
    QColor color = palette.color(QPalette::WindowText);
    if (!selected)
        color.setAlphaF(0.5f);
    return color;
}

void ContentSectionHeader::paint(QPainter *painter, const QRect &rect, const QString &text,
                                 bool selected, const QPalette &palette, const QFont &base)
{
    painter->save();
    // The band reaches past rect on the left, top and right, and the clip keeps it off
    // neighbouring rows. The text starts 8 inside rect (-8 + 16), and a long title is cut at the
    // edge without an ellipsis.
    painter->setClipRect(rect);
    const QRect band = bandRect(rect);
    painter->fillRect(band, backgroundColor(palette, selected));
    painter->setFont(headerFont(base));
    painter->setPen(textColor(palette, selected));
    const QRect textRect = band.adjusted(textOffset(), topPadding, -textOffset(), -bottomPadding);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

void ContentSectionHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, rect(), m_text, m_selected, palette(), font());
}
