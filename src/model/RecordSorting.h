#pragma once

#include <QList>
#include <QStringList>

#include <vector>

struct Area;
struct IconCategory;
struct Location;
struct POI;
struct Resort;

// The fixed orders in which the store holds its record arrays. Every sort is
// stable and ascending: records with equal keys keep the order in which they
// were delivered. Each record's key is computed once per sort.

// By `opening` (0, no year, first).
void sortResorts(QList<Resort> &resorts);
void sortLocations(QList<Location> &locations);

// By `order`; plain areas, area groups and hidden areas together.
void sortAreas(QList<Area> &areas);
void sortIconCategories(QList<IconCategory> &iconCategories);

// By the title key of `title` (see titleKey()) in plain string order; prefix,
// suffix and everything else play no part.
void sortPOIs(QList<POI> &pois);

// The orders of the sorts above as positions: the position in the list of the
// record that comes first, second, ... (the list itself is left as it is).
std::vector<qsizetype> sortedOrder(const QList<Resort> &resorts);
std::vector<qsizetype> sortedOrder(const QList<Location> &locations);
std::vector<qsizetype> sortedOrder(const QList<Area> &areas);
std::vector<qsizetype> sortedOrder(const QList<IconCategory> &iconCategories);

// The order of sortPOIs() for records with the given title keys (see
// titleKey()): the positions in `titleKeys` of the first record, the second...
std::vector<qsizetype> titleKeyOrder(const QList<QString> &titleKeys);

// True when a comes before b in the order of sortPOIs().
bool poiTitleLess(const POI &a, const POI &b);

// Icon names in plain string order.
void sortIconNames(QStringList &names);
