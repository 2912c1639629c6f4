#pragma once

#include "model/Theme.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

// One round swatch of the colour picker: a record colour, or none (the
// no-colour swatch, named "Inherit" or "Default").
class ItemColorSelectionButton : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemColorSelectionButton)
public:
    using Action = std::function<void(std::optional<Theme::ItemColor>)>;

    ItemColorSelectionButton(std::optional<Theme::ItemColor> color, bool selected, bool inheritsColor, Action action,
                             qreal selectionPadding, qreal selectionLineWidth, QWidget *parent = nullptr);

    std::optional<Theme::ItemColor> color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The swatch's name: the colour's title, or "Inherit" / "Default".
    QString swatchName() const;

    QSize sizeHint() const override { return {extent, extent}; }

    // The swatch is `side` points across. Its selection ring is stroked along that
    // outline, half of the line outside it, so the button is larger by `overhang`
    // on every side (the picker takes that from the spacing between cells).
    static constexpr int side = 24;
    static constexpr int overhang = 1;
    static constexpr int extent = side + 2 * overhang;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    const std::optional<Theme::ItemColor> m_color;
    bool m_selected;
    const bool m_inheritsColor;
    const Action m_action;
    const qreal m_selectionPadding;
    const qreal m_selectionLineWidth;
};

// The record colour picker: the no-colour swatch, then the twelve colours in
// their case order, seven to a row; the current choice is ringed.
class IconColorPicker : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconColorPicker)
public:
    // `inheritsColor`: no colour means the parent's colour ("Inherit"), not the
    // interface colour ("Default").
    explicit IconColorPicker(bool inheritsColor, QWidget *parent = nullptr);

    std::optional<Theme::ItemColor> iconColor() const { return m_iconColor; }
    // Shows a value (no signal).
    void setIconColor(std::optional<Theme::ItemColor> color);

    // The thirteen swatches in order.
    const QList<ItemColorSelectionButton *> &swatches() const { return m_swatches; }

    static constexpr int columnCount = 7;

Q_SIGNALS:
    // A swatch was clicked (also when it already was the choice).
    void iconColorChanged(std::optional<Theme::ItemColor> color);

private:
    void choose(std::optional<Theme::ItemColor> color);

    std::optional<Theme::ItemColor> m_iconColor;
    QList<ItemColorSelectionButton *> m_swatches;
};
