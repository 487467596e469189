/*
 * Records stdout while the action runs and returns its lines without passing them on.
 */
#include "DiagnosticCapture.h"

#include "StdoutRecorder.h"

std::vector<std::string> captureDiagnosticLines(const std::function<void()>& action)
{
    StdoutRecorder recorder(false);
    action();
    return recorder.lines();
}
