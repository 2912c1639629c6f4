#pragma once

#include <QWidget>

class QPainter;

// The header of a section of a content list: a full-width band with the section's
// title, drawn on the accent colour when selected. Lists paint it in place of a
// row through paint(); the widget form serves where a header stands on its own.
class ContentSectionHeader : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentSectionHeader)

public:
    explicit ContentSectionHeader(const QString &text = {}, bool selected = false,
                                  QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The font of the header text: the callout size, bold.
    static QFont headerFont(const QFont &base);
    // Height of a header drawn with `base` as the list's font.
    static int headerHeight(const QFont &base);
    // The band drawn for a header that the list gives `rect`: 64 wider than the
    // rectangle, starting 8 before it and lifted by 3.
    static QRect bandRect(const QRect &rect);
    // Where the text starts: 16 from the band's leading edge.
    static int textOffset() { return 16; }
    static QColor backgroundColor(const QPalette &palette, bool selected);
    static QColor textColor(const QPalette &palette, bool selected);
    static void paint(QPainter *painter, const QRect &rect, const QString &text, bool selected,
                      const QPalette &palette, const QFont &base);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_selected = false;
};
