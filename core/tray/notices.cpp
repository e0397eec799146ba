#include "core/tray/notices.h"

#include <utility>

namespace kelvarin {

Notices::Notices(NoticeArea& area, Dialogs& dialogs, EventLoop& loop, UserMessages& messages, IconShown iconShown)
    : area_(area), dialogs_(dialogs), loop_(loop), messages_(messages), iconShown_(std::move(iconShown)) {}

void Notices::Show(const std::string& text, const std::string& title, std::function<void()> then) {
    messages_.NoteFailure();
    // Without an icon no notice can show, and none would ever report its end; a desktop without a
    // notification service would not either. The user sees a message box instead.
    if (!iconShown_() || !area_.ShowNotice(Notice{title, text})) {
        dialogs_.MessageBox(text, title, BoxIcon::Information);
        then();
        return;
    }
    open_ = true;
    shownAt_ = loop_.Clock();
    waiting_.push_back(std::move(then));
    loop_.StartTimer(TimerId::NoticePass, kNoticePassMs);
}

void Notices::Ended() { Close(); }

void Notices::Close() {
    open_ = false;
    area_.EndNotice();
}

void Notices::PassElapsed() {
    if (waiting_.empty()) return;
    // The icon left the tray during the wait (settings restored), or the shell kept quiet too long.
    if (open_ && (!iconShown_() || loop_.Clock() - shownAt_ >= kNoticeWaitLimitSeconds)) Close();
    if (open_) {
        loop_.StartTimer(TimerId::NoticePass, kNoticePassMs);
        return;
    }
    std::vector<std::function<void()>> ended;
    ended.swap(waiting_);
    for (auto it = ended.rbegin(); it != ended.rend(); ++it) (*it)();
}

}  // namespace kelvarin
