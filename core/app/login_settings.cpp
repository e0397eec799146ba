// The settings window's "TV login..." button: the login dialog, with the stored name filled in and never
// the stored password, then the store keeps what was entered or forgets the login.
#include <optional>
#include <string>

#include "core/app/frmMain.h"

namespace kelvarin {
namespace {

std::string WithProblem(std::string text, const LoginStore& store) {
    const std::string problem = store.Problem();
    if (!problem.empty()) text += "\r\n\r\n" + problem;
    return text;
}

}  // namespace

void frmMain::cmdLogin_Click() {
    LoginStore& store = host_.TvLoginStore();
    TvLogin login;
    if (std::optional<TvLogin> stored = store.Load()) {
        login.name = stored->name;
        WipeSecret(stored->password);
    }
    switch (host_.LoginDialog(login)) {
        case LoginAnswer::Cancelled:
            break;
        case LoginAnswer::Store:
            if (!store.Save(login)) {
                ShowMessage(WithProblem("The TV login could not be stored.", store), "Kelvarin Error",
                            BoxIcon::Warning);
            }
            break;
        case LoginAnswer::Forget:
            if (!store.Forget()) {
                ShowMessage(WithProblem("The stored TV login could not be removed.", store), "Kelvarin Error",
                            BoxIcon::Warning);
            }
            break;
    }
    WipeSecret(login.password);
}

}  // namespace kelvarin
