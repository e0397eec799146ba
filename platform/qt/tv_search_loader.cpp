#include "platform/qt/tv_search_loader.h"

#include <dlfcn.h>

#include <string>
#include <utility>

#include "platform/qt/dialogs.h"
#include "platform/qt_find/find_entry.h"

namespace kelvarin::qt {
namespace {

struct LoadedEntry {
    TvSearchEntry entry = nullptr;
    std::string whyNot;
};

// The folder of the file that holds this code: kelvarin-qt.so (installed or built, the finding module lies
// beside it), or a test program linked with the host.
std::string OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
    const std::string file = info.dli_fname;
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

// Loaded once, on the first search; a module that was not there is not looked for again.
const LoadedEntry& Entry() {
    static const LoadedEntry loaded = [] {
        const std::string place = OwnFolder() + "/" + kFindModuleFile;
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) return LoadedEntry{nullptr, dlerror()};
        if (auto entry = reinterpret_cast<TvSearchEntry>(dlsym(module, kTvSearchEntryName)))
            return LoadedEntry{entry, {}};
        return LoadedEntry{nullptr, place + " has no " + kTvSearchEntryName + "."};
    }();
    return loaded;
}

}  // namespace

std::unique_ptr<ModuleTvSearch> MakeTvSearch(TvSearchReports reports) {
    const LoadedEntry& loaded = Entry();
    if (loaded.entry == nullptr) return nullptr;
    return std::unique_ptr<ModuleTvSearch>(loaded.entry(std::move(reports)));
}

void ShowTvSearchUnavailable() {
    RunMessageBox(std::string("Kelvarin cannot look for TVs: ") + kFindModuleFile +
                      ", the part of the program that finds them, could not be loaded.\n\n" + Entry().whyNot,
                  "Kelvarin Error", BoxIcon::Warning);
}

}  // namespace kelvarin::qt
