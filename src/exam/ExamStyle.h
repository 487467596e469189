#pragma once

// The exam screen's look: overlay, exit button, version label, moving text.
namespace ExamStyle {
void install();
}
