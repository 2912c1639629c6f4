/*
 * Repaints the whole viewport when focus comes or goes, since the frame runs along all its edges.
 */
#include "navigation/FocusFrameListView.h"

#include "navigation/ContentRowDelegate.h"

#include <QPainter>

void FocusFrameListView::paintEvent(QPaintEvent *event)
{
    // The rows go first, or they would cover the frame.
    QListView::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(viewport());
        ContentRow::paintFocusFrame(&painter, viewport()->rect(), palette());
    }
}

void FocusFrameListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void FocusFrameListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}
