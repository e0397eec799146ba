#include "core/app/frmMain.h"
#include "core/link/frame.h"
#include "core/link/login_text.h"
#include "core/link/text_watch.h"

namespace kelvarin {
namespace {

// The line end of the TV's "OK" to a login is not documented and may come late, in the reply window.
// No reply begins with a line end, so the ones in front of the first read are the login's.
std::string WithoutLeadingLineEnds(const std::string& read) {
    const std::size_t start = read.find_first_not_of("\r\n");
    return start == std::string::npos ? std::string() : read.substr(start);
}

}  // namespace

std::string frmMain::SendTVCommand(const std::string& command) {
    std::optional<TvLogin> login = LoadTvLogin();
    OpenTVConnection();
    const uint32_t opening = linkOpenings_;
    const LoginOutcome outcome = login && TVSocket != 0 ? LogIn(*login, opening) : LoginOutcome::NotAsked;
    if (login) WipeSecret(login->password);
    if (outcome == LoginOutcome::LinkTaken) return {};
    if (outcome == LoginOutcome::Rejected || outcome == LoginOutcome::Unsendable) {
        modTCP::TcpShutdown(TVSocket);
        modTCP::TcpClose(TVSocket);
        ShowNoticeAndWait(outcome == LoginOutcome::Unsendable ? kUnsendableLogin
                                                              : "The TV did not accept the login name and password.",
                          "Kelvarin :: Error");
        return {};
    }
    const bool loggedIn = outcome == LoginOutcome::LoggedIn;
    const std::string frame = BuildFrame(command);
    if (TVSocket != 0) modTCP::TcpSend(TVSocket, frame);
    std::string reply;
    PauseForReply();
    // Without a login of ours, the TV took the command for a login name.
    TextWatch loginPrompt("Login:");
    // A command run during the pause may have taken the link over; then nothing is ours to read.
    for (bool first = true; TVSocket != 0 && modTCP::TcpPeek(TVSocket) == 1; first = false) {
        reply = modTCP::TcpReceive(TVSocket);
        if (loggedIn && first) reply = WithoutLeadingLineEnds(reply);
        if (!login) loginPrompt.Feed(reply);
    }
    if (TVSocket != 0) {
        modTCP::TcpShutdown(TVSocket);
        modTCP::TcpClose(TVSocket);
    }
    if (loginPrompt.Seen()) {
        ShowNoticeAndWait("Your TV asks for a login. Enter its login name and password in Kelvarin's settings.",
                          "Kelvarin :: Error");
        return {};
    }
    if (reply.compare(0, 3, "ERR") == 0) {
        ShowNoticeAndWait("This command seems to be unsupported by your TV.", "Kelvarin :: Warning");
        TVSocket = 0;
    }
    return reply;
}

void frmMain::OpenTVConnection() {
    if (TVSocket != 0) modTCP::TcpClose(TVSocket);
    ++linkOpenings_;
    // An empty address would be looked up as this computer's own; it counts as a failed connection.
    const std::optional<uint16_t> port = ParsePort(txtTVPort);
    const std::string address = txtTVAddr.empty() ? std::string() : modTCP::ResolveHostAddress(txtTVAddr);
    if (!txtTVAddr.empty() && address.empty()) {
        ShowNoticeAndWait(
            "Your TV doesn't seem to be reachable under the given IP. Make sure the IP is correct and the TV is "
            "powered on.",
            "Kelvarin :: Error");
        UnloadAndEnd();
    }
    TVSocket = address.empty() || !port ? -1 : modTCP::TcpConnect(address, *port);
    if (TVSocket == -1) {
        ShowNoticeAndWait("Error connecting to TV.", "Kelvarin :: Error");
        TVSocket = 0;
    }
}

void frmMain::PauseForReply() {
    const double start = host_.Clock();
    for (;;) {
        const double left = start + kReplyWindowSeconds - host_.Clock();
        if (left <= 0) break;
        host_.WaitForEvents(left);
    }
}

}  // namespace kelvarin
