/*
 * Looks entry points up by name in a module loaded only when a search is wanted. RunFind hands
 * over the whole run and returns the entry's status, while FindTvWithModule asks for one TV and
 * gets its address back through a buffer. A null entry makes both fall back.
 */
#include "platform/main/find_module.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>

#include "core/app/command_line.h"
#include "core/app/tv_finding.h"
#include "core/settings/settings_file.h"
#include "platform/main/program_module.h"
#include "platform/posix/settings_folder.h"
#include "platform/qt_find/find_entry.h"

namespace kelvarin {
namespace {

// The entry `name` of kelvarin-find.so, loaded now; null when the module is not there.
void* FindModuleEntry(const char* name) {
    void* module = LoadProgramModule(kFindModuleFile);
    // Null too when the module lacks the symbol, so one check covers both cases.
    return module != nullptr ? dlsym(module, name) : nullptr;
}

}  // namespace

bool AsksToFind(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // The whole argument must match: "/find" does, "/FIND=1" does not.
        if (ToUpperAscii(argument) == "/FIND") return true;
    }
    return false;
}

int RunFind(int argc, char** argv) {
    // The port Kelvarin.ini names; the TVs' usual one without it.
    const std::optional<SettingsFields> settings = ReadSettingsFields(posix::ChosenSettingsFolder());
    const TvSearchRequest request = SearchRequest(settings ? settings->port : "");
    if (auto entry = reinterpret_cast<FindEntry>(FindModuleEntry(kFindEntryName)))
        return entry(argc, argv, request.controlPort);
    std::fprintf(stderr, "Kelvarin: %s, the part of the program that finds TVs, was not found beside it.\n",
                 kFindModuleFile);
    return 1;
}

std::vector<TvListing> FindTvWithModule(const TvSearchRequest& request) {
    auto entry = reinterpret_cast<FindOneEntry>(FindModuleEntry(kFindOneEntryName));
    std::array<char, 64> address{};
    // The null check comes first; any status but 0 counts as nothing found, and the buffer stays
    // unread.
    if (entry == nullptr ||
        entry(request.udn.c_str(), request.controlPort, request.limitMs, address.data(), address.size()) != 0) {
        return {};
    }
    return {TvListing{address.data(), "", "", request.udn}};
}

}  // namespace kelvarin
