/*
 * Finds a text across reads by carrying over a short tail.
 */
#include "core/link/text_watch.h"

namespace kelvarin {

bool TextWatch::Feed(const std::string& bytes) {
    if (seen_ || bytes.empty()) return seen_;
    tail_ += bytes;
    if (tail_.find(text_) != std::string::npos) {
        seen_ = true;
        tail_.clear();
        return true;
    }
    // For "Login:" five bytes stay, so "xxLog" then "in:" matches.
    const std::size_t keep = text_.size() - 1;
    if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
    return false;
}

}  // namespace kelvarin
