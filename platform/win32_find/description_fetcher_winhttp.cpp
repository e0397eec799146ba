/*
 * Runs each fetch as one blocking GET on a worker thread and returns the outcome as a job given to
 * post_, which finds the receiver by id and calls it. Fetch, Cancel and that job touch wanted_ on
 * the loop's thread, so it has no lock; a worker uses session_, post_ and its own copies.
 * Cancelling only forgets the receiver: the request runs on, and its result is dropped when the
 * job finds no entry.
 */
#include "platform/win32_find/description_fetcher_winhttp.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/discovery/ipv4.h"
#include "core/discovery/location_policy.h"
#include "core/product/version.h"
#include "platform/win32_find/description_reader_xmllite.h"

namespace kelvarin::win32 {
namespace {

using discovery::FetchFailure;
using Clock = std::chrono::steady_clock;

std::wstring Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Closes a WinHTTP handle at the end of its scope.
class Handle {
public:
    explicit Handle(HINTERNET handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != nullptr) WinHttpCloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET Get() const { return handle_; }

private:
    HINTERNET handle_;
};

// At least 1, because WinHTTP takes a timeout of 0 as no limit: 20 ms past the deadline, left is
// -20 and the result 1.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 1));
}

// None when the header is absent or not a number, so a reply without Content-Length can be told
// from one of length 0.
std::optional<DWORD> NumberHeader(HINTERNET request, DWORD which) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!WinHttpQueryHeaders(request, which | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &value, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    return value;
}

discovery::FetchResult Failed(FetchFailure failure) {
    discovery::FetchResult result;
    result.failure = failure;
    return result;
}

// One GET, start to end, on the calling thread.
discovery::FetchResult FetchNow(HINTERNET session, const std::string& url, const discovery::FetchLimits& limits) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeoutMs);
    const std::optional<discovery::HttpUrl> parsed = discovery::ParseHttpUrl(url);
    if (!parsed) return Failed(FetchFailure::Unreachable);
    const Handle connection(
        WinHttpConnect(session, Wide(discovery::DottedQuad(parsed->host)).c_str(), parsed->port, 0));
    if (connection.Get() == nullptr) return Failed(FetchFailure::Unreachable);
    const Handle request(WinHttpOpenRequest(connection.Get(), L"GET", Wide(parsed->path).c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    if (request.Get() == nullptr) return Failed(FetchFailure::Unreachable);
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    DWORD noCookies = WINHTTP_DISABLE_COOKIES;
    // Set before sending, or WinHTTP would follow a redirect itself and the 3xx test below would
    // not see it.
    WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies);
    const int ms = MsLeft(deadline);
    WinHttpSetTimeouts(request.Get(), ms, ms, ms, ms);
    if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.Get(), nullptr)) {
        // The error is read before the handles' destructors run, whose WinHttpCloseHandle could
        // replace it.
        return Failed(GetLastError() == ERROR_WINHTTP_TIMEOUT ? FetchFailure::TimedOut : FetchFailure::Unreachable);
    }
    const std::optional<DWORD> status = NumberHeader(request.Get(), WINHTTP_QUERY_STATUS_CODE);
    if (!status) return Failed(FetchFailure::Unreachable);
    if (*status >= 300 && *status < 400) return Failed(FetchFailure::Redirected);
    if (*status != 200) return Failed(FetchFailure::NotOk);
    const std::optional<DWORD> length = NumberHeader(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH);
    // Spares reading a body that announces itself as too large; the header may be missing or
    // wrong, so the loop below counts as well.
    if (length && *length > limits.maxBytes) return Failed(FetchFailure::TooLarge);
    std::string body;
    for (;;) {
        // Needed beside the timeouts, which limit single waits: a server sending a few bytes at a
        // time would keep each wait short and the loop going.
        if (Clock::now() >= deadline) return Failed(FetchFailure::TimedOut);
        const int left = MsLeft(deadline);
        WinHttpSetTimeouts(request.Get(), left, left, left, left);
        // Only what has arrived: a read of a whole buffer would wait for it to fill, byte by byte.
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request.Get(), &available)) {
            return Failed(GetLastError() == ERROR_WINHTTP_TIMEOUT ? FetchFailure::TimedOut : FetchFailure::Unreachable);
        }
        if (available == 0) break;
        char buffer[4096];
        DWORD read = 0;
        if (!WinHttpReadData(request.Get(), buffer, std::min<DWORD>(available, sizeof buffer), &read)) {
            return Failed(FetchFailure::Unreachable);
        }
        if (read == 0) break;
        body.append(buffer, read);
        // Checked after appending, so body can pass the limit by at most one buffer: with maxBytes
        // 10000 and full reads of 4096, the third makes 12288 and fails.
        if (body.size() > limits.maxBytes) return Failed(FetchFailure::TooLarge);
    }
    discovery::FetchResult result;
    if (const std::optional<discovery::DeviceDescription> description = ReadDescription(body)) {
        result.description = *description;
    } else {
        result.failure = FetchFailure::NotADescription;
    }
    return result;
}

}  // namespace

WinHttpDescriptionFetcher::WinHttpDescriptionFetcher(std::function<void(std::function<void()>)> post)
    : post_(std::move(post)) {
    const std::wstring agent =
        L"Kelvarin/" + std::to_wstring(kVersion.major) + L"." + std::to_wstring(kVersion.minor) + L" UPnP/1.1";
    // A description lives on this network: a proxy would be asked for it, or be told what we look for.
    session_ =
        WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
}

// Belongs on the loop's thread, where the posted jobs read the plain bool; those still queued then
// return before touching this. The workers are joined before the session closes and the members
// go, as they use session_ and post_.
WinHttpDescriptionFetcher::~WinHttpDescriptionFetcher() {
    *alive_ = false;
    for (Worker& worker : workers_) worker.thread.join();
    if (session_ != nullptr) WinHttpCloseHandle(session_);
}

void WinHttpDescriptionFetcher::Fetch(discovery::FetchId id, const std::string& url,
                                      const discovery::FetchLimits& limits, discovery::DescriptionReceiver& receiver) {
    // Joins the threads that have finished, which hardly waits because setting done is their last
    // step; erasing one unjoined would end the program.
    std::erase_if(workers_, [](Worker& worker) {
        if (!*worker.done) return false;
        worker.thread.join();
        return true;
    });
    wanted_[id] = &receiver;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Captures copies, since url and limits may be gone when the thread reads them.
    std::thread thread([this, id, url, limits, alive = alive_, done] {
        const discovery::FetchResult result =
            session_ != nullptr ? FetchNow(session_, url, limits) : Failed(FetchFailure::Unreachable);
        post_([this, id, result, alive] {
            if (!*alive) return;
            const auto it = wanted_.find(id);
            if (it == wanted_.end()) return;
            discovery::DescriptionReceiver* to = it->second;
            // Erased before the call, so that the receiver may fetch or cancel from inside it,
            // even under the same id.
            wanted_.erase(it);
            to->DescriptionFetched(id, result);
        });
        *done = true;
    });
    workers_.push_back({std::move(thread), std::move(done)});
}

void WinHttpDescriptionFetcher::Cancel(discovery::FetchId id) { wanted_.erase(id); }

}  // namespace kelvarin::win32
