// The entry that starts the program when the user signs in.
#pragma once

namespace kelvarin {

class SignInEntryHost {
public:
    virtual ~SignInEntryHost() = default;

    virtual bool AutostartEnabled() = 0;
    // Writes the entry (on) or removes it (off); false when that failed.
    virtual bool SetAutostart(bool on) = 0;
};

}  // namespace kelvarin
