#include "core/app/found_again.h"

#include <utility>

#include "core/app/settings_file.h"
#include "core/app/settings_path.h"
#include "core/app/tv_finding.h"

namespace kelvarin {

std::string FoundAgainQuestion(const std::string& address) {
    return "Kelvarin found your TV at " + address + "; its address changed. Use the new address?";
}

std::string NowAnswersAtText(const std::string& address) {
    return "Your TV now answers at " + address + ". Change the address in Kelvarin's settings.";
}

FoundAgain::FoundAgain(Dialogs& dialogs, TvSearchHost& search, SettingsModel& settings, UseAddress useAddress)
    : dialogs_(dialogs), tvSearch_(search), settings_(settings), useAddress_(std::move(useAddress)) {}

void FoundAgain::Read(const std::string& folder) {
    folder_ = folder;
    read_ = true;
    const std::optional<std::string> text = ReadSettingsBytes(PathInFolder(folder, kKnownTvFileName));
    if (text) known_ = ParseKnownTvFile(*text);
}

void FoundAgain::Picked(const TvListing& tv) {
    picked_.reset();
    if (!tv.udn.empty()) picked_ = KnownTv{tv.address, tv.udn};
}

void FoundAgain::ExchangeEnded(const ExchangeRecord& record) {
    if (!record.reached || record.address.empty()) return;
    if (known_ && known_->address == record.address) return;
    if (picked_ && picked_->address == record.address) {
        Learn(*picked_);
        return;
    }
    // A search of the user's own is not cut short for this; nor is the same address asked about twice a run;
    // a command from the command line ends the program at once, before any search could end.
    if (search_ != Search::None || learnedFrom_ == record.address || commandLine_) return;
    learnedFrom_ = record.address;
    search_ = Search::Learning;
    TvSearchRequest request = SearchRequest(settings_.Port());
    request.tvAddress = record.address;
    request.quiet = true;
    tvSearch_.StartTvSearch(request);
}

void FoundAgain::Learn(const KnownTv& tv) {
    // What the file could not give back as it was is not kept.
    if (ParseKnownTvFile(FormatKnownTvFile(tv)) != tv || known_ == tv) return;
    known_ = tv;
    // A file that cannot be written costs the next start the TV's finding again, nothing more.
    if (read_ && settings_.SaveSettings())
        ReplaceFileAtomically(PathInFolder(folder_, kKnownTvFileName), FormatKnownTvFile(tv));
}

void FoundAgain::SearchEnded(const std::vector<TvListing>& found) {
    const Search search = search_;
    search_ = Search::None;
    if (search == Search::Learning) {
        for (const TvListing& tv : found) {
            if (tv.address == learnedFrom_ && !tv.udn.empty()) Learn({tv.address, tv.udn});
        }
        return;
    }
    if (search != Search::Recovering || !recovering_ || !known_) return;
    searchEnded_ = true;
    for (const TvListing& tv : found) {
        // Another TV at the old address, or any other TV, is not the one known.
        if (tv.udn == known_->udn && tv.address != failedAddress_) movedTo_ = tv.address;
    }
    if (outcome_) Resolve();
}

void FoundAgain::ConnectFailed(const std::string& address) {
    recovering_ = known_ && !address.empty() && known_->address == address;
    failedAddress_ = address;
    searchEnded_ = false;
    movedTo_.reset();
    outcome_ = nullptr;
    if (!recovering_) return;
    search_ = Search::Recovering;
    tvSearch_.StartTvSearch(SearchRequest(settings_.Port(), known_->udn));
}

void FoundAgain::Recover(Outcome outcome) {
    if (!recovering_) {
        outcome(false);
        return;
    }
    outcome_ = std::move(outcome);
    if (searchEnded_) Resolve();
}

void FoundAgain::Resolve() {
    recovering_ = false;
    const Outcome outcome = std::move(outcome_);
    outcome_ = nullptr;
    if (!movedTo_) {
        outcome(false);
        return;
    }
    const std::string address = *movedTo_;
    const QuestionAnswer answer =
        commandLine_ ? QuestionAnswer::NobodyToAsk : dialogs_.AskYesNo(FoundAgainQuestion(address), kFoundAgainTitle);
    switch (answer) {
        case QuestionAnswer::Yes:
            picked_ = KnownTv{address, known_->udn};
            useAddress_(address);
            outcome(true);
            return;
        case QuestionAnswer::No:
            break;
        case QuestionAnswer::NobodyToAsk:
            dialogs_.MessageBox(NowAnswersAtText(address), kFoundAgainTitle, BoxIcon::Information);
            break;
    }
    outcome(false);
}

}  // namespace kelvarin
