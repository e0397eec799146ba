#include "tools/tvsim/server_state.h"

#include <algorithm>
#include <utility>

#include "tools/tvsim/tv_protocol.h"

namespace kelvarin::tvsim {

ServerState::ServerState(TvState initial, std::function<void(const Exchange&)> onExchange,
                         std::optional<LoginSetting> login, std::function<void(const std::string&, bool)> onLogin)
    : state_(std::move(initial)),
      onExchange_(std::move(onExchange)),
      login_(std::move(login)),
      onLogin_(std::move(onLogin)) {}

ReplyPlan ServerState::Handle(const std::string& frame) {
    ReplyPlan plan;
    Exchange exchange;
    {
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
        if (frames_.size() > SimulatedTv::kHistoryLimit) frames_.pop_front();
        ++frameCount_;

        exchange.command = frame.substr(0, frame.size() - 1);
        const auto canned = cannedReplies_.find(exchange.command);
        plan.reply = canned != cannedReplies_.end() ? canned->second : AnswerCommand(exchange.command, state_);
        if (misbehaviour_.neverAnswer) plan.reply.clear();
        plan.delay = misbehaviour_.delay;
        plan.oneByte = misbehaviour_.oneByte;
        plan.resetMidReply = misbehaviour_.resetMidReply;
        plan.twoWrites = misbehaviour_.twoWrites;
        plan.gap = misbehaviour_.gap;
        plan.closeAfter = misbehaviour_.closeAfter;
        exchange.reply = plan.reply;
        exchange.state = state_;
    }
    changed_.notify_all();
    if (onExchange_) onExchange_(exchange);
    return plan;
}

std::vector<std::string> ServerState::RawFrames() const {
    std::lock_guard lock(mutex_);
    return {frames_.begin(), frames_.end()};
}

void ServerState::ClearReceived() {
    std::lock_guard lock(mutex_);
    frames_.clear();
    frameCount_ = 0;
}

bool ServerState::WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return frameCount_ >= count; });
}

TvState ServerState::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void ServerState::Update(const std::function<void(TvState&)>& change) {
    std::lock_guard lock(mutex_);
    change(state_);
}

void ServerState::SetReply(const std::string& command, const std::string& reply) {
    std::lock_guard lock(mutex_);
    cannedReplies_[command] = reply;
}

void ServerState::ClearReplies() {
    std::lock_guard lock(mutex_);
    cannedReplies_.clear();
}

void ServerState::Misbehave(const std::function<void(Misbehaviour&)>& change) {
    std::lock_guard lock(mutex_);
    change(misbehaviour_);
}

void ServerState::RequireLogin(std::optional<LoginSetting> login) {
    std::lock_guard lock(mutex_);
    login_ = std::move(login);
}

std::optional<LoginSetting> ServerState::Login() const {
    std::lock_guard lock(mutex_);
    return login_;
}

void ServerState::LoginAnswered(const std::string& name, bool accepted) {
    if (onLogin_) onLogin_(name, accepted);
}

void ServerState::RecordWire(std::size_t connection, std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (connection < firstWire_ || connection >= firstWire_ + wires_.size()) return;
    std::string& wire = wires_[connection - firstWire_];
    wire.append(bytes.substr(0, SimulatedTv::kWireLimit - std::min(wire.size(), SimulatedTv::kWireLimit)));
}

std::vector<std::string> ServerState::Wire() const {
    std::lock_guard lock(mutex_);
    return {wires_.begin(), wires_.end()};
}

std::size_t ServerState::ConnectionOpened() {
    std::size_t number = 0;
    {
        std::lock_guard lock(mutex_);
        ++openConnections_;
        number = static_cast<std::size_t>(connectionsAccepted_++);
        wires_.emplace_back();
        if (wires_.size() > SimulatedTv::kHistoryLimit) {
            wires_.pop_front();
            ++firstWire_;
        }
    }
    changed_.notify_all();
    return number;
}

void ServerState::ConnectionClosed() {
    {
        std::lock_guard lock(mutex_);
        --openConnections_;
    }
    changed_.notify_all();
}

int ServerState::OpenConnections() const {
    std::lock_guard lock(mutex_);
    return openConnections_;
}

int ServerState::ConnectionsAccepted() const {
    std::lock_guard lock(mutex_);
    return connectionsAccepted_;
}

bool ServerState::WaitForOpenConnections(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return openConnections_ == count; });
}

}  // namespace kelvarin::tvsim
