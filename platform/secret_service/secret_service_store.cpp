/*
 * Keeps a login as one UTF-8 text in the user's keyring, through blocking libsecret calls, with a
 * marker file that records it. Save stores the item first and writes the marker second; Load goes
 * to the service only when the marker is there; Forget clears the item before it unlinks the
 * marker. Every call to the service runs under a Deadline, whose thread cancels it at the limit,
 * and reports through an ErrorSlot. Load, Save and Forget each start by clearing problem_, so its
 * text belongs to the latest of them.
 */
#include "platform/secret_service/secret_service_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/link/login_text.h"
#include "core/settings/file_writes_posix.h"
#include "platform/posix/owner_only_file.h"
#include "platform/posix/settings_folder.h"
#include "platform/secret_service/libsecret_library.h"

namespace kelvarin::secret_service {
namespace {

// No attributes of our own: one login per user, found by the schema's name alone.
const SecretSchema* Schema() {
    // Built once, at first use; the braces zero every field, which leaves the attribute list
    // empty. Store, lookup and clear must all pass this same schema to mean the same item, and the
    // nullptr at the end of their argument lists closes an attribute list that is empty too.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = kSchemaName;
        s.flags = SECRET_SCHEMA_NONE;
        return s;
    }();
    return &schema;
}

// libsecret's calls have no time limit of their own (an unlock prompt waits for ever): a watcher thread
// cancels the call when its time is up.
class Deadline {
public:
    Deadline(const LibsecretLibrary& library, std::chrono::milliseconds limit)
        : library_(library), cancellable_(library.cancellableNew()), watcher_([this, limit] { Watch(limit); }) {}
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() {
        {
            // finished_ changes under the mutex, so the watcher either sees it before it sleeps or
            // is woken by the notify. Without the lock the notify could fall between its test and
            // its sleep, and the join would last until the limit.
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        finishedChanged_.notify_all();
        // Joined before the unref, because Watch may still be cancelling this object.
        watcher_.join();
        library_.objectUnref(cancellable_);
    }

    [[nodiscard]] GCancellable* Cancellable() const { return cancellable_; }
    [[nodiscard]] bool Expired() {
        const std::lock_guard lock(mutex_);
        return expired_;
    }

private:
    void Watch(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        // False means that the limit passed with finished_ still unset. expired_ is set before the
        // cancel and under the mutex, so a caller whose call failed through the cancel finds
        // Expired true.
        if (!finishedChanged_.wait_for(lock, limit, [this] { return finished_; })) {
            expired_ = true;
            library_.cancellableCancel(cancellable_);
        }
    }

    const LibsecretLibrary& library_;
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
    bool expired_ = false;
    // Stays the last member: members are initialised in the order of their declaration, and the
    // thread uses the mutex, the condition and both flags as soon as it starts.
    std::thread watcher_;
};

// Frees a GError on every path; `failed` says whether there was one.
class ErrorSlot {
public:
    explicit ErrorSlot(const LibsecretLibrary& library) : library_(library) {}
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() {
        if (error_ != nullptr) library_.errorFree(error_);
    }
    // GLib expects the slot to hold null when a call begins, so each call gets an ErrorSlot of its
    // own.
    GError** Out() { return &error_; }
    [[nodiscard]] bool Failed() const { return error_ != nullptr; }
    [[nodiscard]] std::string Message() const { return error_ != nullptr ? error_->message : ""; }

private:
    const LibsecretLibrary& library_;
    GError* error_ = nullptr;
};

constexpr const char* kNoLibsecret =
    "libsecret (Debian's libsecret-1-0), which reaches the Secret Service, is missing.";

bool MarkerExists(const std::string& path) {
    struct stat facts {};
    // lstat looks at the name itself: a symbolic link counts as present even when its target is
    // gone. Any failure, not only a missing file, counts as absent.
    return lstat(path.c_str(), &facts) == 0;
}

// The marker says where the login is and holds nothing of it. Written whole, or not at all.
bool WriteMarker(const std::string& path) {
    if (!posix::CreateFolders(FolderOf(path))) return false;
    const std::string text = std::string("The TV login is kept in the Secret Service, item \"") + kItemLabel +
                             "\" of the schema " + kSchemaName + ".\n";
    return posix::ReplaceOwnerOnlyFile(path, text);
}

// Latin-1 values are the code points themselves, so two bytes are enough: 0xE9 becomes 0xC3 (0xC0
// | 3) and 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, unsigned char c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code points above U+00FF cannot come from the core; another program's item with them is not ours to read.
std::optional<std::string> Latin1FromUtf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // Only 0xC2 and 0xC3 lead the code points U+0080 to U+00FF. A higher lead byte, a stray
        // continuation byte or a lead byte at the end of the text fails here.
        if ((c & 0xFE) != 0xC2 || i + 1 >= text.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(text[++i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // Undoes AppendUtf8: 0xC3 0xA9 gives (3 << 6) | 0x29, which is 0xE9.
        out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
    }
    return out;
}

}  // namespace

std::string EncodeSecret(const TvLogin& login) {
    std::string secret;
    for (const char c : login.name) AppendUtf8(secret, static_cast<unsigned char>(c));
    // The first line feed is the border for DecodeSecret, so the name must hold none: name "a\nb"
    // with password "c" would come back as "a" and "b\nc". Save refuses faulty texts before it
    // gets here.
    secret += '\n';
    for (const char c : login.password) AppendUtf8(secret, static_cast<unsigned char>(c));
    return secret;
}

std::optional<TvLogin> DecodeSecret(std::string_view secret) {
    // Later line feeds stay in the password, for the caller to judge. Either part may be empty: a
    // lone line feed decodes to an empty name and an empty password.
    const std::size_t end = secret.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::optional<std::string> name = Latin1FromUtf8(secret.substr(0, end));
    std::optional<std::string> password = Latin1FromUtf8(secret.substr(end + 1));
    if (!name || !password) {
        // The password can be decoded although the name was not; it is wiped before its memory is
        // given back.
        if (password) WipeSecret(*password);
        return std::nullopt;
    }
    return TvLogin{std::move(*name), std::move(*password)};
}

bool SecretServiceAnswers(std::chrono::milliseconds limit) {
    const LibsecretLibrary* library = LoadLibsecret();
    if (library == nullptr) return false;
    // One deadline spans both calls, so connecting to the bus and the ping share the limit instead
    // of having it once each.
    const Deadline deadline(*library, limit);
    ErrorSlot busError(*library);
    GDBusConnection* bus = library->busGetSync(G_BUS_TYPE_SESSION, deadline.Cancellable(), busError.Out());
    if (bus == nullptr) return false;
    ErrorSlot pingError(*library);
    GVariant* reply = library->connectionCallSync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer", "Ping", nullptr,
        nullptr, G_DBUS_CALL_FLAGS_NONE, static_cast<int>(limit.count()), deadline.Cancellable(), pingError.Out());
    // What the reply holds does not matter. After the unref the pointer is only compared with
    // null.
    if (reply != nullptr) library->variantUnref(reply);
    library->objectUnref(bus);
    return reply != nullptr;
}

SecretServiceLoginStore::SecretServiceLoginStore(std::string markerPath, std::chrono::milliseconds callLimit)
    : markerPath_(std::move(markerPath)), callLimit_(callLimit) {}

std::string SecretServiceLoginStore::Failure(const char* what, bool expired, const std::string& message) const {
    // Asked first, because after a cancel the error's message tells only of the cancelling. The
    // seconds drop needless zeros: 30000 ms gives "30", 2500 ms gives "2.5".
    if (expired) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(callLimit_.count()) / 1000.0);
        return std::string("The Secret Service did not answer within ") + seconds + " seconds.";
    }
    std::string text = std::string("The Secret Service did not ") + what;
    return message.empty() ? text + "." : text + ": " + message;
}

