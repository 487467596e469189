#pragma once

#include "PageState.h"

#include <atomic>

// What the run knows of its exam, shared by the exam screen, the page host
// and the guards. The application owns one for the whole run and hands it
// to them through their services; tests make their own.
struct ExamSession {
    // What the web engine learns about the exam page.
    PageState page;
    // True from the moment a guard tick starts a profile check until that
    // check has handed its result to the main thread. Shared by every guard
    // timer, so only one check runs at a time; cleared off the main thread.
    std::atomic<bool> guardCheckInProgress {false};
};
