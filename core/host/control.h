// The settings window's controls, as the core and the hosts know them.
#pragma once

namespace kelvarin {

enum class Control {
    Welcome,
    AddressFrame,
    AddressLabel,
    Address,
    PortLabel,
    Port,
    SaveSettings,
    Apply,
    Exit,
    Login,
    Copyright,
    About,
    StartAtSignIn,
    FindTv,
    FindStatus,  // what the first start's search found
    FollowPc,    // "With this PC..."
};

}  // namespace kelvarin
