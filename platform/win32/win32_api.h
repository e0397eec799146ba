// The Windows headers as the host sees them. The core's headers come first, on purpose: Windows defines a
// macro named like one of the platform's services (MessageBox), which would otherwise rewrite the core's
// declarations. Every host file includes this instead of <windows.h>.
#pragma once

// clang-format off
#include "core/app/app.h"
#include "core/platform.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>
// clang-format on

#undef MessageBox
