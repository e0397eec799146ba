/*
 * Bytes collect in partial_ across calls until a CR completes a frame or the limit discards them.
 */
#include "tools/tvsim/frame_splitter.h"

#include <algorithm>

namespace kelvarin::tvsim {

std::vector<std::string> FrameSplitter::Feed(std::string_view bytes) {
    std::vector<std::string> frames;
    while (!bytes.empty()) {
        const std::size_t cr = bytes.find('\r');
        // With 1000 bytes pending, at most 24 are taken; partial_ stays below the limit between
        // rounds, so take is at least 1.
        const std::size_t take =
            std::min(cr == std::string_view::npos ? bytes.size() : cr + 1, kMaxPendingBytes - partial_.size());
        partial_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (partial_.back() == '\r') {
            frames.push_back(std::move(partial_));
            partial_.clear();
        } else if (partial_.size() == kMaxPendingBytes) {
            partial_.clear();
        }
    }
    return frames;
}

}  // namespace kelvarin::tvsim
