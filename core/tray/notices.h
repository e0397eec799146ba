// Notices at the tray icon, and the wait for each to end. The wait blocks nothing: what is to follow a notice
// is handed over with it and runs once the notice has ended, at the end of a pass of the wait. Without an
// icon, or where the desktop shows no notices, a notice is a message box and what follows runs after it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/host/dialogs.h"
#include "core/host/loop.h"
#include "core/host/notice_area.h"
#include "core/host/user_messages.h"

namespace kelvarin {

// The wait looks for the notice's end once per pass.
inline constexpr uint32_t kNoticePassMs = 500;
// Some shells never report a notice's end; no notice may hold what follows it longer than this.
inline constexpr double kNoticeWaitLimitSeconds = 30.0;

class Notices {
public:
    using IconShown = std::function<bool()>;

    Notices(NoticeArea& area, Dialogs& dialogs, EventLoop& loop, UserMessages& messages, IconShown iconShown);

    void Show(const std::string& text, const std::string& title, std::function<void()> then);

    // The tray reported the notice's end (or any balloon's: the icon is set back to normal either way).
    void Ended();
    // The tray came back without the icon: no notice shows any more, and none will report its end.
    void ShellRestarted() { open_ = false; }
    void PassElapsed();

    [[nodiscard]] bool Waiting() const { return !waiting_.empty(); }

private:
    void Close();

    NoticeArea& area_;
    Dialogs& dialogs_;
    EventLoop& loop_;
    UserMessages& messages_;
    IconShown iconShown_;
    bool open_ = false;
    double shownAt_ = 0;
    // What follows each notice that is waiting, the newest last: a notice shown while another waits takes
    // its place, and both ends come at once, the newer first.
    std::vector<std::function<void()>> waiting_;
};

}  // namespace kelvarin
