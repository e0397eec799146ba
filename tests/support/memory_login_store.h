// A login store in memory, for hosts in tests and benchmarks: it counts its calls and can be told to
// fail, so that a test sees what the core asked of it.
#pragma once

#include "core/host/login_store.h"

namespace kelvarin::testing {

class MemoryLoginStore final : public LoginStore {
public:
    std::optional<TvLogin> stored;
    bool saveFails = false;
    std::string problem;  // what Problem() reports
    int loads = 0;
    int saves = 0;
    int forgets = 0;

    std::optional<TvLogin> Load() override {
        ++loads;
        return stored;
    }
    bool Save(const TvLogin& login) override {
        ++saves;
        if (saveFails) return false;
        stored = login;
        return true;
    }
    bool Forget() override {
        ++forgets;
        stored.reset();
        return true;
    }
    [[nodiscard]] std::string Problem() const override { return problem; }
};

}  // namespace kelvarin::testing
