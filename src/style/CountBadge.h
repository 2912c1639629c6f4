#pragma once

#include <QWidget>

class QPainter;

// A count in a small capsule, plain or accented ("prominent"). The widget and
// item delegates draw it with the same functions.
class CountBadge : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CountBadge)
public:
    explicit CountBadge(qint64 count = 0, bool prominent = false, QWidget *parent = nullptr);

    qint64 count() const { return m_count; }
    void setCount(qint64 count);
    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The text shown: the count as an integer of the current locale ("1,234").
    static QString text(qint64 count);
    // Callout size, bold when prominent.
    static QFont font(const QFont &base, bool prominent);
    // The badge's size: text at least 24 points wide, 6 points left and right,
    // 2 points above and below.
    static QSize size(qint64 count, bool prominent, const QFont &base);
    // Paints the badge centred in `rect`.
    static void paint(QPainter *painter, const QRectF &rect, qint64 count, bool prominent, const QFont &base);

    static constexpr int minimumTextWidth = 24;
    static constexpr int horizontalPadding = 6;
    static constexpr int verticalPadding = 2;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    qint64 m_count;
    bool m_prominent;
};
