/*
 * Shows a single icon tile as a widget that takes its fixed size from the image size. The setters
 * store their value and schedule a repaint, and painting hands the stored state to the shared tile
 * drawing, so the widget keeps no rendering of its own.
 */
#include "icons/IconView.h"

#include "style/VisualStyle.h"

#include <QPainter>

IconView::IconView(QWidget *parent)
    : IconView(QString(), VisualStyle::interfaceColor(), 64, false, parent)
{
}

IconView::IconView(const QString &icon, const QColor &background, qreal size, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_background(background)
    , m_size(size)
    , m_selected(selected)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IconView::setIcon(const QString &icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void IconView::setBackground(const QColor &background)
{
    if (m_background == background)
        return;
    m_background = background;
    update();
}

void IconView::setIconSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    // The size hint depends on the image size and the policy is fixed, so the layout must be told
    // or the widget keeps its old extent.
    updateGeometry();
    update();
}

void IconView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void IconView::setIconBackground(const IconTile::Background &environment)
{
    // Stored without a comparison, so setting an equal environment still repaints.
    m_environment = environment;
    update();
}

QSize IconView::sizeHint() const
{
    // Rounded up so that a fractional tile fits: size 20 gives 22.5 and a side of 23.
    const int side = qCeil(IconTile::tileSide(m_size));
    return {side, side};
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    IconTile::paint(&painter, QRectF(rect()), m_icon, tileColor(), m_size, m_selected);
}
