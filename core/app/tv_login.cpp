// Where the user stores and removes the TV's login: the settings window's login dialog and the
// "/LOGIN" and "/FORGETLOGIN" switches. The host keeps it; nothing of it goes to Kelvarin.ini.
#include "core/app/command_line.h"
#include "core/app/frmMain.h"
#include "core/link/login_text.h"

namespace kelvarin {
namespace {

std::string WithReason(std::string text, const std::string& reason) {
    if (!reason.empty()) text += " " + reason;
    return text;
}

}  // namespace

bool frmMain::EnterTvLogin() {
    LoginStore& store = host_.TvLoginStore();
    TvLogin login;
    if (std::optional<TvLogin> stored = store.Load()) {
        login.name = stored->name;
        WipeSecret(stored->password);
    }
    const LoginAnswer answer = host_.LoginDialog(login);
    if (answer == LoginAnswer::Cancelled) {
        WipeSecret(login.password);
        return false;
    }
    if (answer == LoginAnswer::Forget) {
        WipeSecret(login.password);
        return ForgetTvLogin();
    }
    if (FaultOf(login) != LoginTextFault::None) {
        WipeSecret(login.password);
        ShowMessage("The login name and password may not hold a line break. Nothing was stored.", "Kelvarin Error",
                    BoxIcon::Warning);
        return false;
    }
    const bool stored = store.Save(login);
    WipeSecret(login.password);
    if (!stored) {
        ShowMessage(WithReason("The TV's login could not be stored.", store.Problem()), "Kelvarin Error",
                    BoxIcon::Warning);
    }
    return stored;
}

bool frmMain::ForgetTvLogin() {
    LoginStore& store = host_.TvLoginStore();
    if (store.Forget()) return true;
    ShowMessage(WithReason("The TV's login could not be removed.", store.Problem()), "Kelvarin Error",
                BoxIcon::Warning);
    return false;
}

void frmMain::ApplyLoginSwitches(const CommandLineRequest& request) {
    if (request.forgetLogin && !ForgetTvLogin()) UnloadAndEnd();
    if (request.login && !EnterTvLogin()) {
        if (!failureReported_) {
            ShowMessage("No login was entered, so none was stored.", "Kelvarin Error", BoxIcon::Warning);
        }
        UnloadAndEnd();
    }
    // Without a command there is nothing more to do; the settings file stays as it was.
    if (!request.hasCommand) UnloadAndEnd();
}

}  // namespace kelvarin
