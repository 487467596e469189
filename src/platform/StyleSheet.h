#pragma once

// Adds a style sheet for every window of the display, above the theme. Each
// sheet is added once however often it is asked for.
namespace StyleSheet {
void installOnce(const char* css);
}
