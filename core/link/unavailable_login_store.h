// The store of a host that has no place for the TV's login: nothing is ever stored, and saving
// says so.
#pragma once

#include "core/host/login_store.h"

namespace kelvarin {

class UnavailableLoginStore final : public LoginStore {
public:
    std::optional<TvLogin> Load() override {
        problem_.clear();
        return std::nullopt;
    }
    bool Save(const TvLogin& /*login*/) override {
        problem_ = "This computer offers Kelvarin no place to keep the TV's login.";
        return false;
    }
    bool Forget() override {
        problem_.clear();
        return true;
    }
    [[nodiscard]] std::string Problem() const override { return problem_; }

private:
    std::string problem_;
};

}  // namespace kelvarin
