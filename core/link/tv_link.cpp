#include "core/link/tv_link.h"

#include <utility>

#include "core/link/frame.h"

namespace kelvarin {
namespace {

// The line end of the TV's "OK" to a login is not documented and may come late, in the reply window.
// No reply begins with a line end, so the ones in front of the first read are the login's.
std::string WithoutLeadingLineEnds(const std::string& read) {
    const std::size_t start = read.find_first_not_of("\r\n");
    return start == std::string::npos ? std::string() : read.substr(start);
}

}  // namespace

TvLink::TvLink(LinkHost& host, Endpoint endpoint) : host_(host), endpoint_(std::move(endpoint)), lookup_(host) {}

void TvLink::Exchange(const std::string& command, Done done) {
    command_ = command;
    done_ = std::move(done);
    address_.clear();
    reached_ = false;
    loggedIn_ = false;
    step_ = Step::Connecting;
    LoginStore& store = host_.TvLoginStore();
    login_ = store.Load();
    loginStored_ = login_.has_value();
    loginProblem_ = login_ ? std::string() : store.Problem();
    // A login that cannot go out as two lines: neither it nor the command is sent, and no link is opened.
    if (login_ && FaultOf(*login_) != LoginTextFault::None) {
        Finish(ExchangeOutcome::LoginUnsendable, {});
        return;
    }
    Open();
}

void TvLink::Open() {
    CloseSocket();
    const TvEndpoint endpoint = endpoint_();
    port_ = ParsePort(endpoint.port);
    // An empty address would be looked up as this computer's own; it counts as a failed connection.
    if (endpoint.address.empty()) {
        AddressKnown(false, {});
        return;
    }
    if (const std::optional<std::string> address = tcp::ResolvedWithoutResolver(endpoint.address)) {
        AddressKnown(true, *address);
        return;
    }
    step_ = Step::LookingUp;
    host_.StartDeadline(tcp::kConnectTimeoutMs);
    lookup_.Start(endpoint.address, [this](const std::string& address) {
        host_.StopDeadline();
        AddressKnown(true, address);
    });
}

void TvLink::AddressKnown(bool named, const std::string& address) {
    step_ = Step::Connecting;
    address_ = address;
    if (named && address.empty()) {
        Finish(ExchangeOutcome::NoSuchHost, {});
        return;
    }
    socket_ = address.empty() || !port_ ? -1 : tcp::StartConnect(address, *port_);
    if (socket_ == -1) {
        socket_ = 0;
        Finish(ExchangeOutcome::NoConnection, {});
        return;
    }
    // A TV on this computer has taken or refused the connection already.
    const tcp::ConnectProgress progress = tcp::CheckConnect(socket_);
    if (progress != tcp::ConnectProgress::Pending) {
        ConnectEnded(progress);
        return;
    }
    host_.WatchSocket(socket_, Readiness::Writable);
    host_.StartDeadline(tcp::kConnectTimeoutMs);
}

// The socket is no longer watched.
void TvLink::ConnectEnded(tcp::ConnectProgress progress) {
    if (progress != tcp::ConnectProgress::Connected) {
        tcp::Close(socket_);
        Finish(ExchangeOutcome::NoConnection, {});
        return;
    }
    reached_ = true;
    if (login_) {
        StartLogin();
        return;
    }
    SendCommand();
}

void TvLink::StartLogin() {
    loginLines_.emplace(*login_);
    host_.WatchSocket(socket_, Readiness::Readable);
    AwaitText(Step::AwaitLoginPrompt, "Login:");
}

void TvLink::AwaitText(Step step, const char* text) {
    step_ = step;
    awaited_.emplace(text);
    host_.StartDeadline(kLoginStepMs);
}

void TvLink::SocketReady(tcp::SocketHandle socket) {
    if (socket != socket_) return;
    if (step_ == Step::Connecting) {
        const tcp::ConnectProgress progress = tcp::CheckConnect(socket_);
        if (progress == tcp::ConnectProgress::Pending) return;  // not yet after all
        host_.StopDeadline();
        host_.UnwatchSocket(socket_);
        ConnectEnded(progress);
        return;
    }
    if (step_ == Step::ReplyWindow) {
        ReplyArriving();
        return;
    }
    if (!awaited_) return;
    std::string bytes;
    const int32_t count = tcp::ReceiveInto(socket_, bytes);
    if (count < 0) return;  // nothing after all
    if (count == 0) {
        LoginStepEnded(false);  // the TV hung up
        return;
    }
    if (awaited_->Feed(bytes)) LoginStepEnded(true);
}

void TvLink::DeadlineReached() {
    // A name server that does not answer in time: the name counts as one that has no address.
    if (step_ == Step::LookingUp) {
        lookup_.Cancel();
        AddressKnown(true, {});
        return;
    }
    // The TV has not answered the connect in time.
    if (step_ == Step::Connecting && socket_ != 0) {
        host_.UnwatchSocket(socket_);
        ConnectEnded(tcp::ConnectProgress::Failed);
        return;
    }
    if (step_ == Step::ReplyWindow) {
        CollectReply();
        return;
    }
    if (awaited_) LoginStepEnded(false);
}

void TvLink::LoginStepEnded(bool seen) {
    host_.StopDeadline();
    awaited_.reset();
    const Step step = step_;
    if (step == Step::AwaitLoginPrompt) {
        // A TV without a login set takes the command at once.
        if (!seen) {
            host_.UnwatchSocket(socket_);
            ForgetLogin();
            SendCommand();
            return;
        }
        tcp::Send(socket_, loginLines_->Name());
        AwaitText(Step::AwaitPasswordPrompt, "Password:");
        return;
    }
    if (seen && step == Step::AwaitPasswordPrompt) {
        tcp::Send(socket_, loginLines_->Password());
        loginLines_.reset();
        AwaitText(Step::AwaitAcceptance, "OK");
        return;
    }
    host_.UnwatchSocket(socket_);
    loginLines_.reset();
    if (login_) WipeSecret(login_->password);
    if (!seen) {
        tcp::Shutdown(socket_);
        Finish(ExchangeOutcome::LoginRefused, {});
        return;
    }
    loggedIn_ = true;
    SendCommand();
}

void TvLink::SendCommand() {
    step_ = Step::ReplyWindow;
    tcp::Send(socket_, BuildFrame(command_));
    host_.WatchSocket(socket_, Readiness::Readable);
    host_.StartDeadline(kReplyWindowMs);
}

// A TV answers one line. When the first bytes to arrive are a whole line (its CR last), or the TV has hung up,
// nothing more is to come and the reply is collected at once. A reply that comes in pieces is left where it
// is for the rest of the window, so that the last read is what it would have been.
void TvLink::ReplyArriving() {
    host_.UnwatchSocket(socket_);
    std::string waiting;
    const int32_t count = tcp::PeekInto(socket_, waiting);
    if (count < 0) {
        host_.WatchSocket(socket_, Readiness::Readable);  // nothing after all
        return;
    }
    if (count == 0 || waiting.back() == '\r') {
        host_.StopDeadline();
        CollectReply();
    }
}

void TvLink::CollectReply() {
    host_.UnwatchSocket(socket_);
    std::string reply;
    // Without a login of ours, the TV took the command for a login name.
    TextWatch loginPrompt("Login:");
    for (bool first = true; tcp::Peek(socket_) == 1; first = false) {
        reply = tcp::Receive(socket_);
        if (loggedIn_ && first) reply = WithoutLeadingLineEnds(reply);
        if (!loginStored_) loginPrompt.Feed(reply);
    }
    tcp::Shutdown(socket_);
    if (loginPrompt.Seen()) {
        Finish(ExchangeOutcome::LoginWanted, {});
        return;
    }
    Finish(reply.compare(0, 3, "ERR") == 0 ? ExchangeOutcome::Unsupported : ExchangeOutcome::Replied, reply);
}

void TvLink::Finish(ExchangeOutcome outcome, const std::string& reply) {
    CloseSocket();
    ForgetLogin();
    step_ = Step::Idle;
    Done done = std::move(done_);
    done_ = nullptr;
    const ExchangeRecord record{
        BuildFrame(command_).substr(0, kCommandLength), reply, address_, reached_, outcome, loginProblem_};
    if (observer_) observer_(record);
    if (done) done(record);
}

void TvLink::CloseSocket() {
    if (socket_ == 0) return;
    host_.UnwatchSocket(socket_);
    tcp::Close(socket_);
}

void TvLink::Close() {
    host_.StopDeadline();
    lookup_.Cancel();
    CloseSocket();
    awaited_.reset();
    ForgetLogin();
    step_ = Step::Idle;
    done_ = nullptr;
}

void TvLink::ForgetLogin() {
    loginLines_.reset();
    if (login_) WipeSecret(login_->password);
    login_.reset();
}

}  // namespace kelvarin
