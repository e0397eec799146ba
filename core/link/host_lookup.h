// A host name looked up off the loop's thread, so that a name server that does not answer holds nothing:
// a thread of its own asks the resolver and hands the answer back to the loop. A text that needs no resolver
// is better answered at once (tcp::ResolvedWithoutResolver).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/link/link_host.h"

namespace kelvarin {

class HostLookup {
public:
    // The dotted IPv4 address, or empty text when the name has none.
    using Answer = std::function<void(const std::string& dotted)>;

    explicit HostLookup(LinkHost& loop) : loop_(loop) {}
    ~HostLookup() { Cancel(); }
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // Answers from the loop, never from inside this call. A lookup still under way is given up first.
    void Start(const std::string& host, Answer answer);
    // The lookup under way, if any, never answers; its thread ends on its own once the resolver returns.
    void Cancel();

private:
    struct Handover;

    LinkHost& loop_;
    std::shared_ptr<Handover> pending_;
};

}  // namespace kelvarin
