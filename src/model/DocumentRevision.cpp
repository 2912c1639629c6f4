/*
 * Makes the two kinds of revision and reads them back: a factory sets the kind with its numbers,
 * and an accessor gives those out only when the kind matches, so a counter value is never read as
 * a time.
 */
#include "model/DocumentRevision.h"

DocumentRevision DocumentRevision::counter(qint64 value)
{
    DocumentRevision revision;
    revision.m_kind = Kind::counter;
    revision.m_value = value;
    return revision;
}

DocumentRevision DocumentRevision::updateTime(qint64 seconds, qint32 nanos)
{
    DocumentRevision revision;
    revision.m_kind = Kind::updateTime;
    revision.m_value = seconds;
    revision.m_nanos = nanos;
    return revision;
}

std::optional<qint64> DocumentRevision::counterValue() const
{
    if (m_kind != Kind::counter)
        return std::nullopt;
    return m_value;
}

std::optional<std::pair<qint64, qint32>> DocumentRevision::updateTimeValue() const
{
    if (m_kind != Kind::updateTime)
        return std::nullopt;
    return std::pair{m_value, m_nanos};
}

QString DocumentRevision::toString() const
{
    switch (m_kind) {
    case Kind::none:
        break;
    case Kind::counter:
        return QString::number(m_value);
    case Kind::updateTime:
        // Nanoseconds are padded to nine digits to read as a decimal fraction: 5 becomes
        // "000000005", not ".5".
        return QStringLiteral("%1.%2").arg(m_value).arg(m_nanos, 9, 10, QLatin1Char('0'));
    }
    return QStringLiteral("none");
}
