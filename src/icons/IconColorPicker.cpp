#include "icons/IconColorPicker.h"

#include "icons/IconTile.h"
#include "icons/VisualStyle.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal selectionPadding = 3;
constexpr qreal selectionLineWidth = 2;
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
    setFocusPolicy(Qt::TabFocus);
    setToolTip(swatchName());
    setAccessibleName(swatchName());
    setCheckable(true);
    setChecked(selected);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The swatch stays checked only while it is the choice; the picker decides.
        setChecked(m_selected);
        if (m_action)
            m_action(m_color);
    });
}

void ItemColorSelectionButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setChecked(selected);
    update();
}

QString ItemColorSelectionButton::swatchName() const
{
    if (m_color)
        return m_color->title();
    return m_inheritsColor ? tr("Inherit") : tr("Default");
}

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
    const QRectF disc = bounds.adjusted(m_selectionPadding, m_selectionPadding, -m_selectionPadding,
                                        -m_selectionPadding);
    QColor fill;
    if (m_color) {
        fill = VisualStyle::color(*m_color);
    } else {
        fill = VisualStyle::secondaryColor();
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

    if (m_selected) {
        QPen ring(VisualStyle::secondaryColor(), m_selectionLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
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
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // Cells are 24 points apart by the default spacing; each button reaches
    // `overhang` into that spacing on both sides for its ring.
    grid->setHorizontalSpacing(std::max(0, grid->horizontalSpacing() - 2 * ItemColorSelectionButton::overhang));
    grid->setVerticalSpacing(std::max(0, grid->verticalSpacing() - 2 * ItemColorSelectionButton::overhang));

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
        const bool selected = swatch->color().has_value() == color.has_value()
                              && (!color || swatch->color()->stringValue() == color->stringValue());
        swatch->setSelected(selected);
    }
}

void IconColorPicker::choose(std::optional<Theme::ItemColor> color)
{
    setIconColor(color);
    Q_EMIT iconColorChanged(color);
}
