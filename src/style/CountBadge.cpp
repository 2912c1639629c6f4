/*
 * Draws a number inside a capsule whose width follows the localized text, and wraps that drawing
 * in a widget. Size, font, text and painting are static functions that take the count, the
 * prominence and a base font, so they work without a widget. The widget holds just the count and
 * the prominence, and passes them with its own font to those functions. Whatever can alter the
 * text or its width has to ask for a new layout as well as a repaint.
 */
#include "style/CountBadge.h"

#include "style/VisualStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

CountBadge::CountBadge(qint64 count, bool prominent, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
    , m_prominent(prominent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text(count));
}

// An unchanged count costs no layout or repaint. Otherwise the accessible name is renewed too,
// because it holds the formatted text and does not follow m_count by itself.
void CountBadge::setCount(qint64 count)
{
    if (m_count == count)
        return;
    m_count = count;
    setAccessibleName(text(count));
    updateGeometry();
    update();
}

void CountBadge::setProminent(bool prominent)
{
    if (m_prominent == prominent)
        return;
    m_prominent = prominent;
    // Bold digits can be wider than normal ones, so the size hint may change along with the
    // colours.
    updateGeometry();
    update();
}

QString CountBadge::text(qint64 count)
{
    return QLocale().toString(count);
}

QFont CountBadge::font(const QFont &base, bool prominent)
{
    // A base font set in pixels reports a point size of -1 and keeps its size. A 10 point font
    // becomes 9, and one of 6.5 stops at the floor of 6.
    QFont font = base;
    // The callout style: a point below the body text.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(font.pointSizeF() - 1, 6.0));
    font.setWeight(prominent ? QFont::Bold : QFont::Normal);
    return font;
}

QSize CountBadge::size(qint64 count, bool prominent, const QFont &base)
{
    const QFontMetrics metrics(font(base, prominent));
    // A single digit narrower than 24 still gets 24, which makes the badge 36 wide with its
    // padding; longer numbers widen it.
    const int textWidth = std::max(minimumTextWidth, metrics.horizontalAdvance(text(count)));
    return {textWidth + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void CountBadge::paint(QPainter *painter, const QRectF &rect, qint64 count, bool prominent, const QFont &base)
{
    const QSizeF badgeSize = size(count, prominent, base);
    // The badge keeps its own size whatever the size of rect, so a smaller rect is overdrawn
    // equally on both sides.
    const QRectF badge(rect.center() - QPointF(badgeSize.width() / 2, badgeSize.height() / 2), badgeSize);

    QColor fill = prominent ? VisualStyle::accentColor() : VisualStyle::primaryColor();
    QColor outline = fill;
    // The accent colour gets a fixed opacity, while the plain badge scales the one its colour has:
    // 0.85 becomes 0.085 for the fill and 0.1275 for the outline.
    fill.setAlphaF(prominent ? 0.75f : 0.1f * fill.alphaF());
    outline.setAlphaF(prominent ? 0.9f : 0.15f * outline.alphaF());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Half the height as radius turns the short sides into half circles.
    const qreal radius = badge.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(badge, radius, radius);
    painter->fillPath(capsule, fill);
    QPen pen(outline, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->strokePath(capsule, pen);

    painter->setFont(font(base, prominent));
    painter->setPen(prominent ? VisualStyle::primaryColor() : VisualStyle::secondaryColor());
    painter->drawText(badge, Qt::AlignCenter, text(count));
    painter->restore();
}

// QWidget::font() is named in full because the static font() of this class hides it.
QSize CountBadge::sizeHint() const
{
    // One more point each way so the outline is not clipped.
    return size(m_count, m_prominent, QWidget::font()) + QSize(2, 2);
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, QRectF(rect()), m_count, m_prominent, QWidget::font());
}

void CountBadge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
}

bool CountBadge::event(QEvent *event)
{
    // Digit grouping depends on the locale, so the text can change while the count stays the same.
    if (event->type() == QEvent::LocaleChange) {
        setAccessibleName(text(m_count));
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}
