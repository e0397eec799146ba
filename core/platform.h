// The core's contract with its hosts: what the core asks of a host, in the core's own terms, one small
// interface per concern (core/host/); a part of the core is given only those it uses. What the user and the system do
// comes back as the App's events (core/app/app.h, core/tray/tray_events.h).
//
// The rule that keeps the core flat: a host never calls into the App from inside one of these requests.
// Clicks, choices, notice ends, timer ticks and ready sockets are delivered from the host's event loop,
// after the request that caused them has returned. Only the modal dialogs (Dialogs) may dispatch
// events while they are open, as every toolkit's modal loop does; the App's handlers never wait, so nothing
// nests deeper than the dialogs the user has open.
// Sockets themselves are not here: the link reaches them directly (core/link/tcp.h); the host's event loop
// (core/host/loop.h) delivers timer ticks as App::TimerFired and ready sockets as App::SocketReady.
#pragma once

#include "core/host/dialogs.h"
#include "core/host/follow_pc_dialog_host.h"
#include "core/host/login_store_access.h"
#include "core/host/loop.h"
#include "core/host/neighbour_table.h"
#include "core/host/notice_area.h"
#include "core/host/pc_power.h"
#include "core/host/process.h"
#include "core/host/remote_window_host.h"
#include "core/host/screen.h"
#include "core/host/settings_window_host.h"
#include "core/host/sign_in_entry_host.h"
#include "core/host/tray.h"
#include "core/host/tv_search_host.h"

namespace kelvarin {

// What a host gives the core: one object per concern. A host fills it from its own objects, so that one of
// them may answer several concerns and a concern may come from a part the host shares with another host.
struct Platform {
    SettingsWindowHost& settingsWindow;
    Dialogs& dialogs;
    Screen& screen;
    Tray& tray;
    NoticeArea& noticeArea;
    RemoteWindowHost& remoteWindow;
    EventLoop& loop;
    NeighbourTable& neighbours;
    TvSearchHost& tvSearch;
    Process& process;
    SignInEntryHost& signInEntry;
    LoginStoreAccess& loginStore;
    PcPowerHost& pcPower;
    FollowPcDialogHost& followPcDialog;
};

// Every concern answered by the one object `host`.
template <class Host>
Platform PlatformOf(Host& host) {
    return {host, host, host, host, host, host, host, host, host, host, host, host, host, host};
}

}  // namespace kelvarin
