#pragma once

#include "model/AssetColor.h"
#include "model/Category.h"
#include "model/CategoryType.h"
#include "model/POI.h"
#include "model/POIStatus.h"
#include "navigation/core/SelectionManager.h"

#include <QList>
#include <QString>
#include <QStringList>

class FirestoreManager;

// How the point-of-interest editor keeps category, type and icon of its edited
// copy in step, and the values its header derives from the copy. Plain functions
// of records; the editor decides when to run them.
namespace POIRules {

// The type's icon when the category allows the type, else the category's icon.
QString defaultIcon(const POI &poi);

// The types the category allows, in type order; empty when the editor shows no
// "Type" row.
QList<CategoryType> typeChoices(Category category);

// After the category of `edited` became `newCategory`: a category with types
// replaces a missing or foreign type by its first type; a category without types
// leaves the type alone.
POI categoryChanged(Category newCategory, POI edited);

// After a change from `before` to `edited`: an icon that still equals the
// default of `before` follows to the default of `edited`; any other icon is the
// user's choice and stays.
POI followIcon(const POI &before, POI edited);

// What follows a change of the edited copy from `before` to `edited`, in the
// order the editor runs it: the icon follows; when the category changed, the
// category rule may replace the type, which is a second change whose icon
// follows in turn.
POI settle(const POI &before, POI edited);

// The words offered to the icon search: the title, the category's name in the
// singular ("Attraction"), and the type's title when the type is valid.
QStringList iconSearchSuggestions(const POI &poi);

// The colour of the header's tile: the area of the second column, else the
// location of the first column (or its resort's colour), else the colour of the
// record's first place.
AssetColor iconColor(const SelectionManager::Content &content, const FirestoreManager &store, const POI &poi);

// The status choices as shown: "Available", "Retired", "Seasonal".
QString statusTitle(POIStatus status);

} // namespace POIRules
