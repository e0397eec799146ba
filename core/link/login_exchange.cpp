// The TV's login at the start of an exchange: its prompt, the name, its password prompt, the password,
// its acceptance. Each step waits a bounded time and keeps dispatching events, as the reply window does.
#include <algorithm>
#include <cmath>

#include "core/app/frmMain.h"
#include "core/link/login_text.h"
#include "core/link/text_watch.h"

namespace kelvarin {
namespace {

// While waiting on the TV, events are dispatched at least this often.
constexpr double kEventSliceSeconds = 0.01;

int SliceMs(double secondsLeft) {
    return static_cast<int>(std::ceil(std::min(secondsLeft, kEventSliceSeconds) * 1000.0));
}

}  // namespace

std::optional<TvLogin> frmMain::LoadTvLogin() {
    LoginStore& store = host_.TvLoginStore();
    std::optional<TvLogin> login = store.Load();
    if (!login) {
        const std::string problem = store.Problem();
        if (!problem.empty()) ShowNoticeAndWait(problem, "Kelvarin :: Error");
    }
    return login;
}

frmMain::TextArrival frmMain::AwaitText(const char* text, uint32_t opening) {
    TextWatch watch(text);
    const double end = host_.Clock() + kLoginStepSeconds;
    for (;;) {
        host_.ProcessPendingEvents();
        // A command chosen meanwhile has closed this link and taken TVSocket over.
        if (!LinkIsOurs(opening)) return TextArrival::LinkTaken;
        const double left = end - host_.Clock();
        if (left <= 0) return TextArrival::TimedOut;
        if (!modTCP::TcpWaitReadable(TVSocket, SliceMs(left))) continue;
        std::string bytes;
        if (modTCP::TcpReceiveInto(TVSocket, bytes) == 0) return TextArrival::Closed;
        if (watch.Feed(bytes)) return TextArrival::Seen;
    }
}

frmMain::LoginOutcome frmMain::LogIn(const TvLogin& login, uint32_t opening) {
    const LoginLines lines(login);
    if (!lines.Sendable()) return LoginOutcome::Unsendable;
    const TextArrival prompt = AwaitText("Login:", opening);
    if (prompt == TextArrival::LinkTaken) return LoginOutcome::LinkTaken;
    // A TV without a login set takes the command at once.
    if (prompt != TextArrival::Seen) return LoginOutcome::NotAsked;
    modTCP::TcpSend(TVSocket, lines.Name());
    const TextArrival passwordPrompt = AwaitText("Password:", opening);
    if (passwordPrompt == TextArrival::LinkTaken) return LoginOutcome::LinkTaken;
    if (passwordPrompt != TextArrival::Seen) return LoginOutcome::Rejected;
    modTCP::TcpSend(TVSocket, lines.Password());
    const TextArrival accepted = AwaitText("OK", opening);
    if (accepted == TextArrival::LinkTaken) return LoginOutcome::LinkTaken;
    return accepted == TextArrival::Seen ? LoginOutcome::LoggedIn : LoginOutcome::Rejected;
}

}  // namespace kelvarin
