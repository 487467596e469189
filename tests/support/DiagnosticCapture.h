#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs the action and returns the diagnostic lines it wrote to stdout.
std::vector<std::string> captureDiagnosticLines(const std::function<void()>& action);
