/*
 * Takes the TV's login from the dialog to the host's store, or removes it, for the button and the
 * command line's switches. Enter and Forget report their own failures, and ApplySwitches turns
 * their results into whether the program goes on to a command. The password is wiped on each way
 * out of Enter once the dialog has closed.
 */
#include "core/app/tv_login_entry.h"

#include "core/link/login_text.h"

namespace kelvarin {
namespace {

std::string WithReason(std::string text, const std::string& reason) {
    if (!reason.empty()) text += " " + reason;
    return text;
}

}  // namespace

bool TvLoginEntry::Enter() {
    LoginStore& store = logins_.TvLoginStore();
    TvLogin login;
    if (std::optional<TvLogin> stored = store.Load()) {
        // Only the name is carried over, so the dialog never receives the stored password.
        login.name = stored->name;
        WipeSecret(stored->password);
    }
    const LoginAnswer answer = dialogs_.LoginDialog(login);
    if (answer == LoginAnswer::Cancelled) {
        WipeSecret(login.password);
        return false;
    }
    if (answer == LoginAnswer::Forget) {
        WipeSecret(login.password);
        // Choosing to forget in the dialog counts as success once the login is gone, so "/LOGIN"
        // then goes on as if one had been stored.
        return Forget();
    }
    // Checked before Save, so a login with a fault leaves the stored one as it was.
    if (FaultOf(login) != LoginTextFault::None) {
        WipeSecret(login.password);
        messages_.ShowFailure("The login name and password may not hold a line break. Nothing was stored.",
                              "Kelvarin Error", BoxIcon::Warning);
        return false;
    }
    const bool stored = store.Save(login);
    WipeSecret(login.password);
    if (!stored) {
        messages_.ShowFailure(WithReason("The TV's login could not be stored.", store.Problem()), "Kelvarin Error",
                              BoxIcon::Warning);
    }
    return stored;
}

bool TvLoginEntry::Forget() {
    LoginStore& store = logins_.TvLoginStore();
    if (store.Forget()) return true;
    messages_.ShowFailure(WithReason("The TV's login could not be removed.", store.Problem()), "Kelvarin Error",
                          BoxIcon::Warning);
    return false;
}

bool TvLoginEntry::ApplySwitches(const CommandLineRequest& request) {
    // Forgetting comes first: with both switches the old login is removed before the dialog opens,
    // and a failed removal keeps it from opening.
    if (request.forgetLogin && !Forget()) return false;
    if (request.login && !Enter()) {
        // Enter also returns false on a silent cancel; this tells that apart from a failure
        // already shown, so the user does not get a second message.
        if (!messages_.FailureReported()) {
            messages_.ShowFailure("No login was entered, so none was stored.", "Kelvarin Error", BoxIcon::Warning);
        }
        return false;
    }
    // Without a command there is nothing more to do; the settings file stays as it was.
    return request.hasCommand;
}

}  // namespace kelvarin
