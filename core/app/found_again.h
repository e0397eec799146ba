// Finding the TV again when its address changed. The TV's UDN is known once a command has reached it: the
// one the user picked (Find dialog, first start) from the listing, one typed by hand from a quiet search
// after the first command that reached it (once per address and run). When a connection to the address the
// TV was known at fails, a short search asks the network for that UDN; when the TV answers elsewhere, a
// desktop asks whether to use the new address (the command then goes once more); a command from the command
// line, and a host with nobody to ask, only say where the TV is now. What is known is the TV's record in the
// settings store, which keeps it in Kelvarin-tv.ini.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/commands/connect_recovery.h"
#include "core/host/dialogs.h"
#include "core/host/tv_search_host.h"
#include "core/link/tv_link.h"
#include "core/settings/known_tv_file.h"
#include "core/settings/settings_store.h"

namespace kelvarin {

inline constexpr const char* kFoundAgainTitle = "Kelvarin";

std::string FoundAgainQuestion(const std::string& address);
std::string NowAnswersAtText(const std::string& address);

class FoundAgain final : public ConnectRecovery {
public:
    // Puts the address into the field as if the user had typed it.
    using UseAddress = std::function<void(const std::string& address)>;

    FoundAgain(Dialogs& dialogs, TvSearchHost& search, SettingsStore& store, UseAddress useAddress);

    // The user took this TV from a listing into the address field.
    void Picked(const TvListing& tv);
    // After each exchange: a command that reached the TV makes its UDN known.
    void ExchangeEnded(const ExchangeRecord& record);
    // Every search's end; only what this one asked for is taken from it.
    void SearchEnded(const std::vector<TvListing>& found);

    // While the command from the command line runs, nothing changes: where the TV answers now is only said.
    void CommandLineRuns(bool runs) { commandLine_ = runs; }

    void ConnectFailed(const std::string& address) override;
    void Recover(Outcome outcome) override;

private:
    enum class Search { None, Learning, Recovering };

    // The UDN of the TV at this address (dotted) is known.
    [[nodiscard]] bool Knows(const std::string& address) const;
    void Resolve();

    Dialogs& dialogs_;
    TvSearchHost& tvSearch_;
    SettingsStore& store_;
    UseAddress useAddress_;
    std::optional<KnownTv> picked_;  // known once a command reaches it at this address
    std::string learnedFrom_;        // the address the last quiet search was for
    std::string learnedFor_;         // the address field's text when it started
    Search search_ = Search::None;
    // The recovery under way: the address that failed, the search's end, what follows.
    bool recovering_ = false;
    std::string failedAddress_;
    bool searchEnded_ = false;
    std::optional<std::string> movedTo_;
    Outcome outcome_;
    bool commandLine_ = false;
};

}  // namespace kelvarin
