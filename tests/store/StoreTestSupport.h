#pragma once

// A small linked data set and capture of what the store prints and logs.

#include "model/Area.h"
#include "model/IconCategory.h"
#include "model/Location.h"
#include "model/POI.h"
#include "model/RecordDocuments.h"
#include "model/Resort.h"
#include "platform/InMemoryDatabase.h"
#include "store/ConsoleOutput.h"
#include "store/NotificationCenter.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace StoreTest {

// Keeps the store's log (category "main") out of the test output; tests that check
// log lines capture them themselves.
inline void silenceStoreLog()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
        if (qstrcmp(context.category, "main") != 0)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
}

inline Resort resort(const QString &id, qint64 opening = 2000, const QString &title = QStringLiteral("Resort"))
{
    Resort record = Resort::makeNew(opening);
    record.id = id;
    record.title = title;
    return record;
}

inline Location location(const QString &id, const Resort &resort, qint64 opening = 2000)
{
    Location record = Location::makeNew({resort}, opening);
    record.id = id;
    record.title = QStringLiteral("Location ") + id;
    return record;
}

inline Area area(const QString &id, const Location &location, AreaType type = AreaType::area,
                 const QString &groupID = Area::noAreaGroupAssigned(), qint64 order = 0)
{
    Area record = Area::makeNew({location.resort}, {location});
    record.id = id;
    record.title = QStringLiteral("Area ") + id;
    record.type = type;
    record.isAreaGroup = type == AreaType::areaGroup;
    record.groupID = groupID;
    record.order = order;
    return record;
}

inline POI poi(const QString &id, const QString &title, const Resort &resort, const QList<Area> &areas = {})
{
    POI record = POI::placeholder(2000);
    record.id = id;
    record.title = title;
    record.resort = resort;
    for (const Area &area : areas) {
        POILocation place;
        place.location = area.location;
        place.area = area;
        record.locations.append(place);
    }
    return record;
}

inline IconCategory iconCategory(const QString &id, const QStringList &icons, const QList<IconCategoryUsage> &usage,
                                 qint64 order = 0)
{
    IconCategory record = IconCategory::makeNew();
    record.id = id;
    record.title = QStringLiteral("Category ") + id;
    record.order = order;
    record.icons = QSet<QString>(icons.begin(), icons.end());
    record.usage = QSet<IconCategoryUsage>(usage.begin(), usage.end());
    return record;
}

inline void put(InMemoryDatabase &database, const Resort &record)
{
    database.putDocument(RecordDocuments::resortsCollection(), record.id, RecordDocuments::writeResortDocument(record));
}
inline void put(InMemoryDatabase &database, const Location &record)
{
    database.putDocument(RecordDocuments::locationsCollection(), record.id,
                         RecordDocuments::writeLocationDocument(record));
}
inline void put(InMemoryDatabase &database, const Area &record)
{
    database.putDocument(RecordDocuments::areasCollection(), record.id, RecordDocuments::writeAreaDocument(record));
}
inline void put(InMemoryDatabase &database, const POI &record)
{
    database.putDocument(RecordDocuments::poisCollection(), record.id, RecordDocuments::writePOIDocument(record));
}
inline void put(InMemoryDatabase &database, const IconCategory &record)
{
    database.putDocument(RecordDocuments::iconCategoriesCollection(), record.id,
                         RecordDocuments::writeIconCategoryDocument(record));
}

// One record of each collection, linked: resort r1, location l1, area a1 (in no
// group), point of interest p1 standing in a1, icon category ic1.
inline void fillSmallDataSet(InMemoryDatabase &database)
{
    const Resort r1 = resort(QStringLiteral("r1"));
    const Location l1 = location(QStringLiteral("l1"), r1);
    const Area a1 = area(QStringLiteral("a1"), l1);
    put(database, r1);
    put(database, l1);
    put(database, a1);
    put(database, poi(QStringLiteral("p1"), QStringLiteral("Ride"), r1, {a1}));
    put(database, iconCategory(QStringLiteral("ic1"), {QStringLiteral("Icon/Park")}, {IconCategoryUsage::resorts}));
}

// Runs queued calls until none is left (the in-memory client answers by queued calls,
// which may queue further ones).
inline void settle()
{
    for (int round = 0; round < 50; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Records the lines printed on the console, the entries of the "main" log and the
// load notifications, for the life of the object.
class Capture
{
public:
    Capture()
    {
        s_current = this;
        m_previousSink = ConsoleOutput::setSink([this](const QString &line) {
            printed.append(line);
            events.append(QStringLiteral("print: ") + line);
        });
        m_previousHandler = qInstallMessageHandler(&Capture::handleMessage);
        m_connection = QObject::connect(NotificationCenter::defaultCenter(), &NotificationCenter::posted,
                                        [this](const QString &name) {
                                            notifications.append(name);
                                            events.append(QStringLiteral("post: ") + name);
                                        });
    }
    ~Capture()
    {
        QObject::disconnect(m_connection);
        qInstallMessageHandler(m_previousHandler);
        ConsoleOutput::setSink(std::move(m_previousSink));
        s_current = nullptr;
    }
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    void clear()
    {
        printed.clear();
        logged.clear();
        notifications.clear();
        events.clear();
    }

    QStringList printed;
    QStringList logged; // "info: text" or "error: text"
    QStringList notifications;
    QStringList events; // all of the above, in order

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!s_current || qstrcmp(context.category, "main") != 0) {
            if (s_current && s_current->m_previousHandler)
                s_current->m_previousHandler(type, context, message);
            return;
        }
        const QString level = type == QtInfoMsg ? QStringLiteral("info") : type == QtCriticalMsg ? QStringLiteral("error")
                                                                                             : QStringLiteral("other");
        s_current->logged.append(level + QStringLiteral(": ") + message);
        s_current->events.append(QStringLiteral("log: ") + message);
    }

    static inline Capture *s_current = nullptr;
    ConsoleOutput::Sink m_previousSink;
    QtMessageHandler m_previousHandler = nullptr;
    QMetaObject::Connection m_connection;
};

} // namespace StoreTest
