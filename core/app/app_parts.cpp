/*
 * Wires the parts together and carries the program from start to end. The parts know each other
 * through references and callbacks set in the constructor; Start then loads the saved state,
 * brings up the sockets and follows the switches. A command from the command line goes through the
 * same queue as the tray menu's commands. What comes after it depends on the tray switch: the
 * program stays, or it saves its settings and ends.
 */
#include "core/app/app_parts.h"

#include <exception>
#include <utility>

#include "core/app/about.h"

namespace kelvarin {
namespace {

// A failing step of the start-up is skipped and the next one runs.
template <typename Step>
void SkipOnFailure(Step&& step) {
    // Lets one unreadable file cost only its own settings: a std::exception stops the step, not
    // the start.
    try {
        step();
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): skipping is the rule here
    }
}

}  // namespace

// The callbacks capture `this`, so the object must stay in place while its parts are in use. Some
// name members that do not exist yet when they are handed over: `link` is built before `commands`
// and `tray`. They may be called only once construction is over.
AppParts::AppParts(Platform& platform, CommandLineRequest commandLine)
    : host(platform),
      request(std::move(commandLine)),
      messages(platform),
      settings(platform),
      notices(platform, messages, [this] { return tray.IconShown(); }),
      link(
          platform, notices,
          [this] {
              return TvEndpoint{settings.Address(), settings.Port()};
          },
          [this] { UnloadAndEnd(); }),
      commands(
          platform, link, notices, messages, [this] { tray.StepDone(); }, [this] { tray.MenuChanged(); }),
      tray(
          platform, notices, messages, [this] { return TrayMenuLines(commands.ChannelModeCaption()); },
          [this](MenuAction action) { RunMenuAction(action); }, [this] { signIn.ShowState(); }),
      signIn(platform, settings, messages),
      loginEntry(platform, messages),
      remoteSettings(platform, [this] { return settings.SaveSettings(); }),
      powerOn(platform, link, notices, remoteSettings,
              [this] {
                  return TvEndpoint{settings.Address(), settings.Port()};
              }),
      remote(platform, link, queue, commands, powerOn, remoteSettings) {
    // One observer serves two parts, so a further part interested in ended exchanges has to be
    // added to this callback.
    link.SetObserver([this](const ExchangeRecord& record) {
        remoteSettings.ExchangeEnded(record);
        remote.ExchangeEnded(record);
    });
}

void AppParts::Start() {
    settings.ShowSaveSettings();
    // Kept for the exit as well, where ExitProgram writes the settings to the same folder they are
    // read from here.
    programFolder_ = host.ProgramFolder();
    host.SetWorkingDirectory(programFolder_);
    SkipOnFailure([&] { commands.SetChannelModeDigital(settings.ReadFile(programFolder_)); });
    SkipOnFailure([&] { remoteSettings.Read(programFolder_); });
    signIn.ShowState();
    // Comes before the switches and the command line, since a command needs the sockets.
    if (tcp::Startup() != 0) {
        messages.ShowFailure("The TCP Stack could not be initialized.", "WinSock Error", BoxIcon::Warning);
        UnloadAndEnd();
    }
    // Set only after Startup succeeded, so that Cleanup is never called without it.
    socketsStarted_ = true;
    if (request.autostart != AutostartSwitch::None) {
        signIn.ApplySwitch(request.autostart);
        // Only the entry was asked for: Kelvarin.ini is left as it is.
        if (!request.hasCommand && !request.powerOn && !request.tray) UnloadAndEnd();
    }
    if ((request.login || request.forgetLogin) && !loginEntry.ApplySwitches(request)) UnloadAndEnd();
    if (request.hasCommand || request.powerOn) {
        RunCommandLine();
        return;
    }
    FinishStart();
}

// "/POWERON" first, then the "/CMD=" command, as one command of the queue.
void AppParts::RunCommandLine() {
    // The whole sequence is a single job, so a menu command queued meanwhile cannot slip in
    // between the power-on and the command.
    queue.Run([this](const CommandQueue::Done& done) {
        const auto ended = [this, done] {
            done();
            if (!request.tray) ExitProgram();
            FinishStart();
        };
        // With "/POWERON" alone there is no command to send, and the job ends directly after the
        // power-on.
        const auto sendCommand = [this, ended] {
            if (!request.hasCommand) {
                ended();
                return;
            }
            commands.SendJob(request.command)(ended);
        };
        if (request.powerOn) {
            powerOn.Job()(sendCommand);
            return;
        }
        sendCommand();
    });
}

void AppParts::FinishStart() {
    // Both values are needed for a start in the tray. With either one empty, or when the move to
    // the tray fails, no icon is shown and the window appears instead.
    if (!settings.Address().empty() && !settings.Port().empty()) SkipOnFailure([&] { tray.MinimizeToTray(); });
    if (settings.Port().empty()) settings.SetPort(kDefaultPort);
    if (!tray.IconShown()) host.SetWindowVisible(true);
}

void AppParts::RunMenuAction(MenuAction action) {
    // These do not talk to the TV, so they never wait for a command in flight.
    switch (action) {
        case MenuAction::ShowSettings:
            tray.RestoreFromTray();
            return;
        case MenuAction::ShowAbout:
            ShowAbout();
            return;
        case MenuAction::OpenRemote:
            remote.Open();
            return;
        case MenuAction::Exit:
            // Needs no break, as ExitProgram is declared noreturn.
            ExitProgram();
        default:
            break;
    }
    // Actions not handled above become jobs and wait their turn in the queue; an empty job is
    // dropped.
    if (CommandQueue::Job job = commands.JobFor(action)) queue.Run(std::move(job));
}

void AppParts::ShowAbout() { host.MessageBox(AboutText(), kAboutTitle, BoxIcon::Information); }

// Writes the file only if the user wants settings saved. A failed write is reported before
// UnloadAndEnd, so it still counts in the exit status chosen there.
void AppParts::ExitProgram() {
    remote.Unload();
    if (settings.SaveSettings() && !settings.WriteFile(programFolder_, commands.ChannelModeDigital())) {
        messages.ShowFailure("The settings could not be saved to Kelvarin.ini. The file was left as it was.",
                             "Kelvarin Error", BoxIcon::Warning);
    }
    UnloadAndEnd();
}

// Ends without saving. The order matters: what may hold a connection is closed first, then the
// sockets are cleaned up, then the tray is unloaded, and EndProgram comes last.
void AppParts::UnloadAndEnd() {
    powerOn.Close();
    link.Close();
    if (socketsStarted_) tcp::Cleanup();
    socketsStarted_ = false;
    tray.Unload();
    host.EndProgram(messages.FailureReported() ? 1 : 0);
    std::terminate();  // EndProgram never returns; nothing of the program may run after it
}

}  // namespace kelvarin
