#pragma once

#include <string_view>

// Diagnostic lines go to stdout, one per call, flushed at once so that a
// reader of the pipe (tests, an operator's log) sees them in order.
void writeDiagnosticLine(std::string_view line);
