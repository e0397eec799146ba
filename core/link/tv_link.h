// The TV link: one command exchange at a time, each over a fresh TCP connection to the address and port the
// settings hold at that moment. An exchange is a small state machine: it never waits, but goes on when its
// socket is ready or its deadline has come (the host's Exchange timer), when a notice it raised has ended,
// and when the name's lookup (on a thread of its own) has answered.
//
//   look the name up --> connect (until the socket is writable, at most kConnectTimeoutMs)
//   login stored? ----------------------------+
//   --> [wait "Login:" --> name --> wait "Password:" --> password --> wait "OK"] --> send
//   --> a whole line (its CR last), or 0.2 s --> collect the reply (the last read) --> shut down, close
//   --> done(reply)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/link/connect_recovery.h"
#include "core/link/host_lookup.h"
#include "core/link/login_store.h"
#include "core/link/login_text.h"
#include "core/link/tcp.h"
#include "core/link/text_watch.h"
#include "core/platform.h"
#include "core/tray/notices.h"

namespace kelvarin {

// The address and port as the settings window's fields hold them.
struct TvEndpoint {
    std::string address;
    std::string port;
};

inline constexpr uint32_t kReplyWindowMs = 200;

// How an exchange reports a TV that is not there or does not know the command.
enum class ExchangeMode {
    Notify,  // "Error connecting to TV.", "This command seems to be unsupported by your TV.", as notices
    Quiet,   // no notice for either: the caller reads the empty reply or the "ERR" itself
};

// What an exchange that has ended leaves behind, for those who keep what the TV said.
struct ExchangeRecord {
    std::string command;   // as sent, eight characters
    std::string reply;     // empty when nothing usable came
    std::string address;   // the TV's address, dotted; empty when it could not be looked up
    bool reached = false;  // a connection to the TV was open when the command went out
};
// How long each step of the TV's login may take: its prompt, its password prompt, its acceptance.
inline constexpr uint32_t kLoginStepMs = 1000;

class TvLink {
public:
    using Done = std::function<void(const std::string& reply)>;
    using Endpoint = std::function<TvEndpoint()>;
    using Observer = std::function<void(const ExchangeRecord& record)>;

    // `endProgram` runs when the address cannot be resolved, once its notice has ended.
    TvLink(Platform& host, Notices& notices, Endpoint endpoint, std::function<void()> endProgram);

    // Sends the command (cut or filled to eight characters) and hands the reply to `done`; the reply is empty
    // when nothing usable came. One exchange at a time: the caller waits for `done` before the next.
    void Exchange(const std::string& command, Done done, ExchangeMode mode = ExchangeMode::Notify);
    // Runs after every exchange, before its `done`.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }
    // Asked when a connection is refused, at most once per exchange; none: the exchange goes on without the TV.
    void SetRecovery(ConnectRecovery* recovery) { recovery_ = recovery; }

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
    void NotConnected();
    void ConnectFailed();
    void StartLogin();
    void AwaitText(Step step, const char* text);
    void LoginStepEnded(bool seen);
    void SendCommand();
    void ReplyArriving();
    void CollectReply();
    void CloseSocket();
    void ForgetLogin();
    void Finish(const std::string& reply);
    void FinishAfterNotice(const std::string& text, const std::string& title, const std::string& reply);

    Platform& host_;
    Notices& notices_;
    Endpoint endpoint_;
    std::function<void()> endProgram_;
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
    ExchangeMode mode_ = ExchangeMode::Notify;
    std::string address_;
    std::optional<uint16_t> port_;
    bool reached_ = false;
    bool connectedAgain_ = false;  // the one more connect after a recovery was made
    Observer observer_;
    ConnectRecovery* recovery_ = nullptr;
};

}  // namespace kelvarin
