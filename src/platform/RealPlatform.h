#pragma once
// The real implementations of the seams, installed by the program at start.

#include "Platform.h"

namespace mv::platform {

// Installs the real seams into services(); they live until the process ends.
void installRealServices();

} // namespace mv::platform
