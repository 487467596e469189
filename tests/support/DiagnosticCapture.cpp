#include "DiagnosticCapture.h"

#include <gtest/gtest.h>
#include <sstream>

std::vector<std::string> captureDiagnosticLines(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    std::istringstream output(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    return lines;
}
