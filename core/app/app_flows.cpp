/*
 * Builds the program from its parts, starts it and brings it to its end. Start prepares the
 * settings and the sockets, then either queues the command line's commands or goes straight to
 * FinishStart, which chooses between the tray, the settings window and following the PC without
 * either. RunAction takes the choices made in the tray menu later on. Endings go through
 * UnloadAndEnd, with ExitProgram before it where the settings are to be saved. Neither returns, so
 * the code behind such a call runs only when the program goes on.
 */
#include <exception>
#include <utility>

#include "core/app/about.h"
#include "core/app/app.h"
#include "core/follow/pc_watch_for.h"

namespace kelvarin {
namespace {

// A failing step of the start-up is skipped and the next one runs.
template <typename Step>
void SkipOnFailure(Step&& step) {
    // Only exceptions derived from std::exception are swallowed; what the step had done before it
    // threw stays done.
    try {
        step();
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): skipping is the rule here
    }
}

constexpr const char* kFollowNothingChosen =
    "/FOLLOWPC has nothing to follow: choose when the TV follows this PC with \"With this PC...\" in the settings "
    "window, or in the Follow lines of Kelvarin-remote.ini.";
constexpr const char* kFollowNoTvAddress = "/FOLLOWPC needs the TV's address: enter it in the settings window first.";

}  // namespace

// Members are built in the order app.h declares them, whatever the order here, so a part handed
// over by reference, such as store_ or queue_, has to be declared before the part that uses it
// right away. Some callbacks reach members built later, as the one for notices_ reaches tray_, and
// must not be called until construction is over. The two endpoint callbacks read the settings at
// each call, so an edited address counts from the next call on.
App::App(Platform host, CommandLineRequest request)
    : host_(host),
      request_(std::move(request)),
      messages_(host.dialogs),
      settings_(host.settingsWindow, store_),
      notices_(host.noticeArea, host.dialogs, host.loop, messages_, [this] { return tray_.IconShown(); }),
      linkHost_(host.loop, host.loginStore),
      link_(linkHost_,
            [this] {
                return TvEndpoint{settings_.Address(), settings_.Port()};
            }),
      steps_(link_, queue_, notices_, [this] { UnloadAndEnd(); }),
      commands_(
          host.dialogs, host.screen, steps_, messages_, [this] { tray_.StepDone(); }, [this] { tray_.MenuChanged(); }),
      tray_(
          host.tray, host.settingsWindow, host.loop, notices_, messages_,
          [this] { return TrayMenuLines(commands_.ChannelModeCaption()); }, [this](ActionId id) { RunAction(id); },
          [this] { signIn_.ShowState(); }),
      signIn_(host.signInEntry, settings_, messages_),
      loginEntry_(host.dialogs, host.loginStore, messages_),
      remoteSettings_(host.neighbours, store_),
      powerOn_(host.loop, steps_, remoteSettings_,
               [this] {
                   return TvEndpoint{settings_.Address(), settings_.Port()};
               }),
      remote_(host.remoteWindow, host.screen, host.loop, steps_, queue_, commands_, powerOn_, remoteSettings_),
      foundAgain_(host.dialogs, host.tvSearch, store_,
                  [this](const std::string& address) {
                      settings_.SetAddress(address);
                      finding_.AddressEdited();
                  }),
      finding_(host.dialogs, host.settingsWindow, host.tvSearch, settings_,
               [this](const TvListing& tv) { foundAgain_.Picked(tv); }),
      follower_(host.pcPower, host.loop, queue_, steps_, powerOn_,
                [this]() -> const FollowPcOptions& { return store_.Remote().follow; }),
      followChoice_(host.followPcDialog, queue_, steps_, store_, [this] { follower_.OptionsChanged(); }) {
    link_.SetObserver([this](const ExchangeRecord& record) {
        remoteSettings_.ExchangeEnded(record);
        remote_.ExchangeEnded(record);
        foundAgain_.ExchangeEnded(record);
    });
    // foundAgain_ is built after steps_, so it is handed over here and not in the initializer
    // list.
    steps_.SetRecovery(&foundAgain_);
}

void App::Start() {
    settings_.ShowSaveSettings();
    programFolder_ = host_.process.ProgramFolder();
    host_.process.SetWorkingDirectory(programFolder_);
    // When ReadFile throws, SetChannelModeDigital is never reached and the channel mode keeps the
    // value it had.
    SkipOnFailure([&] { commands_.SetChannelModeDigital(settings_.ReadFile(programFolder_)); });
    signIn_.ShowState();
    // On failure socketsStarted_ is still false, so UnloadAndEnd leaves out the Cleanup that
    // belongs to a successful Startup.
    if (tcp::Startup() != 0) {
        messages_.ShowFailure("The TCP Stack could not be initialized.", "WinSock Error", BoxIcon::Warning);
        UnloadAndEnd();
    }
    socketsStarted_ = true;
    // Invalid differs from None, so a mistyped switch also goes to ApplySwitch, and with no other
    // request the program ends after it.
    if (request_.autostart != AutostartSwitch::None) {
        signIn_.ApplySwitch(request_.autostart);
        // Only the entry was asked for: Kelvarin.ini is left as it is.
        if (!request_.hasCommand && !request_.powerOn && !request_.tray && !request_.followPc) UnloadAndEnd();
    }
    if ((request_.login || request_.forgetLogin) && !loginEntry_.ApplySwitches(request_)) UnloadAndEnd();
    if (request_.hasCommand || request_.powerOn) {
        RunCommandLine();
        return;
    }
    FinishStart();
}

