#include "platform/qt/desktop_session_watch.h"

#include <utility>

namespace kelvarin::qt {

DesktopSessionWatch::DesktopSessionWatch(std::function<void(PcEvent)> heard) : heard_(std::move(heard)) {}

void DesktopSessionWatch::Watch(const PcWatch& /*watch*/) {}

}  // namespace kelvarin::qt
