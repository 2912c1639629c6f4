/*
 * Wraps an icon in an engine that mirrors the painter and then lets the original icon draw itself.
 * Sizes are passed through from the source, and both direct painting and pixmap requests end in
 * the same paint(). The source is held as a QIcon, so mode, state and resolution are still
 * resolved by it at paint time.
 */
#include "toolbox/FlippedImage.h"

#include <QIconEngine>
#include <QPainter>

namespace Pelmora {

namespace {

class FlippedIconEngine final : public QIconEngine
{
public:
    FlippedIconEngine(QIcon source, bool horizontally, bool vertically)
        : m_source(std::move(source))
        , m_horizontally(horizontally)
        , m_vertically(vertically)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->save();
        // Mirroring about the middle of rect maps it onto itself. With x 10 and width 20 the shift
        // is 40, so a point x lands at 40 - x: 10 becomes 30 and 30 becomes 10. Without the shift
        // the image would land on the far side of the origin.
        QTransform transform;
        transform.translate(m_horizontally ? 2 * rect.x() + rect.width() : 0,
                            m_vertically ? 2 * rect.y() + rect.height() : 0);
        transform.scale(m_horizontally ? -1 : 1, m_vertically ? -1 : 1);
        // Combined with the painter's transform instead of replacing it, so scaling or scrolling
        // set by the caller still applies.
        painter->setTransform(transform, true);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->setOpacity(1.0);
        m_source.paint(painter, rect, Qt::AlignCenter, mode, state);
        painter->restore();
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_source.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_source.availableSizes(mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap result(actualSize(size, mode, state));
        // A new pixmap has undefined content, so it is cleared before the icon is drawn over it.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, result.rect(), mode, state);
        return result;
    }

    QIconEngine *clone() const override
    {
        // The caller owns the copy; QIcon asks for one when it has to detach from a shared icon.
        return new FlippedIconEngine(m_source, m_horizontally, m_vertically);
    }

    QString key() const override { return QStringLiteral("PelmoraFlipped"); }

private:
    QIcon m_source;
    bool m_horizontally;
    bool m_vertically;
};

} // namespace

QIcon flippedImage(const QIcon &image, bool horizontally, bool vertically)
{
    // The icon takes ownership of the engine.
    QIcon flipped(new FlippedIconEngine(image, horizontally, vertically));
    // The mask flag belongs to the QIcon and not to its engine, so it has to be carried over by
    // hand.
    flipped.setIsMask(image.isMask());
    return flipped;
}

} // namespace Pelmora
