#include "platform/main/find_module.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>

#include "core/app/command_line.h"
#include "core/app/settings_model.h"
#include "core/app/tv_finding.h"
#include "platform/posix/settings_folder.h"
#include "platform/qt_find/find_entry.h"

namespace kelvarin {
namespace {

// Beside the program (the build folder, a portable copy), else where the install rules put it; the entry, or
// null when the module is not there.
void* FindModuleEntry(const char* name) {
    const std::string folder = posix::ExecutableFolder();
    for (const std::string& place :
         {folder + "/" + kFindModuleFile, folder + "/" KELVARIN_FIND_MODULE_DIR_FROM_BIN "/" + kFindModuleFile}) {
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) continue;
        if (void* entry = dlsym(module, name)) return entry;
    }
    return nullptr;
}

}  // namespace

bool AsksToFind(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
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
    if (entry == nullptr ||
        entry(request.udn.c_str(), request.controlPort, request.limitMs, address.data(), address.size()) != 0) {
        return {};
    }
    return {TvListing{address.data(), "", "", request.udn}};
}

}  // namespace kelvarin
