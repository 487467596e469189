/*
 * Clears the engine's browsing data and the caches folder at termination.
 */
#include "AppDelegate.h"

#include "BrowsingDataCleanup.h"

void AppDelegate::applicationWillTerminate()
{
    BrowsingDataCleanup::clearBrowsingData(engine_(), BrowsingDataCleanup::applicationCachesFolder());
}
