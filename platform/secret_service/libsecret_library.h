// libsecret and the GLib functions that go with it, loaded on first use. The program does not link them:
// a command sent from the command line without a stored login never pays for GLib and D-Bus.
#pragma once

#include <libsecret/secret.h>

namespace kelvarin::secret_service {

struct LibsecretLibrary {
    decltype(&secret_password_store_sync) passwordStore = nullptr;
    // The secret with its length: a zero byte inside is seen, not taken for its end.
    decltype(&secret_password_lookup_binary_sync) passwordLookupBinary = nullptr;
    decltype(&secret_password_clear_sync) passwordClear = nullptr;
    decltype(&secret_value_get) valueGet = nullptr;
    decltype(&secret_value_unref) valueUnref = nullptr;
    decltype(&g_cancellable_new) cancellableNew = nullptr;
    decltype(&g_cancellable_cancel) cancellableCancel = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_io_error_quark) ioErrorQuark = nullptr;
    decltype(&g_dbus_error_quark) dbusErrorQuark = nullptr;
    decltype(&g_bus_get_sync) busGetSync = nullptr;
    decltype(&g_dbus_connection_call_sync) connectionCallSync = nullptr;
    decltype(&g_variant_unref) variantUnref = nullptr;
};

// The library, loaded once per process and kept; null when libsecret is not installed.
const LibsecretLibrary* LoadLibsecret();

}  // namespace kelvarin::secret_service
