#include "platform/secret_service/libsecret_library.h"

#include <dlfcn.h>

namespace kelvarin::secret_service {
namespace {

// Every function or none: a half-loaded library counts as missing.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

LibsecretLibrary* Load() {
    // Never unloaded: GLib keeps threads and types that outlive any one call.
    void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) return nullptr;
    static LibsecretLibrary loaded;
    LibsecretLibrary& l = loaded;
    // GLib's and GIO's functions come from libsecret's own dependencies, found through its handle.
    const bool complete =
        Resolve(library, "secret_password_store_sync", l.passwordStore) &&
        Resolve(library, "secret_password_lookup_binary_sync", l.passwordLookupBinary) &&
        Resolve(library, "secret_password_clear_sync", l.passwordClear) &&
        Resolve(library, "secret_value_get", l.valueGet) && Resolve(library, "secret_value_unref", l.valueUnref) &&
        Resolve(library, "g_cancellable_new", l.cancellableNew) &&
        Resolve(library, "g_cancellable_cancel", l.cancellableCancel) &&
        Resolve(library, "g_object_unref", l.objectUnref) && Resolve(library, "g_error_free", l.errorFree) &&
        Resolve(library, "g_io_error_quark", l.ioErrorQuark) &&
        Resolve(library, "g_dbus_error_quark", l.dbusErrorQuark) && Resolve(library, "g_bus_get_sync", l.busGetSync) &&
        Resolve(library, "g_dbus_connection_call_sync", l.connectionCallSync) &&
        Resolve(library, "g_variant_unref", l.variantUnref);
    return complete ? &loaded : nullptr;
}

}  // namespace

const LibsecretLibrary* LoadLibsecret() {
    static const LibsecretLibrary* const library = Load();
    return library;
}

}  // namespace kelvarin::secret_service
