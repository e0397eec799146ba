#include "core/app/tv_finding.h"

#include <optional>
#include <string>

namespace kelvarin {

std::string FoundTvLine(const std::string& name, const std::string& model, const std::string& address) {
    std::string line = name.empty() ? model : name;
    if (!name.empty() && !model.empty()) line += " (" + model + ")";
    if (!line.empty()) line += " at ";
    return line + address;
}

void TvFinding::FindClicked() {
    const std::optional<std::string> address = host_.FindTvDialog();
    if (!address) return;
    settings_.SetAddress(*address);
    if (settings_.Port().empty()) settings_.SetPort(kDefaultPort);
}

}  // namespace kelvarin
