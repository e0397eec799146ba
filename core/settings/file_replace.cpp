#include "core/settings/file_replace.h"

namespace kelvarin {

bool ReplaceFileIfChanged(const std::string& path, const std::string& content) {
    // Reading back costs far less than a write and two flushes, and wears nothing.
    if (ReadSettingsBytes(path) == content) return true;
    return ReplaceFileAtomically(path, content);
}

std::string TemporaryFileName(const std::string& path, unsigned long processId, unsigned attempt) {
    return path + "." + std::to_string(processId) + "-" + std::to_string(attempt) + ".tmp";
}

}  // namespace kelvarin
