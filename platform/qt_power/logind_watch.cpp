#include "platform/qt_power/logind_watch.h"

#include <utility>

namespace kelvarin::qt {

LogindWatch::LogindWatch(std::function<void(PcEvent)> heard) : heard_(std::move(heard)) {}

void LogindWatch::Watch(const PcWatch& /*watch*/) {}

void LogindWatch::LetGo() {}

}  // namespace kelvarin::qt
