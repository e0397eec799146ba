// A file's path in a folder, joined as the platform's own file system reads it.
#pragma once

#include <string>

namespace kelvarin {

// `name` inside `folder`, the bare name for no folder. Only '/' ends a folder's name on POSIX, where a
// backslash is an ordinary character of a name; on Windows '\' does as well.
[[nodiscard]] std::string PathInFolder(const std::string& folder, const std::string& name);

}  // namespace kelvarin
