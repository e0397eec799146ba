// The TV link: one command exchange at a time, each over a fresh TCP connection to the address and port the
// settings hold at that moment. An exchange is a small state machine: it never waits, but goes on when its
// socket is ready, its deadline has come or the name's lookup (on a thread of its own) has answered. It tells
// nobody anything: it hands back how it went, at once, and those who made it decide what the user is told.
//
//   look the name up --> connect (until the socket is writable, at most kConnectTimeoutMs)
//   login stored? ----------------------------+
//   --> [wait "Login:" --> name --> wait "Password:" --> password --> wait "OK"] --> send
//   --> a whole line (its CR last), or 0.2 s --> collect the reply (the last read) --> shut down, close
//   --> done(how it went: the outcome, the reply)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/host/login_store.h"
#include "core/link/host_lookup.h"
#include "core/link/link_host.h"
#include "core/link/login_text.h"
#include "core/link/tcp.h"
#include "core/link/text_watch.h"
#include "core/link/wipe_secret.h"

namespace kelvarin {

// The address and port as the settings window's fields hold them.
struct TvEndpoint {
    std::string address;
    std::string port;
};

inline constexpr uint32_t kReplyWindowMs = 200;

// How an exchange ended.
enum class ExchangeOutcome {
    Replied,          // the command went out; the reply is what came back, empty when nothing usable came
    Unsupported,      // the reply begins with "ERR"
    NoConnection,     // no connection could be made (refused, no answer, fields that make none): nothing sent
    NoSuchHost,       // the address cannot be looked up: nothing sent
    LoginWanted,      // the TV asked for a login and none is stored
    LoginRefused,     // the TV did not take the stored login: the command was not sent
    LoginUnsendable,  // the stored login cannot go out as two lines: no connection was made
};

// What an exchange that has ended leaves behind: for its caller, and for those who keep what the TV said.
struct ExchangeRecord {
    std::string command;   // as sent, eight characters
    std::string reply;     // empty when nothing usable came; the "ERR" reply as it came
    std::string address;   // the TV's address, dotted; empty when it could not be looked up
    bool reached = false;  // a connection to the TV was open when the command went out
    ExchangeOutcome outcome = ExchangeOutcome::Replied;
    // Why the login store gave no login, in its own words; empty when nothing went wrong. The exchange went
    // on without one.
    std::string loginProblem;
};
// How long each step of the TV's login may take: its prompt, its password prompt, its acceptance.
inline constexpr uint32_t kLoginStepMs = 1000;

class TvLink {
public:
    using Done = std::function<void(const ExchangeRecord& record)>;
    using Endpoint = std::function<TvEndpoint()>;
    using Observer = std::function<void(const ExchangeRecord& record)>;

    TvLink(LinkHost& host, Endpoint endpoint);

    // Sends the command (cut or filled to eight characters) and hands how it went to `done`, as soon as it
    // has ended (from inside this call when it could not begin). One exchange at a time: the caller waits for
    // `done` before the next.
    void Exchange(const std::string& command, Done done);
    // Runs after every exchange, before its `done`.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    void SocketReady(tcp::SocketHandle socket);
    void DeadlineReached();
    // The program unloads: the link is closed, whatever it was doing.
    void Close();

    [[nodiscard]] bool Busy() const { return step_ != Step::Idle; }
    [[nodiscard]] tcp::SocketHandle Socket() const { return socket_; }
    // The TV's address (dotted) that the last exchange connected to or tried; empty when it had none.
    [[nodiscard]] const std::string& Address() const { return address_; }

private:
    enum class Step {
        Idle,
        LookingUp,
        Connecting,
        AwaitLoginPrompt,
        AwaitPasswordPrompt,
        AwaitAcceptance,
        ReplyWindow
    };

    void Open();
    // `named`: the settings named a host, whose address this is (empty: it has none).
    void AddressKnown(bool named, const std::string& address);
    void ConnectEnded(tcp::ConnectProgress progress);
    void StartLogin();
    void AwaitText(Step step, const char* text);
    void LoginStepEnded(bool seen);
    void SendCommand();
    void ReplyArriving();
    void CollectReply();
    void CloseSocket();
    void ForgetLogin();
    void Finish(ExchangeOutcome outcome, const std::string& reply);

    LinkHost& host_;
    Endpoint endpoint_;
    HostLookup lookup_;

    Step step_ = Step::Idle;
    tcp::SocketHandle socket_ = 0;
    std::string command_;
    std::optional<TvLogin> login_;
    std::optional<LoginLines> loginLines_;  // the login as it goes on the wire, while it is being sent
    bool loginStored_ = false;
    bool loggedIn_ = false;
    std::optional<TextWatch> awaited_;
    Done done_;
    std::string address_;
    std::optional<uint16_t> port_;
    bool reached_ = false;
    std::string loginProblem_;
    Observer observer_;
};

}  // namespace kelvarin
