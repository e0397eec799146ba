// Notices at the tray icon: a balloon, or a desktop notification.
#pragma once

#include <string>

namespace kelvarin {

struct Notice {
    std::string title;
    std::string text;
};

class NoticeArea {
public:
    virtual ~NoticeArea() = default;

    // Shows a notice at the icon; its end comes back as NoticeEnded. False when the desktop cannot show
    // notices (then none is showing, and no end will come).
    virtual bool ShowNotice(const Notice& notice) = 0;
    // The core no longer waits for the notice (it ended, or the core gave up on it): the icon is shown as
    // normal again.
    virtual void EndNotice() = 0;
};

}  // namespace kelvarin
