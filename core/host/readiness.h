// Which way a watched socket is ready.
#pragma once

namespace kelvarin {

enum class Readiness {
    Readable,  // bytes wait, or the peer has closed the connection
    Writable,  // a connect under way has ended, either way
};

}  // namespace kelvarin
