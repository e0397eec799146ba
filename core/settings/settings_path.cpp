#include "core/settings/settings_path.h"

namespace kelvarin {
namespace {

bool IsFolderSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

}  // namespace

std::string PathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder + (IsFolderSeparator(folder.back()) ? "" : "/") + name;
}

}  // namespace kelvarin
