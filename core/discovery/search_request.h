// A host's search request (core/host/tv_search_host.h) as the search's options, on the network its base names. Inline:
// hosts that hand the search to a module of their own link nothing of the search for this.
#pragma once

#include <optional>

#include "core/discovery/ipv4.h"
#include "core/discovery/tv_search.h"
#include "core/host/tv_search_host.h"

namespace kelvarin::discovery {

// `base`'s interfaces and limits, with the request's port, its one TV and its time limit, if it has one.
inline SearchOptions OptionsFor(const TvSearchRequest& request, SearchOptions base = {}) {
    base.controlPort = request.controlPort;
    base.udn = request.udn;
    // The probe finds no UDN, and a search about one address learns nothing from the rest of the subnet.
    if (!request.tvAddress.empty()) base.probe = false;
    if (request.limitMs != 0) {
        base.listenMs = request.limitMs;
        base.limitMs = request.limitMs;
    }
    return base;
}

// A TV found, as the core lists it.
inline TvListing ListingOf(const FoundTv& tv) { return {tv.address, tv.name, tv.model, tv.udn}; }

// False when the request is about a TV on loopback and the search leaves loopback out: it could not find it.
inline bool MayFind(const TvSearchRequest& request, const SearchOptions& options) {
    const std::optional<Ipv4> address = ParseDottedQuad(request.tvAddress);
    return !address || !IsLoopback(*address) || options.includeLoopback;
}

}  // namespace kelvarin::discovery
