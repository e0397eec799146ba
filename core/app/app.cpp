#include "core/app/app.h"

#include <utility>

#include "core/app/app_parts.h"

namespace kelvarin {

App::App(Platform& host, CommandLineRequest request) : parts_(std::make_unique<AppParts>(host, std::move(request))) {}

App::~App() = default;

void App::Start() { parts_->Start(); }

void App::AddressEdited(const std::string& text) { parts_->settings.AddressEdited(text); }
void App::PortEdited(const std::string& text) { parts_->settings.PortEdited(text); }
void App::SaveSettingsClicked(bool ticked) { parts_->settings.SaveSettingsClicked(ticked); }
void App::StartAtSignInClicked(bool ticked) { parts_->signIn.BoxClicked(ticked); }
void App::ApplyClicked() { parts_->tray.MinimizeToTray(); }
void App::ExitClicked() { parts_->ExitProgram(); }
void App::AboutClicked() { parts_->ShowAbout(); }
void App::LoginClicked() { parts_->loginEntry.Enter(); }
void App::WindowClosed() { parts_->UnloadAndEnd(); }

void App::TrayEventArrived(const TrayEvent& event) { parts_->tray.EventArrived(event); }

void App::RemoteButtonClicked(RemoteButtonId id) { parts_->remote.ButtonClicked(id); }
void App::RemoteKeyPressed(const RemoteKeyPress& press) { parts_->remote.KeyPressed(press); }
void App::RemoteOnTopClicked(bool ticked) { parts_->remote.OnTopClicked(ticked); }
void App::RemoteWindowClosed() { parts_->remote.Close(); }

void App::TimerFired(TimerId id) {
    switch (id) {
        case TimerId::ReopenMenu:
            parts_->tray.ReopenDue();
            break;
        case TimerId::Exchange:
            parts_->link.DeadlineReached();
            break;
        case TimerId::NoticePass:
            parts_->notices.PassElapsed();
            break;
        case TimerId::ChannelDigits:
            parts_->remote.DigitsDue();
            break;
        case TimerId::WakeWait:
            parts_->powerOn.ProbeDue();
            break;
    }
}

void App::SocketReady(tcp::SocketHandle socket) { parts_->link.SocketReady(socket); }

const std::string& App::Address() const { return parts_->settings.Address(); }
const std::string& App::Port() const { return parts_->settings.Port(); }
bool App::SaveSettings() const { return parts_->settings.SaveSettings(); }
bool App::StartAtSignIn() const { return parts_->settings.StartAtSignIn(); }
std::vector<MenuLine> App::TrayMenu() const { return TrayMenuLines(parts_->commands.ChannelModeCaption()); }
bool App::TrayIconShown() const { return parts_->tray.IconShown(); }
bool App::FailureReported() const { return parts_->messages.FailureReported(); }
bool App::Busy() const { return parts_->queue.Busy(); }
bool App::RemoteWindowShown() const { return parts_->remote.Shown(); }

}  // namespace kelvarin
