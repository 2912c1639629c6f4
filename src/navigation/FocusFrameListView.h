#pragma once

#include <QListView>

// A list that draws the focus frame over its rows while it holds the keyboard focus,
// so the user sees which list the arrow keys move.
class FocusFrameListView : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusFrameListView)
public:
    using QListView::QListView;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
