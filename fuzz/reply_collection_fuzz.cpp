// Any bytes as the TV's reply, through the whole exchange: a loopback peer in this process takes the
// connection, reads the frame, answers with the input and ends the way the input's first byte says
// (stays open, closes, resets). The reply window is cut short by ReplyReadyHost. The reply is empty or
// a piece of what was sent, the warning comes exactly with "ERR", a login prompt gives the login notice and
// an empty reply, and no socket is left behind.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/frmMain.h"
#include "core/link/frame.h"
#include "fuzz/check.h"
#include "tests/soak/process_resources.h"
#include "tests/soak/reply_ready_host.h"

using kelvarin::fuzz::Check;

namespace {

enum class Ending : uint8_t { kStayOpen, kClose, kReset };

const std::string kCommand = "VOLM????";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";
const std::string kLoginAsked =
    "Kelvarin :: Error: Your TV asks for a login. Enter its login name and password in Kelvarin's settings.";

struct Listener {
    int fd = -1;
    uint16_t port = 0;
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        Check(bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 4) == 0, "the peer listens");
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
};

// The TV's side of one exchange. Gives what it managed to send; `open` keeps the connection that
// stays open, to be closed after the exchange.
std::string Answer(int listener, Ending ending, const std::string& reply, int& open) {
    const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    Check(peer >= 0, "the exchange connected");
    char frame[16];
    Check(recv(peer, frame, sizeof frame, MSG_DONTWAIT) == 9 && std::string(frame, 9) == kelvarin::BuildFrame(kCommand),
          "the frame arrived whole before the pause");
    // Never block: the other end reads only after this returns.
    const ssize_t sent = reply.empty() ? 0 : send(peer, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (ending == Ending::kReset) {
        const linger abort{1, 0};
        setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    if (ending == Ending::kStayOpen) {
        open = peer;
    } else {
        close(peer);
    }
    return reply.substr(0, sent > 0 ? static_cast<std::size_t>(sent) : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Listener listener;
    static const std::size_t descriptors = kelvarin::testing::OpenDescriptorCount();
    if (size == 0) return 0;
    const auto ending = static_cast<Ending>(data[0] % 3);
    const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);

    kelvarin::testing::ReplyReadyHost host;
    kelvarin::frmMain form(host);
    host.form = &form;
    host.longestRealWaitSeconds = 0.005;  // the answer is on its way before the wait begins
    form.txtTVAddr_Change("127.0.0.1");
    form.txtTVPort_Change(std::to_string(listener.port));
    std::string sent;
    bool answered = false;
    int open = -1;
    host.onWait = [&] {
        if (answered) return;
        answered = true;
        sent = Answer(listener.fd, ending, reply, open);
    };
    const std::string got = form.SendTVCommand(kCommand);
    if (open >= 0) close(open);

    Check(answered, "the pause ran");
    Check(form.TVSocketHandle() == 0, "no link is held after the exchange");
    Check(got.empty() || (got.size() >= 2 && got.size() <= 4096), "a reply is empty or one read of 2 to 4096 bytes");
    Check(got.empty() || sent.find(got) != std::string::npos, "the reply is a piece of what the TV sent");
    // No login is stored here, so a prompt among the reads is the TV asking for one.
    const bool prompted = !host.messages.empty() && host.messages[0] == kLoginAsked;
    Check(!prompted || sent.find("Login:") != std::string::npos, "the login notice only for a prompt the TV sent");
    Check(!prompted || (got.empty() && host.messages.size() == 1), "after the login notice, nothing more");
    // One write that fits one read arrives whole unless the connection was reset.
    const bool readWhole =
        ending != Ending::kReset && sent.size() <= static_cast<std::size_t>(kelvarin::modTCP::kReceiveBufferSize);
    Check(prompted || !readWhole || sent.find("Login:") == std::string::npos, "a prompt the TV sent is noticed");
    const bool warned = !prompted && !host.messages.empty();
    Check(warned == (!prompted && got.compare(0, 3, "ERR") == 0), "the warning comes exactly with ERR");
    Check(!warned || (host.messages.size() == 1 && host.messages[0] == kUnsupported), "only that warning");
    Check(kelvarin::testing::OpenDescriptorCount() == descriptors, "no socket is left open");
    return 0;
}
