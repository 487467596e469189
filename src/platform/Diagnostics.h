#pragma once

#include <string>
#include <string_view>

// Diagnostic lines go to stdout, one per call, flushed at once so that a
// reader of the pipe (tests, an operator's log) sees them in order. Much of
// what they carry comes from outside (page errors, addresses, replies, tool
// output), so each stays one line: control characters are written escaped
// (\n, \r, \t, \0, \x1b, \u0085 …), everything else as it is.
void writeDiagnosticLine(std::string_view line);

// The line as it is written.
std::string escapedDiagnosticLine(std::string_view line);
