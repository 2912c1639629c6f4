#pragma once

#include <QObject>
#include <QString>

// Names of the notifications the store posts after each load.
namespace LoadNotification {

inline QString didLoadResorts() { return QStringLiteral("didLoadResorts"); }
inline QString didLoadLocations() { return QStringLiteral("didLoadLocations"); }
inline QString didLoadAreas() { return QStringLiteral("didLoadAreas"); }
inline QString didLoadPOIs() { return QStringLiteral("didLoadPOIs"); }
inline QString didLoadIconCategories() { return QStringLiteral("didLoadIconCategories"); }

} // namespace LoadNotification

// Broadcasts named notifications without sender or payload; delivery is synchronous.
class NotificationCenter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationCenter)
public:
    explicit NotificationCenter(QObject *parent = nullptr) : QObject(parent) {}

    static NotificationCenter *defaultCenter();

    void post(const QString &name) { Q_EMIT posted(name); }

Q_SIGNALS:
    void posted(const QString &name);
};
