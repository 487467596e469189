/*
 * Holds the gate screen's CSS as one raw string and hands it to StyleSheet::installOnce. Its class
 * names match those FirstView adds: a large button carries gate-button plus one of continue,
 * profile or quit, and its minimum size equals the 300 by 50 size request.
 */
#include "GateStyle.h"

#include "StyleSheet.h"

namespace GateStyle {
namespace {
// Orange rgb(255, 153, 0); the gradient runs from the desktop's standard
// orange to rgb(255, 179, 77).
const char* const kStyleSheet = R"css(
.gate-screen {
    background-image: linear-gradient(to bottom, rgb(255, 149, 0), rgb(255, 179, 77));
}
.gate-button {
    min-width: 300px;
    min-height: 50px;
    padding: 0;
    border: none;
    border-radius: 12px;
    box-shadow: none;
    background-image: none;
    color: white;
    font-size: 13pt;
}
.gate-button.continue { background-color: rgb(255, 153, 0); }
.gate-button.profile { background-color: rgba(255, 153, 0, 0.85); }
.gate-button.quit { background-color: rgb(230, 102, 0); }
.gate-button:hover { filter: brightness(1.08); }
.gate-button:active { filter: brightness(0.92); }
.gate-uninstall {
    color: white;
    border-radius: 12px;
    background-image: none;
    background-color: rgba(255, 153, 0, 0.7);
    border: 1px solid rgba(0, 0, 0, 0.25);
    padding: 3px 12px;
}
.gate-error {
    color: rgb(255, 59, 48);
    font-size: 10pt;
}
.gate-version {
    font-weight: bold;
    font-size: 13pt;
}
)css";
}

void install()
{
    // Every FirstView constructor calls this, so repeat calls all go through installOnce.
    StyleSheet::installOnce(kStyleSheet);
}
}
