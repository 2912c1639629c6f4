/*
 * Builds a grid of round colour swatches and turns clicks and key presses into one colour choice.
 * A swatch paints itself and reports its colour through the callback given at construction; the
 * picker holds the choice and pushes the checked state back into the swatches. A click and the
 * Space key both end in choose(), which updates the swatches before it emits iconColorChanged.
 * Keyboard focus stays on the picker itself, so the position of the focus ring is an index kept
 * apart from the chosen colour.
 */
#include "icons/IconColorPicker.h"

#include "icons/IconTile.h"
#include "style/VisualStyle.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal selectionPadding = 3;
constexpr qreal selectionLineWidth = 2;
// A line of 2 puts 2 / 2 = 1 point outside the outline, which just fits the overhang of 1; a line
// of 3 would need 1.5 and be cut off at the button's edge.
static_assert(ItemColorSelectionButton::overhang >= selectionLineWidth / 2);

} // namespace

ItemColorSelectionButton::ItemColorSelectionButton(std::optional<Theme::ItemColor> color, bool selected,
                                                   bool inheritsColor, Action action, qreal padding,
                                                   qreal lineWidth, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_selected(selected)
    , m_inheritsColor(inheritsColor)
    , m_action(std::move(action))
    , m_selectionPadding(padding)
    , m_selectionLineWidth(lineWidth)
{
    setFixedSize(extent, extent);
    setCursor(Qt::PointingHandCursor);
    // The picker takes the focus for all of its swatches.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(swatchName());
    setAccessibleName(swatchName());
    setCheckable(true);
    setChecked(selected);
    // A checkable button has already toggled itself when clicked arrives, so the handler first
    // restores the state from m_selected and then lets the action change it through setSelected().
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The swatch stays checked only while it is the choice; the picker decides.
        setChecked(m_selected);
        // Calling an empty std::function would throw, so a swatch may be built without an action.
        if (m_action)
            m_action(m_color);
    });
}

void ItemColorSelectionButton::setSelected(bool selected)
{
    // Returning early is enough because the clicked handler keeps the checked state in step with
    // m_selected.
    if (m_selected == selected)
        return;
    m_selected = selected;
    setChecked(selected);
    update();
}

void ItemColorSelectionButton::setFocusMarked(bool marked)
{
    if (m_focusMarked == marked)
        return;
    m_focusMarked = marked;
    update();
}

QString ItemColorSelectionButton::swatchName() const
{
    if (m_color)
        return m_color->title();
    return m_inheritsColor ? tr("Inherit") : tr("Default");
}

// Limits clicks to a disc of radius 12 around the centre: the corner (0, 0) of the 26-point button
// lies about 18.4 from (13, 13) and misses.
bool ItemColorSelectionButton::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return std::hypot(d.x(), d.y()) <= side / 2.0;
}

void ItemColorSelectionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(overhang, overhang, side, side);
    // With a padding of 3 the disc is 24 - 6 = 18 points across, which leaves a gap between it and
    // the ring.
    const QRectF disc = bounds.adjusted(m_selectionPadding, m_selectionPadding, -m_selectionPadding,
                                        -m_selectionPadding);
    QColor fill;
    if (m_color) {
        fill = VisualStyle::color(*m_color);
    } else {
        fill = VisualStyle::secondaryColor();
        // Scales the colour's own alpha instead of replacing it, so a translucent secondary colour
        // becomes fainter still.
        fill.setAlphaF(0.25f * fill.alphaF());
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);

    if (!m_color) {
        // The "xmark" symbol, small.
        const qreal arm = disc.width() * 0.2;
        QPen pen(VisualStyle::secondaryColor(), 1.5, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const QPointF c = disc.center();
        painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    }

    if (m_selected || m_focusMarked) {
        // The focus colour wins on a swatch that is both chosen and focused.
        const QColor color = m_focusMarked ? palette().color(QPalette::Highlight) : VisualStyle::secondaryColor();
        QPen ring(color, m_selectionLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        ring.setMiterLimit(10);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // Stroked along the swatch's outline: half of the line lies outside.
        QPainterPath circle;
        circle.addEllipse(bounds);
        painter.drawPath(circle);
    }
}

IconColorPicker::IconColorPicker(bool inheritsColor, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(tr("Color"));
    setFocusPolicy(Qt::StrongFocus);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // Cells are 24 points apart by the default spacing; each button reaches
    // `overhang` into that spacing on both sides for its ring.
    grid->setHorizontalSpacing(std::max(0, grid->horizontalSpacing() - 2 * ItemColorSelectionButton::overhang));
    grid->setVerticalSpacing(std::max(0, grid->verticalSpacing() - 2 * ItemColorSelectionButton::overhang));

    // The empty colour comes first, so index 0 is the no-colour swatch; it starts selected to
    // match the empty m_iconColor.
    std::vector<std::optional<Theme::ItemColor>> colors{std::nullopt};
    for (const Theme::ItemColor color : Theme::ItemColor::allCases())
        colors.emplace_back(color);

    for (const auto &color : colors) {
        auto *swatch = new ItemColorSelectionButton(
            color, !color.has_value(), inheritsColor,
            [this](std::optional<Theme::ItemColor> chosen) { choose(chosen); }, selectionPadding,
            selectionLineWidth, this);
        if (color)
            swatch->setObjectName(color->id());
        const int index = int(m_swatches.size());
        // Fills row by row: index 6 ends row 0, index 9 lands in row 1, column 2.
        grid->addWidget(swatch, index / columnCount, index % columnCount);
        m_swatches.append(swatch);
    }
    for (int column = 0; column < columnCount; ++column)
        grid->setColumnMinimumWidth(column, ItemColorSelectionButton::extent);
}

void IconColorPicker::setIconColor(std::optional<Theme::ItemColor> color)
{
    m_iconColor = color;
    for (ItemColorSelectionButton *swatch : std::as_const(m_swatches)) {
        // Comparing has_value() first ensures that both optionals hold a colour before either is
        // dereferenced.
        const bool selected = swatch->color().has_value() == color.has_value()
                              && (!color || swatch->color()->stringValue() == color->stringValue());
        swatch->setSelected(selected);
    }
}

void IconColorPicker::choose(std::optional<Theme::ItemColor> color)
{
    setIconColor(color);
    // Without focus the ring is left alone, since focusInEvent() moves it to the chosen swatch
    // anyway.
    if (hasFocus())
        markFocus(selectedSwatch());
    Q_EMIT iconColorChanged(color);
}

int IconColorPicker::selectedSwatch() const
{
    for (qsizetype i = 0; i < m_swatches.size(); ++i) {
        if (m_swatches.at(i)->isSelected())
            return int(i);
    }
    // With no swatch selected, the keyboard starts at the first one.
    return 0;
}

// Visits all swatches so that the previous one loses its ring; without focus it clears every ring
// but still stores the index.
void IconColorPicker::markFocus(int index)
{
    m_focused = std::clamp(index, 0, int(m_swatches.size()) - 1);
    for (qsizetype i = 0; i < m_swatches.size(); ++i)
        m_swatches.at(i)->setFocusMarked(hasFocus() && i == m_focused);
}

void IconColorPicker::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    markFocus(selectedSwatch());
}

void IconColorPicker::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    markFocus(m_focused);
}

void IconColorPicker::keyPressEvent(QKeyEvent *event)
{
    const int last = int(m_swatches.size()) - 1;
    // A target outside 0 to last leaves the ring in place: with 13 swatches, Down from 3 gives 10,
    // but from 8 it gives 15 and is ignored. Left from 7 gives 6, the end of the row above.
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        target = m_focused - 1;
        break;
    case Qt::Key_Right:
        target = m_focused + 1;
        break;
    case Qt::Key_Up:
        target = m_focused - columnCount;
        break;
    case Qt::Key_Down:
        target = m_focused + columnCount;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_Space:
        event->accept();
        choose(m_swatches.at(m_focused)->color());
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the ring cannot move, so an arrow key at the edge does not pass on to the
    // parent widget.
    event->accept();
    if (target >= 0 && target <= last)
        markFocus(target);
}
