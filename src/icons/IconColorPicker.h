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
    // The swatch the keyboard is on while its picker has the focus: drawn with a
    // focus ring in the highlight colour.
    bool isFocusMarked() const { return m_focusMarked; }
    void setFocusMarked(bool marked);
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
    bool m_focusMarked = false;
    const bool m_inheritsColor;
    const Action m_action;
    const qreal m_selectionPadding;
    const qreal m_selectionLineWidth;
};

// The record colour picker: the no-colour swatch, then the twelve colours in
// their case order, seven to a row; the current choice is ringed.
//
// The keyboard reaches it as one stop: on entering it the chosen swatch carries the
// focus ring, the arrow keys (and Home, End) move the ring, and Space chooses the
// swatch under it. Moving the ring alone changes nothing.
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

    // The swatch with the focus ring (the chosen one until the arrows move it).
    int focusedSwatch() const { return m_focused; }

Q_SIGNALS:
    // A swatch was clicked (also when it already was the choice).
    void iconColorChanged(std::optional<Theme::ItemColor> color);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(std::optional<Theme::ItemColor> color);
    int selectedSwatch() const;
    void markFocus(int index);

    std::optional<Theme::ItemColor> m_iconColor;
    int m_focused = 0;
    QList<ItemColorSelectionButton *> m_swatches;
};
