#include "core/link/wipe_secret.h"

namespace kelvarin {

void WipeSecret(std::string& secret) {
    // Written through a volatile pointer, so the compiler cannot drop the stores as dead.
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) bytes[i] = '\0';
    secret.clear();
}

}  // namespace kelvarin
