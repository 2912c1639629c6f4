/*
 * Gives filter bars a common padding, control font and background through free functions that each
 * bar calls on its own layout, controls and paint event.
 */
#include "navigation/FilterBarStyle.h"

#include <QBoxLayout>
#include <QPainter>
#include <QWidget>

namespace FilterBarStyle {

void applyLayout(QBoxLayout *layout)
{
    // The bar is only 32 high, so the padding shrinks vertically to fit the controls.
    layout->setContentsMargins(padding, 2, padding, 2);
}

QFont controlFont(const QFont &base)
{
    QFont font = base;
    // A font sized in pixels reports -1 here and keeps its size.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() - 1);
    return font;
}

void paintBackground(QWidget *bar)
{
    QPainter painter(bar);
    QColor background = bar->palette().color(QPalette::Window);
    background.setAlphaF(0.85f);
    painter.fillRect(bar->rect(), background);
    QColor divider = bar->palette().color(QPalette::WindowText);
    divider.setAlphaF(0.15f);
    // A pen of width 0 is cosmetic: the divider stays one pixel wide under any scaling.
    painter.setPen(QPen(divider, 0));
    painter.drawLine(bar->rect().bottomLeft(), bar->rect().bottomRight());
}

} // namespace FilterBarStyle
