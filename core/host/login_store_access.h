// Where the core finds the store that keeps the TV's login.
#pragma once

#include "core/host/login_store.h"

namespace kelvarin {

class LoginStoreAccess {
public:
    virtual ~LoginStoreAccess() = default;

    virtual LoginStore& TvLoginStore() = 0;
};

}  // namespace kelvarin
