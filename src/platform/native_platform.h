// The platform of the machine the program was built for.
#pragma once

#ifdef _WIN32
#include "platform/windows_platform.h"
#else
#include "platform/console_platform.h"
#endif

namespace scenario::platform {

#ifdef _WIN32
using NativePlatform = WindowsPlatform;
#else
using NativePlatform = ConsolePlatform;
#endif

}  // namespace scenario::platform
