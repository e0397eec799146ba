/*
 * Looks up the notice for an exchange's outcome in a constant table, filtered by how much is to be
 * told.
 */
#include "core/commands/outcome_notices.h"

#include <iterator>

namespace kelvarin {
namespace {

// The last two values of a row are toldQuietly and endsProgram; only NoSuchHost ends the program.
constexpr OutcomeNotice kOutcomeNotices[] = {
    {ExchangeOutcome::Unsupported, "This command seems to be unsupported by your TV.", kWarningNoticeTitle, false,
     false},
    {ExchangeOutcome::NoConnection, "Error connecting to TV.", kErrorNoticeTitle, false, false},
    {ExchangeOutcome::NoSuchHost,
     "Your TV doesn't seem to be reachable under the given IP. Make sure the IP is correct and the TV is powered on.",
     kErrorNoticeTitle, false, true},
    {ExchangeOutcome::LoginWanted,
     "Your TV asks for a login. Enter its login name and password in Kelvarin's settings.", kErrorNoticeTitle, true,
     false},
    {ExchangeOutcome::LoginRefused, "The TV did not accept the login name and password.", kErrorNoticeTitle, true,
     false},
    {ExchangeOutcome::LoginUnsendable,
     "The stored TV login holds a line break, so neither it nor the command was sent; store it again with "
     "kelvarin /LOGIN or the settings window's \"TV login...\" button.",
     kErrorNoticeTitle, true, false},
};

}  // namespace

const OutcomeNotice* NoticeFor(ExchangeOutcome outcome, Telling telling) {
    if (telling == Telling::Silently) return nullptr;
    for (const OutcomeNotice& notice : kOutcomeNotices) {
        if (notice.outcome != outcome) continue;
        // Groups as (Everything or toldQuietly) ? row : none. Told Quietly, NoConnection gives
        // null and LoginWanted gives its row.
        return telling == Telling::Everything || notice.toldQuietly ? &notice : nullptr;
    }
    // An outcome without a row has nothing to tell, which callers see as null.
    return nullptr;
}

}  // namespace kelvarin
