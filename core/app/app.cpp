/*
 * Passes the events a host delivers to the parts that own them, and answers the host's questions
 * from the present state of those parts. The handlers add little beyond the order of their calls.
 * Flows that touch several parts, such as ending the program or starting to follow the PC, are
 * left to App's private methods, which these handlers call.
 */
#include "core/app/app.h"

namespace kelvarin {

// The settings get the text before finding_ hears of the edit, since that second call carries no
// text of its own.
void App::AddressEdited(const std::string& text) {
    settings_.AddressEdited(text);
    finding_.AddressEdited();
}
void App::PortEdited(const std::string& text) { settings_.PortEdited(text); }
void App::SaveSettingsClicked(bool ticked) { settings_.SaveSettingsClicked(ticked); }
void App::StartAtSignInClicked(bool ticked) { signIn_.BoxClicked(ticked); }
// The order matters: FollowWhenRunning starts the follower only if the tray icon or the remote
// window is already shown.
void App::ApplyClicked() {
    tray_.MinimizeToTray();
    FollowWhenRunning();
}
void App::ExitClicked() { ExitProgram(); }
void App::AboutClicked() { ShowAbout(); }
void App::LoginClicked() { loginEntry_.Enter(); }
void App::FindTvClicked() { finding_.FindClicked(); }
void App::FollowPcClicked() { followChoice_.Open(); }
void App::FollowPcLearnClicked() { followChoice_.LearnClicked(); }
void App::PcEventArrived(PcEvent event) { follower_.EventArrived(event); }
// One search runs at a time, and a search started anew ends only once: each takes what it asked for.
void App::TvSearchEnded(const std::vector<TvListing>& found) {
    // foundAgain_ returns without acting unless it has a search of its own under way, so the
    // results of the user's search pass it by.
    foundAgain_.SearchEnded(found);
    finding_.SearchEnded(found);
}
void App::WindowClosed() { UnloadAndEnd(); }

void App::TrayEventArrived(const TrayEvent& event) { tray_.EventArrived(event); }

void App::RemoteButtonClicked(RemoteButtonId id) { remote_.ButtonClicked(id); }
void App::RemoteKeyPressed(const RemoteKeyPress& press) { remote_.KeyPressed(press); }
void App::RemoteOnTopClicked(bool ticked) { remote_.OnTopClicked(ticked); }
void App::RemoteWindowClosed() { remote_.Close(); }

// A timer id leads to the one part that waits for it. There is no default, so an id without a case
// does nothing.
void App::TimerFired(TimerId id) {
    switch (id) {
        case TimerId::ReopenMenu:
            tray_.ReopenDue();
            break;
        case TimerId::Exchange:
            link_.DeadlineReached();
            break;
        case TimerId::NoticePass:
            notices_.PassElapsed();
            break;
        case TimerId::ChannelDigits:
            remote_.DigitsDue();
            break;
        case TimerId::WakeWait:
            powerOn_.ProbeDue();
            break;
        case TimerId::Search:
            break;  // the host's searches run on loops of their own
        case TimerId::PcHold:
            follower_.HoldDue();
            break;
        case TimerId::PcFollow:
            follower_.RetryDue();
            break;
    }
}

void App::SocketReady(tcp::SocketHandle socket) { link_.SocketReady(socket); }

const std::string& App::Address() const { return settings_.Address(); }
const std::string& App::Port() const { return settings_.Port(); }
bool App::SaveSettings() const { return settings_.SaveSettings(); }
bool App::StartAtSignIn() const { return settings_.StartAtSignIn(); }
// The lines are built anew on each call, because the channel mode's caption can change between two
// openings of the menu.
std::vector<MenuLine> App::TrayMenu() const { return TrayMenuLines(commands_.ChannelModeCaption()); }
bool App::TrayIconShown() const { return tray_.IconShown(); }
bool App::FailureReported() const { return messages_.FailureReported(); }
bool App::Busy() const { return queue_.Busy(); }
bool App::RemoteWindowShown() const { return remote_.Shown(); }
bool App::FollowingPc() const { return follower_.Following(); }

}  // namespace kelvarin
