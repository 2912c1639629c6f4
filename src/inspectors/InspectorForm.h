#pragma once

#include <QScrollArea>
#include <QWidget>

class QGridLayout;
class QLabel;

// The form grid of an editor: rows of a right-aligned label ending in a colon and
// content anchored at the leading edge, lines separated by dividers. Three columns:
// the labels, the content, and a narrow third cell (the identifier's status).
class InspectorForm : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InspectorForm)
public:
    static constexpr int verticalSpacing = 16;

    explicit InspectorForm(QWidget *parent = nullptr);

    QGridLayout *grid() const { return m_grid; }
    // The next free row of the grid.
    int nextRow() const;

    // InspectorRow: one row. With an empty label the label cell stays empty (the
    // column keeps its width, the row takes no height from it). `labelTopAnchor`
    // puts the label level with the top of tall content, else with its middle.
    // The content spans the content and the third column.
    QLabel *addRow(const QString &label, QWidget *content, bool labelTopAnchor = false);
    // A thin line across the whole form.
    QWidget *addDivider();

    // "Coordinates" -> "Coordinates:".
    static QString labelText(const QString &label);

private:
    QGridLayout *m_grid;
};

// Shows the form unscrolled while it fits the height it is given, and scrolls it
// vertically (with a scroll bar) when it does not. Never scrolls horizontally.
//
// The mouse wheel scrolls the form, also over its choice and number controls
// (combo boxes, spin boxes, sliders): turning it over one of them never changes
// the record. The keyboard and clicks still change their values.
class AdaptiveScrollArea : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdaptiveScrollArea)
public:
    explicit AdaptiveScrollArea(QWidget *form, QWidget *parent = nullptr);

    // Whether the form is scrolled now (it does not fit).
    bool isScrolling() const;
};
