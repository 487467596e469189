#pragma once

#include "Alert.h"
#include "BundleInfo.h"
#include "RunningApplications.h"

#include <functional>

// The other running applications: the gate asks the candidate to agree that
// they will be closed, and the exam's guards ask them to quit.
namespace ApplicationCloser {

// Lists the applications that will be closed in a modal alert. Returns true
// when the candidate answered "Evet" or there was nothing to list; on "Hayır"
// it calls terminateApplication and returns false. Returns false without
// calling it when the alert was taken down because the application is
// already ending. Closes nothing itself. Main thread.
bool confirmClosingApplications(RunningApplicationSource& applications, AlertPresenter& alerts,
                                const BundleInfo& bundle, const std::function<void()>& terminateApplication);

// Whether the alert above lists the application: not this application, and
// its identifier (when it has one) is not on the gate's keep list.
bool isListedForClosing(const RunningApplication& application);

// Whether the sweep asks the application to quit: not this application, and
// its identifier (when it has one) is not on the sweep's keep list.
bool isAskedToQuit(const RunningApplication& application);

// Sends every running application outside the sweep's keep list a polite
// quit request; waits for none, and returns those it asked. Main thread.
std::vector<RunningApplication> terminateOtherApplications(RunningApplicationSource& applications);

}
