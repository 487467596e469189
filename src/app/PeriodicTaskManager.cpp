#include "PeriodicTaskManager.h"

#include "SavedStateCleanup.h"

PeriodicTaskManager::PeriodicTaskManager(std::filesystem::path savedStateFolder)
    : savedStateFolder_(std::move(savedStateFolder))
{
    timer_ = std::make_unique<RepeatingTimer>(interval_, [this] { runPeriodicTask(); });
}

void PeriodicTaskManager::runPeriodicTask()
{
    SavedStateCleanup::deleteSavedStateDirectory(savedStateFolder_);
}
