/*
 * Deletes the saved-state folder each time a repeating timer fires.
 */
#include "PeriodicTaskManager.h"

#include "SavedStateCleanup.h"

PeriodicTaskManager::PeriodicTaskManager(std::filesystem::path savedStateFolder, double interval)
    : savedStateFolder_(std::move(savedStateFolder))
    , interval_(interval)
{
    // Made in the body: interval_ is declared after timer_, so only here is it sure to be set.
    timer_ = std::make_unique<RepeatingTimer>(interval_, [this] { runPeriodicTask(); });
}

void PeriodicTaskManager::runPeriodicTask()
{
    SavedStateCleanup::deleteSavedStateDirectory(savedStateFolder_);
}
