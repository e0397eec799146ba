/*
 * Keeps the simulated TV's state and histories behind one mutex and answers frames from them.
 * Changes of the state run through ChangeLocked, which also sets the due times that NextDue
 * reports and FinishDue acts on, and hands the new state to applied_ with the lock still held.
 * Handle, FinishDue and MagicPacket copy what their callbacks need, release the lock, wake the
 * waiters and only then call out. The mutex is not recursive: applied_ and the functions given to
 * Update and Misbehave must not call back into this class.
 */
#include "tools/tvsim/server_state.h"

#include <algorithm>
#include <utility>

#include "tools/tvsim/tv_protocol.h"

namespace kelvarin::tvsim {

namespace {

// `model` is the options' own, already taken from them.
TvState InitialState(const Options& options, const TvModel& model) {
    TvState state;
    state.power = !options.standby;
    state.volume = options.volume;
    state.maxVolume = options.maxVolume;
    state.powerOnMode = options.powerOnSetting;
    // Inputs count from 1, and 0 keeps TvState's default. A number past the end of the model's
    // list makes at() throw, and so the constructor.
    if (options.input != 0) state.input = model.inputs.at(static_cast<std::size_t>(options.input - 1));
    return state;
}

}  // namespace

// model_ is declared before state_ and must stay so, because InitialState reads it. applied_ is
// not called for this first state; the owner reads State() itself.
ServerState::ServerState(Options& options, std::function<void(const TvState&)> applied)
    : model_(std::move(options.model)),
      state_(InitialState(options, model_)),
      applied_(std::move(applied)),
      onExchange_(std::move(options.onExchange)),
      login_(std::move(options.login)),
      onLogin_(std::move(options.onLogin)),
      onEvent_(std::move(options.onEvent)) {}

// The change works on a copy, so one that throws leaves state_ as it was, and one that alters
// nothing neither moves a timer nor calls applied_.
void ServerState::ChangeLocked(const std::function<void(TvState&)>& change) {
    TvState next = state_;
    change(next);
    if (next == state_) return;
    if (!next.startingUp) {
        startDue_.reset();
    } else if (!state_.startingUp) {
        // Set only when the start begins. A volume change with two seconds to go still leaves two
        // seconds.
        startDue_ = Clock::now() + model_.startTime;
    }
    if (!next.warmingUp) {
        warmUpDue_.reset();
    } else if (!state_.warmingUp) {
        warmUpDue_ = Clock::now() + model_.warmUpTime;
    }
    state_ = std::move(next);
    if (applied_) applied_(state_);
}

ReplyPlan ServerState::Handle(const std::string& frame) {
    ReplyPlan plan;
    Exchange exchange;
    {
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
        if (frames_.size() > SimulatedTv::kHistoryLimit) frames_.pop_front();
        // Not lowered when an old frame is dropped, so WaitForCommands can count beyond
        // kHistoryLimit.
        ++frameCount_;

        exchange.command = frame.substr(0, frame.size() - 1);
        const auto canned = cannedReplies_.find(exchange.command);
        if (canned != cannedReplies_.end()) {
            // A canned reply bypasses AnswerCommand, so the command leaves the state untouched.
            plan.reply = canned->second;
        } else {
            ChangeLocked([&](TvState& s) { plan.reply = AnswerCommand(exchange.command, model_, s); });
        }
        // The command has taken effect by now: a power-off still turns the TV off, but nothing is
        // sent.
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

// Frames and count go together, so a later WaitForCommands(1) waits for a new frame.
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
    {
        std::lock_guard lock(mutex_);
        ChangeLocked(change);
    }
    // Sent even when nothing changed; waiters test their condition again and go on waiting.
    changed_.notify_all();
}

bool ServerState::WaitForPower(bool on, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return state_.power == on; });
}

bool ServerState::WaitForWarmUp(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return state_.power && !state_.warmingUp; });
}

