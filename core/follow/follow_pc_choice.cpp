/*
 * Shows the options dialog, stores what the user confirmed and looks up the TV's current input on
 * request. Open stays inside the host's dialog call until the dialog closes, and open_ marks that
 * time. LearnClicked works only then: it queues the question, turns the reply into an input and a
 * status line through LearnedFrom, and hands both to the dialog.
 */
#include "core/follow/follow_pc_choice.h"

#include <optional>
#include <utility>

#include "core/follow/follow_pc_lines.h"

namespace kelvarin {

LearnedInput LearnedFrom(const TvNumberReply& shows) {
    switch (shows.kind) {
        case TvNumberReply::Kind::Number:
            // A number outside 1..kLastPcInput leaves the switch and gets the same answer as a TV
            // that cannot tell.
            if (shows.number >= 1 && shows.number <= kLastPcInput) {
                return {static_cast<uint8_t>(shows.number), "The TV shows input " + std::to_string(shows.number) + "."};
            }
            break;
        case TvNumberReply::Kind::CannotTell:
            break;
        case TvNumberReply::Kind::Nothing:
            return {kNoInput, "The TV could not be reached. Turn it on and try again."};
    }
    return {kNoInput, "The TV cannot tell which input it shows."};
}

FollowPcChoice::FollowPcChoice(FollowPcDialogHost& dialog, CommandQueue& queue, ExchangeSteps& steps,
                               SettingsStore& store, std::function<void()> chosen)
    : dialog_(dialog), queue_(queue), steps_(steps), store_(store), chosen_(std::move(chosen)) {}

void FollowPcChoice::Open() {
    if (open_) return;
    open_ = true;
    const std::optional<FollowPcOptions> chosen = dialog_.FollowPcDialog(store_.Remote().follow);
    open_ = false;
    // Cancelled: nothing is stored and chosen_ does not run.
    if (!chosen) return;
    store_.SetFollowPc(*chosen);
    chosen_();
}

void FollowPcChoice::LearnClicked() {
    if (!open_) return;
    const bool queued = queue_.Run([this](const CommandQueue::Done& done) {
        steps_.Send("IAVD?   ", Telling::Quietly, done,
                    [this](const std::string& reply, const CommandQueue::Done& turn) {
                        // The dialog may have been closed while the TV answered.
                        if (open_) {
                            const LearnedInput learned = LearnedFrom(ReadNumberReply(reply));
                            dialog_.FollowPcInputLearned(learned.input, learned.status);
                        }
                        // Runs with the dialog closed too, so that the queued exchange still ends.
                        turn();
                    });
    });
    if (!queued) dialog_.FollowPcInputLearned(kNoInput, "The TV is still busy with the commands before. Try again.");
}

}  // namespace kelvarin
