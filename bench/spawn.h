// What the benchmarks start their programs with: an environment of this process's, changed, and the plain
// C arrays that posix_spawn takes.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace kelvarin::bench {

// This process's environment without a display (DISPLAY, WAYLAND_DISPLAY) and without the names set in `set`,
// then the `set` entries ("NAME=value").
inline std::vector<std::string> Environment(const std::vector<std::string>& set) {
    const auto named = [](const std::string& entry, const std::string& other) {
        return entry.compare(0, entry.find('=') + 1, other, 0, other.find('=') + 1) == 0;
    };
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const bool replaced =
            std::any_of(set.begin(), set.end(), [&](const std::string& s) { return named(entry, s); });
        if (!replaced && entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) {
            entries.push_back(entry);
        }
    }
    entries.insert(entries.end(), set.begin(), set.end());
    return entries;
}

// The words' characters, ending with a null pointer; valid while the words are.
inline std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace kelvarin::bench