std::optional<Clock::time_point> ServerState::NextDue() const {
    std::lock_guard lock(mutex_);
    if (startDue_ && warmUpDue_) return std::min(*startDue_, *warmUpDue_);
    // With at most one timer set, this gives that one, or none.
    return startDue_ ? startDue_ : warmUpDue_;
}

void ServerState::FinishDue(Clock::time_point now) {
    std::vector<std::pair<std::string, TvState>> events;
    {
        std::lock_guard lock(mutex_);
        // A start that ends may begin a warm-up, which is due later.
        if (startDue_ && now >= *startDue_) {
            ChangeLocked([&](TvState& s) { FinishStartUp(model_, s); });
            // The state is copied at each step, so "started" reports the state before a warm-up
            // that ends in the same call.
            events.emplace_back("started", state_);
        }
        if (warmUpDue_ && now >= *warmUpDue_) {
            ChangeLocked([](TvState& s) { s.warmingUp = false; });
            events.emplace_back("warmed up", state_);
        }
    }
    if (events.empty()) return;
    changed_.notify_all();
    if (!onEvent_) return;
    for (const auto& [event, after] : events) onEvent_(event, after);
}

void ServerState::MagicPacket() {
    std::string event = "magic packet received: ";
    TvState after;
    {
        std::lock_guard lock(mutex_);
        // Counted even when the TV is already on or starting, so tests can wait for packets that
        // change nothing.
        ++magicPackets_;
        if (state_.power || state_.startingUp) {
            event += state_.power ? "already on" : "already starting";
        } else {
            ChangeLocked([&](TvState& s) { StartUp(model_, s); });
            // StartUp may leave the TV on at once or still starting; the text follows what it did.
            event += state_.power ? "on" : "starting";
        }
        after = state_;
    }
    changed_.notify_all();
    if (onEvent_) onEvent_(event, after);
}

int ServerState::MagicPacketsReceived() const {
    std::lock_guard lock(mutex_);
    return magicPackets_;
}

bool ServerState::WaitForMagicPackets(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return magicPackets_ >= count; });
}

// State() takes the lock, so the caller must not hold it.
void ServerState::Report(const std::string& event) {
    if (onEvent_) onEvent_(event, State());
}

// The command is the key without its CR and must match exactly, padding included. The reply goes
// out as given, so it needs a CR of its own.
void ServerState::SetReply(const std::string& command, const std::string& reply) {
    std::lock_guard lock(mutex_);
    cannedReplies_[command] = reply;
}

void ServerState::ClearReplies() {
    std::lock_guard lock(mutex_);
    cannedReplies_.clear();
}

// The settings stay until changed again and shape the replies planned from then on; a ReplyPlan
// already returned keeps its values.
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

// Needs no lock, since onLogin_ is set in the constructor and only read afterwards.
void ServerState::LoginAnswered(const std::string& name, bool accepted) {
    if (onLogin_) onLogin_(name, accepted);
}

void ServerState::RecordWire(std::size_t connection, std::string_view bytes) {
    std::lock_guard lock(mutex_);
    // Histories already dropped are skipped. With firstWire_ at 3, connection 5 is at index 2 and
    // connection 2 is gone.
    if (connection < firstWire_ || connection >= firstWire_ + wires_.size()) return;
    std::string& wire = wires_[connection - firstWire_];
    // Keeps the first kWireLimit bytes: with room for 10, a chunk of 25 adds its first 10. The min
    // stops the subtraction from wrapping below zero.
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
            // Moves with pop_front, or later bytes would land in another connection's history.
            ++firstWire_;
        }
    }
    changed_.notify_all();
    return number;
}

// Must be called once for each ConnectionOpened, or WaitForOpenConnections waits for a count that
// never comes.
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
    // Tests for equality, so a count reached and left again before the waiter wakes goes unseen.
    return changed_.wait_for(lock, timeout, [&] { return openConnections_ == count; });
}

}  // namespace kelvarin::tvsim
