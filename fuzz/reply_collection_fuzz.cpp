// Any bytes as the TV's reply to Volume Up's query, through the whole step: a loopback peer in this process
// takes each connection, reads the frame, answers the query with the input and ends the way the input's first
// byte says (stays open, closes, resets), and answers a set that follows with "OK". The scripted host ends
// each reply window as soon as the reply is in. A volume set comes from a number the TV sent, the warning
// comes exactly with "ERR", a login prompt gives the login notice and no set, and no socket is left behind.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/link/frame.h"
#include "core/link/tcp.h"
#include "fuzz/check.h"
#include "tests/soak/process_resources.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_folder.h"

using kelvarin::fuzz::Check;

namespace {

enum class Ending : uint8_t { kStayOpen, kClose, kReset };

const std::string kQuery = "VOLM????";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";
const std::string kNoVolume = "Kelvarin :: Error: Could not retrieve current Volume value from TV.";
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

// The TV's side of one exchange: takes the connection and its frame, then sends `reply` and ends as told.
// Gives what it managed to send; a connection that stays open goes to `open`, to be closed afterwards.
std::string Answer(int listener, const std::string& reply, Ending ending, std::string& frame, std::vector<int>& open) {
    const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    Check(peer >= 0, "the exchange connected");
    char bytes[16];
    const ssize_t got = recv(peer, bytes, sizeof bytes, MSG_DONTWAIT);
    Check(got == 9, "the frame arrived whole before the reply window");
    frame.assign(bytes, 9);
    // Never block: the other end reads only after this returns.
    const ssize_t sent = reply.empty() ? 0 : send(peer, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (ending == Ending::kReset) {
        const linger abort{1, 0};
        setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    if (ending == Ending::kStayOpen) {
        open.push_back(peer);
    } else {
        close(peer);
    }
    return reply.substr(0, sent > 0 ? static_cast<std::size_t>(sent) : 0);
}

// The volume the query's answer `r` leads to, within 0..100.
int Stepped(int r) { return r + 5 > 100 ? 100 : r + 5; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Listener listener;
    static const kelvarin::testing::TempFolder folder;
    // Counted while a host is there: each host's loop holds its own wake-up pipe for as long as it lives.
    static const std::size_t descriptors = [] {
        const kelvarin::testing::ScriptedHost idle;
        return kelvarin::testing::OpenDescriptorCount();
    }();
    if (size == 0) return 0;
    const auto ending = static_cast<Ending>(data[0] % 3);
    const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);

    kelvarin::testing::ScriptedHost host;
    host.programFolder = folder.Path();
    std::vector<std::string> frames;
    std::string sent;
    std::vector<int> open;
    // The answer is on its way before each wait begins, so the wait can be short.
    host.replyReady = kelvarin::testing::ScriptedHost::ReplyReady{
        .tvPort = listener.port, .longestWaitSeconds = 0.005, .beforeWait = [&] {
            std::string frame;
            if (frames.empty()) {
                sent = Answer(listener.fd, reply, ending, frame, open);
            } else {
                Answer(listener.fd, "OK\r", Ending::kClose, frame, open);
            }
            frames.push_back(frame);
        }};
    {
        kelvarin::App app(host.Parts(), {});
        host.Attach(app);
        host.Deliver([](kelvarin::App& started) { started.Start(); });
        host.Deliver([&](kelvarin::App& running) {
            running.AddressEdited("127.0.0.1");
            running.PortEdited(std::to_string(listener.port));
        });
        host.Post(kelvarin::MenuEntryChosen{kelvarin::MenuEntryId::VolumeUp, kelvarin::MenuSource::TrayDrawn});
        while (host.RunOnce(1.0)) {
        }
        for (const int fd : open) close(fd);
        Check(!app.Busy() && !host.exitStatus, "the step ended and the program goes on");
    }

    Check(!frames.empty() && frames[0] == kelvarin::BuildFrame(kQuery), "the query went out first");
    Check(frames.size() <= 2, "at most the query and one set");
    const std::vector<std::string>& told = host.Reports();
    // No login is stored here, so a prompt among the reads is the TV asking for one.
    const bool prompted = !told.empty() && told[0] == kLoginAsked;
    Check(!prompted || sent.find("Login:") != std::string::npos, "the login notice only for a prompt the TV sent");
    Check(!prompted || (told.size() == 2 && told[1] == kNoVolume && frames.size() == 1),
          "after the login notice, no volume and no set");
    const bool warned = !told.empty() && told[0] == kUnsupported;
    Check(!warned || (told.size() == 2 && told[1] == kNoVolume && frames.size() == 1), "after the warning, no set");
    if (frames.size() == 2) {
        Check(told.empty(), "a set only after a volume was read, silently");
        const int volume = std::stoi(frames[1].substr(4, 3));
        Check(frames[1] == "VOLM" + frames[1].substr(4, 3) + " \r" && volume >= 5 && volume <= 100,
              "the set is a volume of 5 to 100");
        bool fromTheTv = false;
        for (int r = 0; r <= 100; ++r) {
            if (Stepped(r) == volume && sent.find(std::to_string(r)) != std::string::npos) fromTheTv = true;
        }
        Check(fromTheTv, "the volume set comes from a number the TV sent");
    } else {
        Check(told.size() == (prompted || warned ? 2U : 1U) && told.back() == kNoVolume,
              "no volume read: the user is told");
    }
    // One write that fits one read arrives whole unless the connection was reset: then its beginning is the reply.
    const bool readWhole = ending != Ending::kReset && sent.size() <= std::size_t{kelvarin::tcp::kReceiveBufferSize};
    if (readWhole) {
        Check(prompted == (sent.find("Login:") != std::string::npos), "a prompt the TV sent is noticed");
        Check(warned == (!prompted && sent.size() >= 2 && sent.compare(0, 3, "ERR") == 0),
              "the warning comes exactly with ERR");
    }
    Check(kelvarin::testing::OpenDescriptorCount() == descriptors, "no socket is left open");
    return 0;
}
