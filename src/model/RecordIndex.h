#pragma once

#include "model/Area.h"
#include "model/Location.h"
#include "model/RecordLookup.h"
#include "model/Resort.h"

#include <QHash>
#include <QList>
#include <QString>

// A RecordLookup over record lists, with a hash per kind holding a shared copy
// of each record. Identifiers match exactly, case-sensitive, with canonically
// equivalent forms counting as equal. When two records share an id the first
// one in list order wins.
class RecordIndex : public RecordLookup
{
public:
    RecordIndex() = default;

    void setResorts(const QList<Resort> &resorts);
    void setLocations(const QList<Location> &locations);
    void setAreas(const QList<Area> &areas);

    const SharedValue<Resort> *findResort(const QString &id) const override;
    const SharedValue<Location> *findLocation(const QString &id) const override;
    const SharedValue<Area> *findArea(const QString &id) const override;

private:
    QHash<QString, SharedValue<Resort>> m_resorts;
    QHash<QString, SharedValue<Location>> m_locations;
    QHash<QString, SharedValue<Area>> m_areas;
};
