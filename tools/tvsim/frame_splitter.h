// Cuts the byte stream of one connection into CR-terminated frames, whatever the TCP segments were.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarin::tvsim {

class FrameSplitter {
public:
    // A client that never sends a CR must not grow the buffer without end: a partial frame that reaches this
    // many bytes is dropped, and what follows up to the next CR arrives as a frame of its own.
    static constexpr std::size_t kMaxPendingBytes = 1024;

    // The frames that these bytes complete, each with its CR.
    std::vector<std::string> Feed(std::string_view bytes);
    std::size_t Pending() const { return partial_.size(); }

private:
    std::string partial_;
};

}  // namespace kelvarin::tvsim
