/*
 * Creates the shared center on first use and never deletes it.
 */
#include "store/NotificationCenter.h"

NotificationCenter *NotificationCenter::defaultCenter()
{
    static NotificationCenter *center = new NotificationCenter();
    return center;
}
