// Watches bytes that arrive in reads of any size for one text, which may be split across reads. Only the
// last few bytes are kept, so a TV that floods the link costs no memory.
#pragma once

#include <string>

namespace kelvarin {

class TextWatch {
public:
    explicit TextWatch(std::string text) : text_(std::move(text)) {}

    // True once the text has been seen in the bytes fed so far.
    bool Feed(const std::string& bytes);
    [[nodiscard]] bool Seen() const { return seen_; }

private:
    std::string text_;
    std::string tail_;  // the end of what came so far, shorter than the text
    bool seen_ = false;
};

}  // namespace kelvarin