bool SecretServiceLoginStore::MarkerPresent() const { return MarkerExists(markerPath_); }

std::optional<TvLogin> SecretServiceLoginStore::Load() {
    problem_.clear();
    if (!MarkerPresent()) return std::nullopt;
    const LibsecretLibrary* library = LoadLibsecret();
    if (library == nullptr) {
        problem_ = kNoLibsecret;
        return std::nullopt;
    }
    Deadline deadline(*library, callLimit_);
    ErrorSlot error(*library);
    SecretValue* secret = library->passwordLookupBinary(Schema(), deadline.Cancellable(), error.Out(), nullptr);
    if (secret == nullptr) {
        problem_ = Failure("give the stored login (it is gone, or the keyring stayed locked)", deadline.Expired(),
                           error.Message());
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = library->valueGet(secret, &length);
    // Decoded before the unref, since `bytes` belongs to `secret`; the login holds its own copies.
    std::optional<TvLogin> login = DecodeSecret(std::string_view(bytes, length));
    library->valueUnref(secret);  // wipes it
    if (!login) {
        problem_ = "The Secret Service holds a login under Kelvarin's name that is not Kelvarin's.";
    } else if (const LoginTextFault fault = FaultOf(*login); fault != LoginTextFault::None) {
        // Another program may have written it so: a CR or LF would reach the TV as a line of its own.
        problem_ = StoredLoginRefusal(fault);
        WipeSecret(login->password);
        login.reset();
    }
    return login;
}

bool SecretServiceLoginStore::Save(const TvLogin& login) {
    problem_.clear();
    if (FaultOf(login) != LoginTextFault::None) {
        problem_ = kLoginTextRefused;
        return false;
    }
    const LibsecretLibrary* library = LoadLibsecret();
    if (library == nullptr) {
        problem_ = kNoLibsecret;
        return false;
    }
    std::string secret = EncodeSecret(login);
    bool stored = false;
    {
        Deadline deadline(*library, callLimit_);
        ErrorSlot error(*library);
        // The same schema and attributes: the service replaces the item rather than adding a second.
        stored = library->passwordStore(Schema(), SECRET_COLLECTION_DEFAULT, kItemLabel, secret.c_str(),
                                        deadline.Cancellable(), error.Out(), nullptr) != FALSE &&
                 !error.Failed();
        if (!stored) problem_ = Failure("store the login", deadline.Expired(), error.Message());
    }
    // The encoded copy is wiped before either outcome returns.
    WipeSecret(secret);
    if (!stored) return false;
    if (WriteMarker(markerPath_)) return true;
    // Load would never look for an item without its marker, so the item is taken back. Forget
    // clears problem_ and may set a text of its own, which is why the message is set after it.
    Forget();
    problem_ = "The file " + markerPath_ + " could not be written.";
    return false;
}

bool SecretServiceLoginStore::Forget() {
    problem_.clear();
    const LibsecretLibrary* library = LoadLibsecret();
    // The ping keeps a hanging service from using up the whole call limit: with the defaults it is
    // given up on after 5 seconds instead of 30. Without an answer only the marker goes, and Load
    // then reports no login.
    if (library != nullptr && SecretServiceAnswers(std::min(callLimit_, kProbeLimit))) {
        Deadline deadline(*library, callLimit_);
        ErrorSlot error(*library);
        // False without an error: there was nothing to clear.
        library->passwordClear(Schema(), deadline.Cancellable(), error.Out(), nullptr);
        if (error.Failed()) {
            problem_ = Failure("remove the login", deadline.Expired(), error.Message());
            // The marker stays, so the item can still be found by Load and by another Forget.
            return false;
        }
    }
    // A marker that was not there is a success too, so forgetting twice does no harm.
    if (unlink(markerPath_.c_str()) == 0 || errno == ENOENT) return true;
    problem_ = "The file " + markerPath_ + " could not be removed.";
    return false;
}

}  // namespace kelvarin::secret_service
