/*
 * Brings up a simulated TV in order: its address is added first, because the control port binds to
 * it, then the control port opens if wanted, and the announcement starts last.
 */
#include "tests/discovery/test_tv.h"

#include "tests/discovery/test_network.h"

namespace kelvarin::testing {

TestTv::TestTv(int host, TestTvSetting setting) : address_(AddTestAddress(host)), port_(setting.controlPort) {
    if (setting.controlPortOpen) {
        tvsim::Options options;
        options.bindAddress = address_;
        options.port = setting.controlPort;
        options.login = setting.login;
        control_ = std::make_unique<tvsim::SimulatedTv>(options);
        // Replaces a requested 0 with the port really taken.
        port_ = control_->Port();
    }
    if (setting.announce) announcement_.emplace(address_, *setting.announce);
}

tvsim::AnnounceOptions Named(const std::string& name, const std::string& udn) {
    tvsim::AnnounceOptions options;
    options.device.friendlyName = name;
    options.device.udn = udn;
    return options;
}

}  // namespace kelvarin::testing
