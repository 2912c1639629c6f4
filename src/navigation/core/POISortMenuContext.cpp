/*
 * Pairs each context with two sort choices and, when a context lacks the category or type choice
 * carried into it, swaps it for the one it does list; the title choice passes through unchanged.
 */
#include "navigation/core/POISortMenuContext.h"

namespace POISortMenuContexts {

QList<POISortType> choices(POISortMenuContext context)
{
    switch (context) {
    case POISortMenuContext::area:
        return {POISortType::title, POISortType::category};
    case POISortMenuContext::category:
        return {POISortType::title, POISortType::type};
    }
    return {};
}

POISortType remapped(POISortMenuContext context, POISortType sortType)
{
    if (context == POISortMenuContext::area && sortType == POISortType::type)
        return POISortType::category;
    if (context == POISortMenuContext::category && sortType == POISortType::category)
        return POISortType::type;
    return sortType;
}

} // namespace POISortMenuContexts
