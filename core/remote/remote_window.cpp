#include "core/remote/remote_window.h"

#include <iterator>
#include <utility>

#include "core/remote/remote_layout.h"
#include "core/tray/screen_place.h"

namespace kelvarin {
namespace {

// Screen pixels of a length of the window's layout.
int32_t ScaledLayout(int layoutPixels, double scale) { return static_cast<int32_t>(layoutPixels * scale); }

}  // namespace

RemoteWindow::RemoteWindow(RemoteWindowHost& window, Screen& screen, EventLoop& loop, ExchangeSteps& steps,
                           CommandQueue& queue, RemoteCommands& commands, PowerOn& powerOn, RemoteSettings& settings,
                           std::function<void()> followPcClicked)
    : window_(window),
      screen_(screen),
      loop_(loop),
      steps_(steps),
      queue_(queue),
      commands_(commands),
      powerOn_(powerOn),
      settings_(settings),
      followPcClicked_(std::move(followPcClicked)) {}

void RemoteWindow::Open() {
    const RemoteFileContent& remembered = settings_.Content();
    // One that is shown is brought forward where it is.
    std::optional<Point> place;
    if (!shown_ && remembered.place) place = PlaceOnScreens(*remembered.place);
    window_.ShowRemoteWindow({kRemoteWindowTitle, RemoteButtonViews(), kRemoteOnTopCaption, kRemoteOnTopTooltip,
                              remembered.onTop, StatusText(), place});
    shown_ = true;
    Run(StatusQueries());
}

void RemoteWindow::Close() {
    if (!shown_) return;
    DropDigits();
    KeepPlace();
    window_.CloseRemoteWindow();
    shown_ = false;
}

void RemoteWindow::Unload() {
    if (shown_) KeepPlace();
}

// Where the window was left, unless no screen shows that place any more: then it comes onto the nearest screen,
// the whole window inside. Its frame differs by desktop; room is made for a title bar as high as a row of
// buttons and borders as wide as the gaps between them.
Point RemoteWindow::PlaceOnScreens(Point remembered) {
    const double scale = screen_.LayoutScale();
    return KeepOnScreens(remembered, ScaledLayout(RemoteClientWidth() + 2 * kRemoteGap, scale),
                         ScaledLayout(RemoteClientHeight() + kRemoteButtonHeight + 2 * kRemoteGap, scale),
                         screen_.ScreenWorkAreas());
}

// A desktop that does not tell where windows are leaves the place remembered before.
void RemoteWindow::KeepPlace() {
    if (const std::optional<Point> place = window_.RemoteWindowPlace()) settings_.SetPlace(place);
}

void RemoteWindow::OnTopClicked(bool onTop) {
    settings_.SetOnTop(onTop);
    window_.SetRemoteOnTop(onTop);
}

void RemoteWindow::ButtonClicked(RemoteButtonId id) {
    if (const RemoteButton* button = FindRemoteButton(id)) Press(*button);
}

void RemoteWindow::KeyPressed(const RemoteKeyPress& press) {
    if (press.key == RemoteKey::Escape) {
        Close();
        return;
    }
    const RemoteButton* button = RemoteButtonForKey(press.key, press.shift);
    if (button == nullptr) return;
    // A held key steps as fast as the TV answers, and stops soon after it is let go: a repeat is taken only
    // when nothing waits behind the command in flight.
    if (press.repeat && queue_.Waiting() > 0) return;
    Press(*button);
}

void RemoteWindow::Press(const RemoteButton& button) {
    const Action& action = *FindAction(button.action);
    if (action.kind == ActionKind::Digit) {
        AddDigit(action.digit);
        return;
    }
    if (!digits_.empty()) {
        if (action.kind == ActionKind::Ok) {
            SendDigits();
            return;
        }
        if (action.kind == ActionKind::Return) {
            digits_.pop_back();
            if (digits_.empty()) loop_.StopTimer(TimerId::ChannelDigits);
            ShowStatus();
            return;
        }
        // Any other key leaves the number unsent, as the TV's own remote does.
        DropDigits();
    }
    if (action.kind == ActionKind::PowerOn) {
        Run(powerOn_.Job());
        return;
    }
    if (action.id == ActionId::FollowPc) {
        followPcClicked_();
        return;
    }
    Run(commands_.JobFor(action.id, CommandOrigin::RemoteWindow));
}

// An empty job is dropped, so callers may pass on what a job maker returned without checking it.
void RemoteWindow::Run(CommandQueue::Job job) {
    if (job) queue_.Run(std::move(job));
}

void RemoteWindow::AddDigit(int digit) {
    digits_ += static_cast<char>('0' + digit);
    if (digits_.size() >= commands_.ChannelNumberDigits()) {
        SendDigits();
        return;
    }
    ShowStatus();
    loop_.StartTimer(TimerId::ChannelDigits, kChannelDigitsMs);
}

void RemoteWindow::DigitsDue() {
    if (!digits_.empty()) SendDigits();
}

void RemoteWindow::SendDigits() {
    loop_.StopTimer(TimerId::ChannelDigits);
    std::string entry = std::move(digits_);
    digits_.clear();
    ShowStatus();
    Run(commands_.ChannelNumberJob(std::move(entry)));
}

void RemoteWindow::DropDigits() {
    if (digits_.empty()) return;
    loop_.StopTimer(TimerId::ChannelDigits);
    digits_.clear();
    ShowStatus();
}

void RemoteWindow::ExchangeEnded(const ExchangeRecord& record) {
    if (status_.ExchangeEnded(record)) ShowStatus();
}

std::string RemoteWindow::StatusText() const {
    std::string text = status_.Text();
    if (!digits_.empty()) text += "; Channel: " + digits_ + "_";
    return text;
}

void RemoteWindow::ShowStatus() {
    if (shown_) window_.RemoteStatusChanged(StatusText());
}

CommandQueue::Job RemoteWindow::StatusQueries() {
    return [this](const CommandQueue::Done& done) { AskStatus(0, done); };
}

void RemoteWindow::AskStatus(std::size_t query, const CommandQueue::Done& done) {
    if (query == std::size(RemoteStatus::kQueries)) {
        done();
        return;
    }
    // Quietly: a TV that answers ERR or nothing leaves its part "unknown", no more.
    steps_.Send(
        RemoteStatus::kQueries[query], Telling::Quietly, done,
        [this, query](const std::string& /*reply*/, const CommandQueue::Done& turn) { AskStatus(query + 1, turn); });
}

}  // namespace kelvarin
