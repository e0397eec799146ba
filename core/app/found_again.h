// Finding the TV again when its address changed. The TV's UDN is known once a command has reached it: the
// one the user picked (Find dialog, first start) from the listing, one typed by hand from a quiet search
// after the first command that reached it (once per address and run). When a connection to the address the
// TV was known at fails, a short search asks the network for that UDN; when the TV answers elsewhere, a
// desktop asks whether to use the new address (the command then goes once more); a command from the command
// line, and a host with nobody to ask, only say where the TV is now. What is known is kept in Kelvarin-tv.ini while
// "Save settings" is ticked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app/known_tv_file.h"
#include "core/app/settings_model.h"
#include "core/commands/connect_recovery.h"
#include "core/link/tv_link.h"
#include "core/platform.h"

namespace kelvarin {

inline constexpr const char* kFoundAgainTitle = "Kelvarin";

std::string FoundAgainQuestion(const std::string& address);
std::string NowAnswersAtText(const std::string& address);

class FoundAgain final : public ConnectRecovery {
public:
    // Puts the address into the field as if the user had typed it.
    using UseAddress = std::function<void(const std::string& address)>;

    FoundAgain(Platform& host, SettingsModel& settings, UseAddress useAddress);

    void Read(const std::string& folder);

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

    void Learn(const KnownTv& tv);
    void Resolve();

    Platform& host_;
    SettingsModel& settings_;
    UseAddress useAddress_;
    std::string folder_;
    bool read_ = false;
    std::optional<KnownTv> known_;
    std::optional<KnownTv> picked_;  // known once a command reaches it at this address
    std::string learnedFrom_;        // the address the last quiet search was for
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
