/*
 * Sorts a reply into three cases: ERR is CannotTell, a number from 0 up is kept, and a negative or
 * missing one is Nothing.
 */
#include "core/follow/tv_number_reply.h"

#include <optional>

#include "core/commands/text_to_int16.h"

namespace kelvarin {

TvNumberReply ReadNumberReply(const std::string& reply) {
    if (reply.compare(0, 3, "ERR") == 0) return {TvNumberReply::Kind::CannotTell, 0};
    const std::optional<int16_t> number = TextToInt16(reply);
    if (!number || *number < 0) return {};
    return {TvNumberReply::Kind::Number, *number};
}

}  // namespace kelvarin
