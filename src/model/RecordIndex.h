#pragma once

#include "model/RecordLookup.h"

#include <QHash>
#include <QList>
#include <QString>

// A RecordLookup over record lists held elsewhere, with a hash per kind.
// Identifiers match exactly, case-sensitive, with canonically equivalent forms
// counting as equal. When two records share an id the first one in list order
// wins. The index keeps
// pointers into the lists: they must stay alive and unchanged (not even
// detached) until the index is rebuilt or dropped.
class RecordIndex : public RecordLookup
{
public:
    RecordIndex() = default;

    void setResorts(const QList<Resort> &resorts);
    void setLocations(const QList<Location> &locations);
    void setAreas(const QList<Area> &areas);

    const Resort *findResort(const QString &id) const override;
    const Location *findLocation(const QString &id) const override;
    const Area *findArea(const QString &id) const override;

private:
    QHash<QString, const Resort *> m_resorts;
    QHash<QString, const Location *> m_locations;
    QHash<QString, const Area *> m_areas;
};