// "/POWERON" first, then the "/CMD=" command, as one command of the queue; the program goes on once every
// notice they raised has ended.
void App::RunCommandLine() {
    // This is set before anything is queued, so that foundAgain_ starts no learning search and
    // asks no question while these commands run.
    foundAgain_.CommandLineRuns(true);
    CommandQueue::Job ended = [this](const CommandQueue::Done& done) {
        foundAgain_.CommandLineRuns(false);
        // done() has to come before ExitProgram, which does not return.
        done();
        if (!request_.tray && !request_.followPc) ExitProgram();
        FinishStart();
    };
    // The chain is built from its end: each job receives the one that follows it. With both
    // switches given, the power-on job holds the send job, which holds the closing step above.
    if (request_.hasCommand) ended = commands_.SendJob(request_.command, std::move(ended));
    queue_.Run(request_.powerOn ? powerOn_.Job(std::move(ended)) : std::move(ended));
}

void App::FinishStart() {
    if (request_.followPc) {
        FollowWithoutWindow();
        return;
    }
    // The port is tested before the default is filled in below, so an address saved without a port
    // opens the settings window instead of the tray.
    if (!settings_.Address().empty() && !settings_.Port().empty()) SkipOnFailure([&] { tray_.MinimizeToTray(); });
    if (settings_.Port().empty()) settings_.SetPort(kDefaultPort);
    // The icon itself is asked, because minimizing may have thrown and been skipped; the window is
    // then shown, so the program is not left without either.
    if (tray_.IconShown()) {
        FollowWhenRunning();
        return;
    }
    host_.settingsWindow.SetWindowVisible(true);
    finding_.WindowShownAtStart();
}

void App::FollowWithoutWindow() {
    if (settings_.Port().empty()) settings_.SetPort(kDefaultPort);
    const char* problem = nullptr;
    // Only one problem is reported. With no options chosen and no address either, the message is
    // the one about the options.
    if (!FollowsAnything(store_.Remote().follow)) {
        problem = kFollowNothingChosen;
    } else if (settings_.Address().empty()) {
        problem = kFollowNoTvAddress;
    }
    if (problem != nullptr) {
        messages_.ShowFailure(problem, "Kelvarin Error", BoxIcon::Warning);
        UnloadAndEnd();
    }
    follower_.Start();
}

void App::FollowWhenRunning() {
    if (tray_.IconShown() || remote_.Shown()) follower_.Start();
}

// Ids without a case here, FollowPc among them, go to commands_.JobFor. An empty job means there
// is nothing to queue.
void App::RunAction(ActionId id) {
    // These do not talk to the TV, so they never wait for a command in flight.
    switch (id) {
        case ActionId::ShowSettings:
            tray_.RestoreFromTray();
            return;
        case ActionId::ShowAbout:
            ShowAbout();
            return;
        case ActionId::OpenRemote:
            remote_.Open();
            FollowWhenRunning();
            return;
        case ActionId::Exit:
            ExitProgram();
        default:
            break;
    }
    if (CommandQueue::Job job = commands_.JobFor(id)) queue_.Run(std::move(job));
}

void App::ShowAbout() { host_.dialogs.MessageBox(AboutText(), kAboutTitle, BoxIcon::Information); }

void App::ExitProgram() {
    remote_.Unload();
    // WriteFile is called only when saving is ticked. A failed write is reported, but the program
    // still ends.
    if (settings_.SaveSettings() && !settings_.WriteFile(commands_.ChannelModeDigital())) {
        messages_.ShowFailure("The settings could not be saved to Kelvarin.ini. The file was left as it was.",
                              "Kelvarin Error", BoxIcon::Warning);
    }
    UnloadAndEnd();
}

// The parts that use the link are stopped first, then the link is closed, and only then are the
// sockets cleaned up, since a socket must not outlive the stack. The exit status is read last, so
// a failure shown at any earlier point makes it 1.
void App::UnloadAndEnd() {
    follower_.Unload();
    powerOn_.Close();
    link_.Close();
    if (socketsStarted_) tcp::Cleanup();
    socketsStarted_ = false;
    tray_.Unload();
    host_.process.EndProgram(messages_.FailureReported() ? 1 : 0);
    std::terminate();  // EndProgram never returns; nothing of the program may run after it
}

}  // namespace kelvarin
