// The part of the search that a platform's own HTTP and XML libraries do: fetch one device description and
// read its fields. The search decides what may be fetched; the fetcher keeps to the limits it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvarin::discovery {

// The fields of a UPnP device description that tell a TV apart, as the description gives them (the
// search cleans them before showing them).
struct DeviceDescription {
    std::string deviceType;
    std::string friendlyName;
    std::string manufacturer;
    std::string modelName;
    std::string modelNumber;
    std::string udn;
    // A device or service of the TV's IP control anywhere in the description (it may be an embedded device).
    bool ipControl = false;
};

// Each field is read up to this many bytes; the rest is dropped.
inline constexpr std::size_t kDescriptionFieldLimit = 1024;

enum class FetchFailure {
    None,
    Unreachable,      // no connection, or it broke off
    TimedOut,         // the whole exchange took longer than allowed
    TooLarge,         // more bytes than allowed
    Redirected,       // a 3xx answer: never followed
    NotOk,            // another status than 200
    NotADescription,  // not well-formed XML, or no <root><device>
};

struct FetchResult {
    FetchFailure failure = FetchFailure::None;
    DeviceDescription description;  // when failure is None
};

struct FetchLimits {
    uint32_t timeoutMs = 2000;  // from the request to the last byte
    std::size_t maxBytes = 64 * 1024;
};

using FetchId = uint32_t;

class DescriptionReceiver {
public:
    virtual void DescriptionFetched(FetchId id, const FetchResult& result) = 0;

protected:
    ~DescriptionReceiver() = default;
};

class DescriptionFetcher {
public:
    DescriptionFetcher() = default;
    DescriptionFetcher(const DescriptionFetcher&) = delete;
    DescriptionFetcher& operator=(const DescriptionFetcher&) = delete;
    virtual ~DescriptionFetcher() = default;

    // GET `url` (plain http, the host a dotted IPv4 address) with no proxy, no cache and no redirect followed.
    // The result reaches `receiver` exactly once, from the fetcher's event loop, never from inside Fetch.
    virtual void Fetch(FetchId id, const std::string& url, const FetchLimits& limits,
                       DescriptionReceiver& receiver) = 0;
    // No result comes for `id` after this; unknown ids are ignored.
    virtual void Cancel(FetchId id) = 0;
};

}  // namespace kelvarin::discovery
