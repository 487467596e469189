#pragma once

#include "DesktopApplication.h"

namespace GuiTestEnvironment {
// The application object the gui tests run in.
inline DesktopApplication* application = nullptr;
}
