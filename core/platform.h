// The core's contract with its hosts: what the core asks of a host, in the core's own terms, one small
// interface per concern (core/host/). What the user and the system do comes back as the App's events
// (core/app/app.h, core/tray/tray_events.h).
//
// The rule that keeps the core flat: a host never calls into the App from inside one of these requests.
// Clicks, choices, notice ends, timer ticks and ready sockets are delivered from the host's event loop,
// after the request that caused them has returned. Only the modal dialogs (Dialogs) may dispatch
// events while they are open, as every toolkit's modal loop does; the App's handlers never wait, so nothing
// nests deeper than the dialogs the user has open.
// Sockets themselves are not here: the link reaches them directly (core/link/tcp.h).
#pragma once

#include "core/host/dialogs.h"
#include "core/host/login_store_access.h"
#include "core/host/loop.h"
#include "core/host/neighbour_table.h"
#include "core/host/notice_area.h"
#include "core/host/process.h"
#include "core/host/remote_window_host.h"
#include "core/host/screen.h"
#include "core/host/settings_window_host.h"
#include "core/host/sign_in_entry_host.h"
#include "core/host/tray.h"
#include "core/host/tv_search_host.h"

namespace kelvarin {

class Platform : public SettingsWindowHost,
                 public Dialogs,
                 public Screen,
                 public Tray,
                 public NoticeArea,
                 public RemoteWindowHost,
                 public Loop,
                 public NeighbourTable,
                 public TvSearchHost,
                 public Process,
                 public SignInEntryHost,
                 public LoginStoreAccess {
public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    ~Platform() override = default;
};

}  // namespace kelvarin
