#include "tests/support/tv_session.h"

namespace kelvarin::testing {

std::vector<std::string> TvSession::Notices() const {
    std::vector<std::string> notices;
    for (const auto& call : host.trayCalls) {
        if (call.message == NIM_MODIFY && (call.record.uFlags & NIF_INFO) != 0) {
            notices.push_back(GetText(call.record.szInfoTitle) + ": " + GetText(call.record.szInfo));
        }
    }
    for (const auto& box : host.messageBoxes) notices.push_back(box.title + ": " + box.text);
    return notices;
}

}  // namespace kelvarin::testing
