/*
 * Lays a request's port, UDN and time limit over base options; limitMs sets both time limits.
 */
#include "core/discovery/search_request.h"

namespace kelvarin::discovery {

SearchOptions OptionsFor(const TvSearchRequest& request, SearchOptions base) {
    base.controlPort = request.controlPort;
    base.udn = request.udn;
    base.listenMs = request.limitMs;
    base.limitMs = request.limitMs;
    return base;
}

}  // namespace kelvarin::discovery
