// A socket as the link and the host's loop both know it.
#pragma once

#include <cstdint>

namespace kelvarin::tcp {

using SocketHandle = int32_t;  // 0: no connection

}  // namespace kelvarin::tcp
