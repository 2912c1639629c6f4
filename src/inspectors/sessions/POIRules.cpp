/*
 * Keeps the type and icon of an edited point of interest in line with its category, and derives
 * the header's words and colour. settle() ties the rules together: it runs followIcon, then
 * categoryChanged, then followIcon again if the type was replaced. The functions work on copies
 * and return the result.
 */
#include "inspectors/sessions/POIRules.h"

#include "store/FirestoreManager.h"

#include <QLocale>

namespace POIRules {

QString defaultIcon(const POI &poi)
{
    return poi.defaultIcon();
}

QList<CategoryType> typeChoices(Category category)
{
    return category.allowedTypes();
}

POI categoryChanged(Category newCategory, POI edited)
{
    const QList<CategoryType> allowed = newCategory.allowedTypes();
    if (allowed.isEmpty())
        return edited;
    if (edited.type && allowed.contains(*edited.type))
        return edited;
    edited.type = allowed.first();
    return edited;
}

POI followIcon(const POI &before, POI edited)
{
    // The old default is the only sign that the icon was not chosen by hand, so `before` must be
    // the state just ahead of the change.
    if (edited.icon == defaultIcon(before))
        edited.icon = defaultIcon(edited);
    return edited;
}

POI settle(const POI &before, POI edited)
{
    edited = followIcon(before, std::move(edited));
    if (edited.category != before.category) {
        // Passes a copy, as `edited` is still needed as the earlier state below. Say the icon is
        // the default of a type the new category does not allow: the first pass sets the
        // category's icon, the type then becomes the category's first one, and the second pass
        // sets that type's icon.
        POI typed = categoryChanged(edited.category, edited);
        if (typed.type != edited.type)
            edited = followIcon(edited, std::move(typed));
    }
    return edited;
}

static QString capitalized(const QString &word)
{
    if (word.isEmpty())
        return word;
    return QLocale().toUpper(word.left(1)) + word.mid(1);
}

QStringList iconSearchSuggestions(const POI &poi)
{
    QStringList suggestions{poi.title, capitalized(poi.category.stringValue())};
    if (poi.hasValidType())
        suggestions.append(poi.type->title());
    return suggestions;
}

AssetColor iconColor(const SelectionManager::Content &content, const FirestoreManager &store, const POI &poi)
{
    // A column whose id the store does not hold falls through to the next source.
    if (content[1]) {
        if (const std::optional<Area> area = store.findArea(content[1]->id))
            return area->color();
    }
    if (content[0]) {
        if (const std::optional<Location> location = store.findLocation(content[0]->id))
            return location->color();
    }
    return poi.color();
}

QString statusTitle(POIStatus status)
{
    return capitalized(status.stringValue());
}

} // namespace POIRules
