// What the user is told of an exchange's outcome: the one table of texts and titles.
#pragma once

#include <string>

#include "core/link/tv_link.h"

namespace kelvarin {

inline constexpr const char* kErrorNoticeTitle = "Kelvarin :: Error";
inline constexpr const char* kWarningNoticeTitle = "Kelvarin :: Warning";

// How much of an exchange's outcome is told. Quietly: what asks in passing (the status line, the power-on's
// first try) reads the outcome itself; only what the user must mend (the login) is still told. Silently: what
// follows the PC while its user is away or leaving tells nothing, and says at most once what came of it all.
enum class Telling { Everything, Quietly, Silently };

struct OutcomeNotice {
    ExchangeOutcome outcome;
    const char* text;
    const char* title;
    bool toldQuietly;
    bool endsProgram;  // once the notice has ended, nothing of the command follows and the program ends
};

// The notice for the outcome as told; none when nothing is to be said.
[[nodiscard]] const OutcomeNotice* NoticeFor(ExchangeOutcome outcome, Telling telling);

}  // namespace kelvarin
