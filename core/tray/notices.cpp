#include "core/app/frmMain.h"

namespace kelvarin {

void frmMain::ShowNoticeAndWait(const std::string& text, const std::string& title) {
    failureReported_ = true;
    // Without an icon no balloon can show, and none would ever report its end.
    if (!iconInTray_) {
        host_.MessageBox(text, title, BoxIcon::Information);
        return;
    }
    NotifyIconData& record = Api.TrayIconData;
    record.hIcon = picTray;
    record.uFlags = NIF_MESSAGE | NIF_ICON;
    Api.NotifyIcon(NIM_MODIFY);
    // A shell that cannot show balloons (no notification service) would never report an end: the notice
    // goes out as a message box instead, so that the user sees it.
    if (!Api.ShowBalloon(text, title, NIIF_INFO, kNoticeTimeoutMs)) {
        host_.MessageBox(text, title, BoxIcon::Information);
        return;
    }
    BalloonOpen = true;
    const double shown = host_.Clock();
    do {
        host_.ProcessPendingEvents();
        host_.Sleep(500);
        // The icon left the tray during the wait (settings restored), or the shell kept quiet too long.
        if (BalloonOpen && (!iconInTray_ || host_.Clock() - shown >= kNoticeWaitLimitSeconds)) BalloonClosed();
    } while (BalloonOpen);
}

void frmMain::BalloonClosed() {
    BalloonOpen = false;
    picTray = picTrayNormal;
    NotifyIconData& record = Api.TrayIconData;
    record.hIcon = picTray;
    record.uFlags = NIF_MESSAGE | NIF_ICON;
    Api.NotifyIcon(NIM_MODIFY);
}

}  // namespace kelvarin
