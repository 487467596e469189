#pragma once

// The gate screen's look: colours, gradient, button shapes.
namespace GateStyle {
// Installs the style sheet for the whole display once.
void install();
}
