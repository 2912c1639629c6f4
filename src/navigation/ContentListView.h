#pragma once

#include "navigation/ContentRowDelegate.h"
#include "navigation/FocusFrameListView.h"
#include "navigation/core/ContentListModel.h"

class SelectionManager;

// Paints a content list: section headers as ContentSectionHeader bands, rows with
// the shared row look and a hairline divider along their top edge.
class ContentListDelegate : public ContentRowDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentListDelegate)

public:
    explicit ContentListDelegate(const SelectionManager &selection, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list of one content column. A click on a row selects its record at the
// row's column depth in the window's selection model and asks for the content
// focus; a click on a header that carries a record does the same for that record.
class ContentListView : public FocusFrameListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentListView)

public:
    ContentListView(SelectionManager &selection, int depth, QWidget *parent = nullptr);

    ContentListModel *contentModel() const { return m_model; }
    ContentListDelegate *contentDelegate() const { return m_delegate; }

    void setContents(ContentListContents contents);
    void setContentFocused(bool focused);

    // What a click on the row does.
    void activateRow(int row);

    // The rows that take a click (rows, and headers that carry a record), ascending.
    QList<int> selectableRows() const;
    // The row whose record this column has selected, or -1; a row just chosen with
    // the keyboard counts until its posted selection has run.
    int currentRow() const;

Q_SIGNALS:
    // A row or header was clicked: the content columns should take the focus.
    void contentFocusRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SelectionManager &m_selection;
    int m_pendingRow = -1;
    int m_pendingSelections = 0;
    int m_depth = 0;
    ContentListModel *m_model = nullptr;
    ContentListDelegate *m_delegate = nullptr;
    int m_pressedRow = -1;
};
