// What the TV said to a question that is answered with a number (IAVD?, POWR?): the number, ERR (it cannot
// tell, as the few-commands models answer every question), or nothing usable (no answer, not reached).
#pragma once

#include <string>

namespace kelvarin {

struct TvNumberReply {
    enum class Kind { Number, CannotTell, Nothing };
    Kind kind = Kind::Nothing;
    int number = 0;
};

[[nodiscard]] TvNumberReply ReadNumberReply(const std::string& reply);

}  // namespace kelvarin
