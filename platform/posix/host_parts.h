// What a POSIX host gives the core: the host itself answers its desktop (or the lack of one), its loop, its
// search and its process; the sign-in entry, the login store and the neighbour table are the POSIX
// ones.
#pragma once

#include "core/platform.h"
#include "platform/posix/neighbour_table.h"
#include "platform/posix/posix_process.h"

namespace kelvarin::posix {

template <class Host>
Platform HostParts(Host& host, PosixProcess& process, SystemNeighbourTable& neighbours, PcPowerHost& pcPower) {
    return {.settingsWindow = host,
            .dialogs = host,
            .screen = host,
            .tray = host,
            .noticeArea = host,
            .remoteWindow = host,
            .loop = host,
            .neighbours = neighbours,
            .tvSearch = host,
            .process = host,
            .signInEntry = process,
            .loginStore = process,
            .pcPower = pcPower,
            .followPcDialog = host};
}

}  // namespace kelvarin::posix
