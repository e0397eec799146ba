// The Windows headers as the host sees them. The core's headers come first, on purpose: Windows
// defines macros named like some of the core's constants (NIM_ADD, WM_MOUSEMOVE, TPM_CENTERALIGN)
// and like one of the host's services (MessageBox), which would otherwise rewrite the core's
// declarations. Every host file includes this instead of <windows.h>.
#pragma once

// clang-format off
#include "core/app/frmMain.h"
#include "core/app/window_layout.h"
#include "core/tray/tray_icon_data.h"
#include "core/tray/tray_menu.h"
#include "core/platform.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>
// clang-format on

#undef MessageBox

namespace kelvarin::win32 {

// The core keeps window and icon handles in 32 bits, as the shell's 32-bit record does. User
// handles fit: 64-bit Windows keeps them valid when truncated to 32 bits and sign-extended back.
template <typename Handle>
Handle FromCoreHandle(uint32_t handle) {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(static_cast<int32_t>(handle)));
}

inline uint32_t ToCoreHandle(const void* handle) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)); }

}  // namespace kelvarin::win32
